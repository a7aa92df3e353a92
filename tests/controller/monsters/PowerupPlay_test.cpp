// Each power-up collected by a real ball in a real round (the game booted into the play field
// with the autopilot at the controls), and its effect on the round: ball kinds and how many
// frames they last, added balls, slow motion, the longer lines, the bumper, a life, the bomb.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "controller/Ball.hpp"
#include "controller/BallManager.hpp"
#include "controller/BlockManager.hpp"
#include "controller/Bumper.hpp"
#include "controller/Game.hpp"
#include "controller/Lines.hpp"
#include "controller/ScoreManager.hpp"
#include "events.hpp"
#include "framework/core/Data.hpp"
#include "framework/events/Manager.hpp"
#include "framework/util/Inventory.hpp"
#include "framework/util/Loop.hpp"
#include "platform/Engine.hpp"
#include "platform/Physics.hpp"
#include "platform/Stage.hpp"
#include "support/PlayRun.hpp"
#include "support/SteadyRounds.hpp"

namespace iq {
namespace {

struct Heard {
    std::string name, phase, type, source, blockType;
    std::int64_t frame;
};

struct Round {
    // The autopilot only launches: the test's bumper keeps the ball in play, and without lines
    // the grid is not cleared (fever swaps the balls' kind) before a ball power-up runs out.
    explicit Round(const std::string& powerup)
        : run({.episode = 2, .round = 1, .pilot = {.drawLines = false, .aimFrames = 5}}), app(run.app()) {
        GridLevels levels;
        // Two entries: the rows alternate, so the power-up has plain blocks on all four sides.
        const GridLevels::Entry withIt = {"Brown", "Brown", "Brown", powerup, "Brown", "Brown", "Brown"};
        const GridLevels::Entry plain = {"Brown", "Brown", "Brown", "Brown", "Brown", "Brown", "Brown"};
        levels.entries = [withIt, plain](int, int) {
            return std::vector<GridLevels::Entry>{withIt, plain};
        };
        levels.rounds = testing::steadyRounds(3000);
        BlockManager::of(app).setLevels(levels);
        for (const char* cat : {"powerup", "block"})
            app.manager().listen(scope, cat, [this](const AppEvent& e) {
                if (e.phase == "dead" && e.get("type").textOr("") == "powerup")
                    if (auto p = e.target.as<Block>())
                        for (const auto& [dr, dc] : SIDES) {
                            BlockManager& grid = BlockManager::of(app);
                            const auto [r, c] = grid.cellOf(*p);
                            if (BlockPtr n = grid.at(r + dr, c + dc); n && n->alive()) ++besides;
                        }
                heard.push_back({e.name, e.phase, e.get("type").textOr(""),
                                 e.get("source").textOr(""), e.get("blockType").textOr(""),
                                 app.engine().clock().frame()});
            });
        // The round again, on these rows, over a bumper that keeps the ball in play.
        app.manager().dispatchEvent(AppEvent(GAME.replay));
        Bumper::create(app, Game::of(app).field(), true);
    }

    // Waits for a launched ball, then puts it onto the power-up of row 2 or 3: it collects it.
    bool collect() {
        BallManager& balls = BallManager::of(app);
        for (int i = 0; i < 600 && !(balls.launched() && !balls.balls().empty() &&
                                     Game::of(app).ballInPlay());
             ++i)
            run.step();
        BlockManager& grid = BlockManager::of(app);
        BlockPtr p = grid.at(2, 4);
        if (!p || p->blockType != "Powerup") p = grid.at(3, 4);
        if (balls.balls().empty() || !p || !p->alive() || p->blockType != "Powerup") return false;
        powerupRow = BlockManager::of(app).cellOf(*p).first;
        // The one power-up of the round: the others pop where they stand.
        for (const auto& row : grid.rows())
            for (const BlockPtr& b : row.cells)
                if (b && b != p && b->alive() && b->blockType == "Powerup") b->drop();
        const BallPtr& ball = balls.balls().front();
        const platform::Point at = p->localToContent(0, 0);
        const platform::Point local = ball->parent()->contentToLocal(at.x, at.y + 8);
        ball->x = local.x;
        ball->y = local.y;
        ballsBefore = balls.balls().size();
        livesBefore = app.inventory().getLives();
        for (int i = 0; i < 15 && !heardOf("powerup", "begin"); ++i) run.step();
        return heardOf("powerup", "begin") != nullptr;
    }

    const Heard* heardOf(const std::string& name, const std::string& phase) const {
        for (const Heard& h : heard)
            if (h.name == name && h.phase == phase) return &h;
        return nullptr;
    }
    // Frames from the effect's event until the ball manager's `powerup`/ended (the effect
    // came in the last frame that `collect` ran).
    int framesUntilEnded(int most) {
        for (int i = 1; i <= most; ++i) {
            run.step();
            if (heardOf("powerup", "ended")) return i;
        }
        return -1;
    }
    bool allBallsAre(const std::string& kind) const {
        const auto& balls = BallManager::of(app).balls();
        if (balls.empty()) return false;
        for (const BallPtr& b : balls)
            if (b->kind().name != kind) return false;
        return true;
    }
    // The bumpers laid over the field that count down (the test's own one does not).
    int countingBumpers(const platform::DisplayPtr& from) const {
        int n = 0;
        if (auto b = std::dynamic_pointer_cast<Bumper>(from); b && b->counting() && !b->removed()) ++n;
        if (auto g = std::dynamic_pointer_cast<platform::Group>(from))
            for (const auto& child : g->children()) n += countingBumpers(child);
        return n;
    }

    test::PlayRun run;
    App& app;
    Scope scope;
    std::vector<Heard> heard;
    static constexpr std::array<std::pair<int, int>, 4> SIDES = {{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
    int powerupRow = 0;
    int besides = 0;  // living blocks beside the power-up as it is collected
    std::size_t ballsBefore = 0;
    double livesBefore = 0;
};

TEST(PowerupPlayTest, EachPowerUpCollectedInARealRoundDoesWhatItSays) {
    struct Case {
        const char* name;
        const char* type;  // of its effect event; "" for none
        std::function<void(Round&)> check;
    };
    auto ballKind = [](const char* kind, int frames) {
        return [kind, frames](Round& r) {
            EXPECT_TRUE(r.allBallsAre(kind));
            EXPECT_NEAR(r.framesUntilEnded(frames + 30), frames, 2);
            EXPECT_TRUE(r.allBallsAre("ball")) << "back to the plain ball when it runs out";
        };
    };
    auto added = [](std::size_t n) {
        return [n](Round& r) { EXPECT_EQ(BallManager::of(r.app).balls().size(), r.ballsBefore + n); };
    };
    const std::vector<Case> cases = {
        {"LifePowerup", "",
         [](Round& r) { EXPECT_EQ(r.app.inventory().getLives(), r.livesBefore + 1); }},
        {"StrongBallPowerup", "strongBall", ballKind("strongBall", 450)},
        {"AcidBallPowerup", "acidBall", ballKind("acidBall", 300)},
        {"SmallBallPowerup", "smallBall", ballKind("smallBall", 300)},
        {"BombBallPowerup", "bombBall", ballKind("bombBall", 300)},
        {"PointsBallPowerup", "pointsBall",
         [ballKind](Round& r) {
             EXPECT_EQ(ScoreManager::of(r.app).multiplier(), 2) << "points count double";
             ballKind("pointsBall", 300)(r);
         }},
        {"SlowMoPowerup", "slowmo",
         [](Round& r) {
             EXPECT_TRUE(r.app.data().get("slowmo").asBool());
             EXPECT_EQ(r.app.loop().scaleOf("game"), 0.5);
             EXPECT_EQ(r.app.engine().physics().world().timeStep(), Game::SLOWMO_STEP);
             EXPECT_TRUE(BallManager::of(r.app).ghostsRunning());
         }},
        {"SuperBallPowerup", "superBall", added(5)},
        {"MultiBallPowerup", "multiBall", added(2)},
        {"BombPowerup", "bomb",
         [](Round& r) {
             r.run.step(10);
             int blasted = 0;
             for (const Heard& h : r.heard)
                 if (h.phase == "dead" && h.source == "BombPowerup") ++blasted;
             // Every block beside it goes: by the blast 100 ms on, unless the ball was quicker.
             EXPECT_GE(r.besides, 2);
             EXPECT_GE(blasted, r.besides - 1);
             EXPECT_LE(blasted, r.besides);
             for (const auto& [dr, dc] : Round::SIDES)
                 EXPECT_EQ(BlockManager::of(r.app).at(r.powerupRow + dr, 4 + dc), nullptr);
         }},
        {"BumperPowerup", "bumper",
         [](Round& r) {
             EXPECT_EQ(r.countingBumpers(r.run.harness().engine().stage().root()), 1);
             r.run.step(Bumper::FRAMES + 60);
             EXPECT_EQ(r.countingBumpers(r.run.harness().engine().stage().root()), 0);
         }},
        {"LinePowerup", "line",
         [](Round& r) {
             EXPECT_EQ(Lines::of(r.app).maxLength(), Lines::POWERUP_LENGTH);
             r.run.step(Lines::POWERUP_FRAMES + 5);
             EXPECT_EQ(Lines::of(r.app).maxLength(), Lines::MAX_LENGTH);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Round r(c.name);
        ASSERT_TRUE(r.collect());
        // The effect's record, the collection, then the block's death, in that order.
        std::vector<std::string> order;
        for (const Heard& h : r.heard)
            if (h.name == "powerup" || (h.phase == "dead" && h.type == "powerup"))
                order.push_back(h.name + "/" + h.phase + "/" + h.type);
        std::vector<std::string> expected;
        if (*c.type) expected.push_back(std::string("powerup//") + c.type);
        expected.push_back("powerup/begin/");
        expected.push_back("block/dead/powerup");
        EXPECT_EQ(order, expected);
        c.check(r);
    }
}

}  // namespace
}  // namespace iq
