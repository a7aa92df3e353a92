// The flame that marks where a block fell off the bottom of the field.
#pragma once

#include "framework/u.hpp"
#include "platform/DisplayObject.hpp"

namespace iq {

class WarningFlame {
public:
    static constexpr double HIDDEN_MS = 1800;
    static constexpr double GROW_MS = 500;
    static constexpr double SHRINK_MS = 300;
    static constexpr double PAUSE_MS = 100;

    // Shows a flame at the bottom of the screen centred at x, on the stage; returns it.
    static platform::DisplayPtr make(App& app, double x);
};

}  // namespace iq
