// A headless App on a temporary folder with frame stepping by time, for the
// tests of the scene renderer, the text plug-ins and the audio helpers.
#pragma once

#include "framework/AppFixture.hpp"
#include "framework/util/Audio.hpp"

namespace iq::testing {

struct SceneRig : AppFixture {
    // Steps frames until the frame that starts at or after ms has run.
    void runUntil(double ms) {
        while (platform::ticksToMs(engine->clock().now()) <= ms) engine->step();
    }
    double nowMs() const { return platform::ticksToMs(engine->clock().now()); }
};

}  // namespace iq::testing
