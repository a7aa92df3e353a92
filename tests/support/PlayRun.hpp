// Round play, headless, for flow tests and benchmarks: the game booted straight into the
// play field (as --play E:R does) with the autopilot at the controls, and ways to run it
// until an event has gone over the bus.
//
//   iq::test::PlayRun run({.episode = 1, .round = 1});
//   ASSERT_TRUE(run.until("game", "roundComplete", 30 * 300));
#pragma once

#include <cstdint>
#include <sstream>
#include <string>

#include "Autopilot.hpp"
#include "Boot.hpp"
#include "framework/u.hpp"
#include "support/Harness.hpp"

namespace iq::test {

struct PlayRunOptions {
    int episode = 1;
    int round = 1;
    std::uint64_t seed = 1;
    int width = 320, height = 480;
    AutopilotOptions pilot{};
    bool autopilot = true;
    std::string store{};  // the progress file the game finds (Harness `store`)
};

class PlayRun {
public:
    explicit PlayRun(PlayRunOptions o = {})
        : harness_({.seed = o.seed,
                    .width = o.width,
                    .height = o.height,
                    .boot = true,
                    .play = platform::PlayStart{o.episode, o.round},
                    .autopilot = o.autopilot,
                    .store = o.store}) {
        harness_.step();  // the start event: the play field comes up
        if (auto* pilot = game().autopilot()) pilot->setOptions(o.pilot);
    }

    Harness& harness() { return harness_; }
    GameApplication& game() { return *static_cast<GameApplication*>(harness_.app()); }
    App& app() { return game().app(); }
    Autopilot* pilot() { return game().autopilot(); }

    // How many events of that name and phase the bus has carried (a target or field text
    // too, when given: "value=2").
    int count(const std::string& name, const std::string& phase,
              const std::string& with = {}) const {
        std::istringstream lines(harness_.eventLog());
        std::string line;
        int n = 0;
        const std::string key = " " + name + " " + phase + " ";
        const std::string keyEnd = " " + name + " " + phase;
        while (std::getline(lines, line)) {
            const bool hit = line.find(key) != std::string::npos ||
                             (line.size() >= keyEnd.size() &&
                              line.compare(line.size() - keyEnd.size(), keyEnd.size(), keyEnd) == 0);
            if (hit && (with.empty() || line.find(with) != std::string::npos)) ++n;
        }
        return n;
    }
    // Runs until one more such event has gone (true), or until maxFrames have run (false).
    bool until(const std::string& name, const std::string& phase, int maxFrames,
               const std::string& with = {}) {
        const int before = count(name, phase, with);
        for (int i = 0; i < maxFrames; ++i) {
            harness_.step();
            if (count(name, phase, with) > before) return true;
        }
        return false;
    }
    void step(int frames = 1) { harness_.step(frames); }

private:
    Harness harness_;
};

}  // namespace iq::test
