// The soak: the autopilot plays rounds headless, from the start of each until it is won or
// lost, with the grid's invariant checked after every frame. Under the sanitizer build any
// memory error, undefined behaviour or leak ends the run as a failure.
//
// By default it plays round 1 of every episode (the short form CI runs). With
// IQ_SOAK=full it plays every round of every episode (scripts/soak); IQ_SOAK_SEED picks
// the seed. The figures (rounds, frames, errors, peak memory) go to standard output.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "Boot.hpp"
#include "controller/BlockManager.hpp"
#include "events.hpp"
#include "framework/events/Manager.hpp"
#include "support/Harness.hpp"

namespace iq {
namespace {

constexpr int SECOND = 30;
constexpr int ROUND_CAP = 30 * SECOND * 60;  // a round is over well before half an hour
constexpr int AFTER_END = 3 * SECOND;        // the end screen comes and the autopilot goes on

struct RoundResult {
    bool won = false, lost = false;
    int frames = 0;
    int faults = 0;  // frames after which the grid's invariant did not hold
    std::string firstFault;
};

RoundResult playRound(int episode, int round, std::uint64_t seed) {
    test::Harness h({.seed = seed,
                     .boot = true,
                     .play = platform::PlayStart{episode, round},
                     .autopilot = true});
    App& app = static_cast<GameApplication*>(h.app())->app();
    RoundResult out;
    app.manager().addEventListener(GAME.name, [&out](const AppEvent& e) {
        if (e.is(GAME.roundComplete)) out.won = true;
        if (e.is(GAME.lose)) out.lost = true;
    });
    int tail = -1;
    for (; out.frames < ROUND_CAP; ++out.frames) {
        h.step();
        std::string why;
        if (!BlockManager::of(app).invariantHolds(&why)) {
            if (out.faults++ == 0) out.firstFault = why + " at frame " + std::to_string(out.frames);
        }
        if (tail < 0 && (out.won || out.lost)) tail = AFTER_END;
        if (tail >= 0 && tail-- == 0) break;
    }
    return out;
}

long peakMemoryKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

TEST(RoundSoakTest, TheAutopilotPlaysEveryEpisodeWithTheGridSoundEveryFrame) {
    const char* mode = std::getenv("IQ_SOAK");
    const bool full = mode && std::string(mode) == "full";
    const char* seedText = std::getenv("IQ_SOAK_SEED");
    const std::uint64_t seed = seedText ? std::strtoull(seedText, nullptr, 10) : 1;
    int rounds = 0, won = 0, lost = 0, errors = 0;
    long long frames = 0;
    for (int episode = 0; episode <= 4; ++episode) {
        for (int round = 1; round <= (full ? 9 : 1); ++round) {
            SCOPED_TRACE("episode " + std::to_string(episode) + " round " + std::to_string(round));
            const RoundResult r = playRound(episode, round, seed);
            ++rounds;
            frames += r.frames;
            won += r.won;
            lost += r.lost;
            errors += r.faults;
            EXPECT_EQ(r.faults, 0) << r.firstFault;
            EXPECT_TRUE(r.won || r.lost) << "the round neither ended in " << r.frames << " frames";
            std::cout << "soak: episode " << episode << " round " << round << ": "
                      << (r.won ? "won" : r.lost ? "lost" : "unfinished") << " in " << r.frames
                      << " frames" << std::endl;
        }
    }
    std::cout << "soak: rounds " << rounds << ", won " << won << ", lost " << lost << ", frames "
              << frames << ", errors " << errors << ", peak memory " << peakMemoryKb() / 1024
              << " MB" << std::endl;
    EXPECT_EQ(errors, 0);
}

}  // namespace
}  // namespace iq
