// The blast ring of a bomb: two rings that grow and fade from where the bomb went off.
#pragma once

#include "framework/u.hpp"
#include "platform/Group.hpp"

namespace iq {

class ExplosionRing {
public:
    static constexpr double FIRST_MS = 800;
    static constexpr double SECOND_DELAY_MS = 300;
    static constexpr double SECOND_MS = 1200;
    static constexpr double PAUSE_FADE_MS = 100;

    // Shows the ring centred at (x, y) on the stage and returns its group. A pause fades it
    // out at once; either way the group goes when it has faded.
    static platform::GroupPtr make(App& app, double x, double y);
};

}  // namespace iq
