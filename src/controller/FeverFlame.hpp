// The start of fever: a white flash over the screen and a strip of flames that falls
// through the field.
#pragma once

#include "framework/u.hpp"
#include "platform/Group.hpp"

namespace iq {

class FeverFlame {
public:
    static constexpr double FLASH_MS = 300;
    static constexpr double FALL_DELAY_MS = 500;
    static constexpr double PAUSE_FADE_MS = 100;

    // Shows the flash and the flames in the group; returns the strip of flames.
    static platform::GroupPtr make(App& app, const platform::GroupPtr& group);
};

}  // namespace iq
