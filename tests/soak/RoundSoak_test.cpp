// The soak: the autopilot plays rounds headless, from the start of each until it is won or
// lost, with the grid's invariant checked after every frame. A block that falls starts the
// round again with the lives it began with, so a round the autopilot cannot clear would go
// round for ever: after FALLS_TO_END such restarts it counts as fallen, another ending. All
// the while the player must have a ball, in play or to launch, but for the short breaks
// between a lost ball and the next and around a restart. Under the sanitizer build any
// memory error, undefined behaviour or leak ends the run as a failure.
//
// By default it plays round 1 of every episode (the short form CI runs). With
// IQ_SOAK=full it plays every round of every episode (scripts/soak); IQ_SOAK_SEED picks
// the seed. The figures (rounds, frames, errors, peak memory) go to standard output.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>

#include "Boot.hpp"
#include "controller/BallManager.hpp"
#include "controller/BlockManager.hpp"
#include "controller/Game.hpp"
#include "events.hpp"
#include "framework/events/Manager.hpp"
#include "support/Harness.hpp"

namespace iq {
namespace {

constexpr int SECOND = 30;
constexpr int ROUND_CAP = 30 * SECOND * 60;  // a round is over well before half an hour
constexpr int AFTER_END = 3 * SECOND;        // the end screen comes and the autopilot goes on
constexpr int FALLS_TO_END = 3;              // restarts by a fallen block that end a round
constexpr int NO_BALL_LIMIT = 5 * SECOND;    // a lost ball's or a restart's wait, with room

struct RoundResult {
    bool won = false, lost = false;
    int falls = 0;  // restarts by a fallen block
    int frames = 0;
    int longestWithoutBall = 0;  // frames in a row with no ball in play nor one to aim
    int faults = 0;  // frames after which the grid's invariant did not hold
    std::string firstFault;
    bool fell() const { return falls >= FALLS_TO_END; }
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
        if (e.is(GAME.restartRound)) ++out.falls;
    });
    int tail = -1, withoutBall = 0;
    for (; out.frames < ROUND_CAP; ++out.frames) {
        h.step();
        const BallManager& balls = BallManager::of(app);
        if (tail < 0 && Game::of(app).running() && !balls.launched() && !balls.aiming())
            out.longestWithoutBall = std::max(out.longestWithoutBall, ++withoutBall);
        else
            withoutBall = 0;
        std::string why;
        if (!BlockManager::of(app).invariantHolds(&why)) {
            if (out.faults++ == 0) out.firstFault = why + " at frame " + std::to_string(out.frames);
        }
        if (tail < 0 && (out.won || out.lost || out.fell())) tail = AFTER_END;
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
    int rounds = 0, won = 0, lost = 0, fell = 0, errors = 0, longestWithoutBall = 0;
    long long frames = 0;
    for (int episode = 0; episode <= 4; ++episode) {
        for (int round = 1; round <= (full ? 9 : 1); ++round) {
            SCOPED_TRACE("episode " + std::to_string(episode) + " round " + std::to_string(round));
            const RoundResult r = playRound(episode, round, seed);
            ++rounds;
            frames += r.frames;
            won += r.won;
            lost += r.lost;
            fell += !r.won && !r.lost && r.fell();
            errors += r.faults;
            longestWithoutBall = std::max(longestWithoutBall, r.longestWithoutBall);
            EXPECT_EQ(r.faults, 0) << r.firstFault;
            EXPECT_TRUE(r.won || r.lost || r.fell())
                << "the round neither ended in " << r.frames << " frames";
            EXPECT_LE(r.longestWithoutBall, NO_BALL_LIMIT);
            std::cout << "soak: episode " << episode << " round " << round << ": "
                      << (r.won ? "won" : r.lost ? "lost" : r.fell() ? "fell" : "unfinished")
                      << " in " << r.frames << " frames, " << r.falls << " restarts"
                      << std::endl;
        }
    }
    std::cout << "soak: rounds " << rounds << ", won " << won << ", lost " << lost << ", fell "
              << fell << ", frames " << frames << ", errors " << errors
              << ", longest wait for a ball " << longestWithoutBall << " frames, peak memory "
              << peakMemoryKb() / 1024 << " MB" << std::endl;
    EXPECT_EQ(errors, 0);
}

// Episode 0, round 5 is all ghosts: with seed 1 the autopilot never clears it, and every
// attempt ends with a ghost falling, which gives the lives back. It must still come to an
// end, and after every restart a ball must come back to launch.
TEST(RoundSoakTest, AGhostRoundTheAutopilotCannotClearEndsByFallsWithABallAfterEach) {
    const RoundResult r = playRound(0, 5, 1);
    std::cout << "soak: episode 0 round 5: " << r.frames << " frames, " << r.falls
              << " restarts, at most " << r.longestWithoutBall << " frames with no ball"
              << std::endl;
    EXPECT_EQ(r.faults, 0) << r.firstFault;
    EXPECT_TRUE(r.won || r.lost || r.fell()) << "the round neither ended in " << r.frames
                                             << " frames";
    EXPECT_LE(r.longestWithoutBall, NO_BALL_LIMIT);
}

}  // namespace
}  // namespace iq
