// A headless engine of a chosen screen size on the built resource folder, with a fresh App
// whose display group is installed and whose console is captured.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "events.hpp"
#include "framework/AppFixture.hpp"
#include "framework/core/Constants.hpp"
#include "framework/display/Atlas.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/display/Transition.hpp"
#include "framework/u.hpp"
#include "framework/display/ContentScale.hpp"
#include "platform/Engine.hpp"
#include "platform/Stage.hpp"

namespace iq::testing {

// Starts an engine and an App for one test from a few screen options, which tests usually override
// by name. The order of construction matters: the App is built on the engine, and BASE_DIRECTORY
// is set before the display group is extended. After that the accessors fetch the group's parts
// from the App, and time moves only when a test calls step.
struct ScreenOptions {
    int width = 320;
    int height = 480;
    std::string model = "Pixel";
    std::string platformName = "Android";
    std::filesystem::path resources = IQ_RESOURCE_DIR;
    // Set before the display group loads, as the start-up does; empty leaves it unset.
    std::string baseDirectory = "android/";
};

struct DisplayFixture {
    explicit DisplayFixture(ScreenOptions o = {}) {
        platform::EngineOptions eo;
        eo.headless = true;
        eo.width = o.width;
        eo.height = o.height;
        eo.resourceDir = o.resources;
        // The data directory is the system's shared temporary folder, so tests that save data need
        // a folder of their own.
        eo.dataDir = std::filesystem::temp_directory_path();
        engine = std::make_unique<platform::Engine>(eo);
        AppOptions ao;
        ao.platformName = o.platformName;
        ao.model = o.model;
        ao.environment = "device";
        // The callback keeps this fixture's address, which is why the fixture cannot be copied.
        ao.console = [this](const std::string& s) { console.push_back(s); };
        ao.applicationEvents = applicationEventTable();
        app = std::make_unique<App>(*engine, ao);
        if (!o.baseDirectory.empty()) app->constants().set("BASE_DIRECTORY", o.baseDirectory);
        app->extend("display");
    }
    ~DisplayFixture() {
        // The App refers to the engine, so it has to go first.
        app.reset();
        engine.reset();
    }
    DisplayFixture(const DisplayFixture&) = delete;
    DisplayFixture& operator=(const DisplayFixture&) = delete;

    Display& display() { return app->get<Display>(); }
    DisplayMethods& methods() { return app->get<DisplayMethods>(); }
    Transition& transition() { return app->get<Transition>(); }
    Atlas& atlas() { return app->get<Atlas>(); }
    // A missing or non-numeric constant gives -1e9, so a comparison with an expected 0 fails
    // instead of passing by accident.
    double constant(const std::string& name) { return app->constants().get(name).asNumber(-1e9); }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->step();
    }
    std::string consoleText() const {
        std::string out;
        for (const auto& s : console) out += s;
        return out;
    }

    // Declared before the App so that it is destroyed after it and can still take lines printed
    // during the App's shutdown.
    std::vector<std::string> console;
    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<App> app;
};

}  // namespace iq::testing
