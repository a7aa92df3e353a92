// A headless capture at 640 x 960 of a real round with Greens, Oranges and power-ups (timed
// glasses running down and then run out, a mystery), written into <build>/monsters-capture/ for review.
#include <gtest/gtest.h>

#include <filesystem>

#include "controller/BlockManager.hpp"
#include "controller/monsters/Powerup.hpp"
#include "events.hpp"
#include "framework/events/Manager.hpp"
#include "platform/Engine.hpp"
#include "platform/Renderer.hpp"
#include "support/PlayRun.hpp"
#include "support/SteadyRounds.hpp"

namespace iq {
namespace {

TEST(MonstersCaptureTest, ARoundOfEyedMonstersAndPowerUpsAt2x) {
    test::PlayRun run({.episode = 2, .round = 1, .width = 640, .height = 960,
                       .pilot = {.aimFrames = 1000000}});
    App& app = run.app();
    GridLevels levels;
    levels.entries = [](int, int) {
        return std::vector<GridLevels::Entry>{
            {"Green", "Orange", "TimedLinePowerup", "Green", "TimedBombPowerup", "Orange", "Green"},
            {"Orange", "Green", "Orange", "MysteryPowerup", "Orange", "Green", "Orange"},
            {"SlowMoPowerup", "Green", "Green", "Orange", "Green", "Green", "MultiBallPowerup"},
            {"Green", "TimedMultiBallPowerup", "Orange", "Green", "Orange", "BombPowerup", "Green"},
        };
    };
    levels.rounds = testing::steadyRounds(100000);
    BlockManager::of(app).setLevels(levels);
    app.manager().dispatchEvent(AppEvent(GAME.replay));
    // The ball waits at the launch point: nothing is collected, the timed glasses run down.
    run.step(30 * 20);
    BlockManager& grid = BlockManager::of(app);
    int timed = 0;
    for (int r = 1; r <= static_cast<int>(grid.rows().size()); ++r)
        for (int c = 1; c <= GRID_COLUMNS; ++c)
            if (auto p = std::dynamic_pointer_cast<Powerup>(grid.at(r, c)); p && p->timed()) {
                ++timed;
                EXPECT_GT(p->glassFrame(), 10);
                EXPECT_LT(p->glassFrame(), 36);
            }
    EXPECT_GT(timed, 0);
    const auto out = std::filesystem::path(IQ_BINARY_DIR) / "monsters-capture";
    std::filesystem::create_directories(out);
    EXPECT_TRUE(run.harness().engine().renderer().captureNow(out / "eyed-and-powerups@2x.png"));

    // 40 s in: the timed glasses have run out and stand empty.
    run.step(30 * 20);
    for (int r = 1; r <= static_cast<int>(grid.rows().size()); ++r)
        for (int c = 1; c <= GRID_COLUMNS; ++c)
            if (auto p = std::dynamic_pointer_cast<Powerup>(grid.at(r, c)); p && p->timed()) {
                EXPECT_TRUE(p->expired());
                EXPECT_TRUE(p->alive());
            }
    EXPECT_TRUE(run.harness().engine().renderer().captureNow(out / "timed-glasses-run-out@2x.png"));
}

}  // namespace
}  // namespace iq
