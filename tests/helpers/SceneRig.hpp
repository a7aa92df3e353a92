// A headless App whose registry can make the display layer and the audio module, for the
// tests of the scene renderer, the text plug-ins and the audio helpers.
#pragma once

#include "framework/AppFixture.hpp"
#include "framework/display/DisplayModules.hpp"
#include "framework/util/Audio.hpp"

namespace iq::testing {

struct SceneRig : AppFixture {
    SceneRig() {
        for (const char* key : {"Display", "DisplayMethods", "ContentScale", "ReferencePoints",
                                "Sprite", "Atlas", "Transition", "Fonts"})
            app->provide(key, displayModuleFactory(key));
        app->provide("Audio", audioModuleFactory());
    }
    // Steps frames until the frame that starts at or after ms has run.
    void runUntil(double ms) {
        while (platform::ticksToMs(engine->clock().now()) <= ms) engine->step();
    }
    double nowMs() const { return platform::ticksToMs(engine->clock().now()); }
};

}  // namespace iq::testing
