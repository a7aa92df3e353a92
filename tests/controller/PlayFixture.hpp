// A headless display with the run counters, the frame loop and the store ready, for the
// controllers of round play driven by bus events; it records what the bus carries.
#pragma once

#include <string>
#include <vector>

#include "events.hpp"
#include "framework/core/Data.hpp"
#include "framework/display/DisplayFixture.hpp"
#include "framework/events/Manager.hpp"
#include "framework/util/Inventory.hpp"
#include "framework/util/Loop.hpp"

namespace iq::testing {

struct PlayFixture : DisplayFixture {
    explicit PlayFixture(ScreenOptions o = {}) : DisplayFixture(o) {
        app->loop();
        app->data().set("language", Value("en"));
        app->data().set("paused", Value(false));
        inventory().add("episode", 2, true);
        inventory().add("round", 1, true);
        inventory().add("lives", 10, true);
        recorder = app->manager().addEventListener(GAME, [this](const AppEvent& e) { seen.push_back(e); });
        app->manager().addEventListener(INFO, *recorder);
        app->manager().addEventListener(COMBO, *recorder);
    }
    Inventory& inventory() { return app->inventory(); }
    Manager& bus() { return app->manager(); }
    void send(const AppEvent& e) { bus().dispatchEvent(e); }
    // How many recorded events have that name and phase.
    int count(const std::string& name, const std::string& phase = {}) const {
        int n = 0;
        for (const auto& e : seen)
            if (e.name == name && e.phase == phase) ++n;
        return n;
    }
    int count(const EventRecord& r) const { return count(std::string(r.name), std::string(r.phase)); }
    // Steps until the time (ms) has passed.
    void stepMs(double ms) { step(static_cast<int>(ms / (1000.0 / 30.0) + 0.5)); }

    ListenerRef recorder;
    std::vector<AppEvent> seen;
};

}  // namespace iq::testing
