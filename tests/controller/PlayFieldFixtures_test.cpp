// The walls, the bottom sensor, the backdrop and the bumper: where the walls stand and what
// shows, one backdrop held at a time and fitted to the screen, the bumper's 300 frames with
// the blinking at the end, its wait for a launch in the second round and the round events
// that take it away.
#include <gtest/gtest.h>

#include <cmath>

#include "PlayField.hpp"
#include "controller/Background.hpp"
#include "controller/Bumper.hpp"

namespace iq {
namespace {

using testing::FieldOptions;
using testing::PlayField;

// Checks the fixed parts of the field by what a ball, the clock or a bus event does to them. Wall
// faces are found by shooting balls and noting where they turn; the backdrop and bumper are
// checked through their own state after a given number of frames. Dispatched events act at once,
// so their effect is read without a step, while countdowns and slides need frames. Most cases
// build a fresh field, so an earlier bumper or backdrop cannot affect them.
TEST(WallTest, TheFieldIsClosedJustOutsideTheContentAreaAndUnderTheHud) {
    PlayField f;
    ASSERT_EQ(f.walls.size(), 4u);
    struct Probe {
        double x, y, vx, vy;
        bool flipsX;
        double face;  // where the ball's edge turns
    };
    const Probe probes[] = {
        {60, 200, -300, 0, true, -3},    // left face
        {260, 200, 300, 0, true, 323},   // right face
        {160, 150, 0, -300, false, 33},  // ceiling's underside
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.face);
        auto b = f.ball();
        b->place(p.x, p.y, p.vx, p.vy);
        double extreme = p.flipsX ? b->x : b->y;
        ASSERT_TRUE(f.stepUntil(
            [&] {
                // The condition also records the ball's farthest centre on every check, which is
                // why it is more than a plain test of the sign. Only the right-hand probe moves
                // towards larger values.
                extreme = p.vx < 0 || p.vy < 0 ? std::min(extreme, p.flipsX ? b->x : b->y)
                                               : std::max(extreme, b->x);
                return p.flipsX ? std::signbit(b->velocity().x) != std::signbit(p.vx)
                                : std::signbit(b->velocity().y) != std::signbit(p.vy);
            },
            60));
        // The ball's radius is 15, so a centre that turns at 12 puts the edge at -3, the left
        // face. The centre is read once a frame and the turn can fall between two readings, hence
        // the tolerance of 4.
        const double edge = p.vx < 0 || p.vy < 0 ? extreme - 15 : extreme + 15;
        EXPECT_NEAR(edge, p.face, 4);
        // Removed so that the next probe's ball cannot run into it.
        b->clean();
    }
    for (const auto& w : f.walls) {
        EXPECT_TRUE(w->picture());
        EXPECT_FALSE(w->picture()->isVisible);
    }
    EXPECT_EQ(f.walls[3]->name, "resetBlock");
    // A sensor reports contacts without pushing back, so a ball falls through the bottom instead
    // of bouncing.
    EXPECT_TRUE(f.walls[3]->body()->isSensor());
    EXPECT_EQ(f.walls[0]->name, "wall");
    f.walls[0]->clean();
    // A second clean has to be harmless.
    f.walls[0]->clean();
    EXPECT_TRUE(f.walls[0]->removed());
}

TEST(BackgroundTest, OneBackdropIsHeldAndFittedToTheScreen) {
    struct Case {
        int height;
        double scale, top;
    };
    for (const Case c : {Case{480, 1.01, -71.24}, Case{570, 1.14, -119.86}}) {
        SCOPED_TRACE(c.height);
        PlayField f({.width = 320, .height = c.height, .walls = false});
        auto title = Background::create(*f.app, Table{});
        ASSERT_TRUE(title->picture());
        ASSERT_TRUE(title->light());
        // Asking again for the backdrop already held returns the same object.
        EXPECT_EQ(Background::create(*f.app, Table{}), title);
        const ScreenMetrics& m = f.metrics();
        EXPECT_NEAR(title->picture()->yScale, c.scale, 1e-9);
        EXPECT_NEAR(title->picture()->y - m.screenTop, c.top, 0.01);
        EXPECT_GE(title->light()->rotation, -5);
        EXPECT_LE(title->light()->rotation, -3);
        f.step(91);
        // The light starts between -5 and -3 and has turned to between 2 and 3 after 91 frames,
        // about 3 seconds. The 1e-9 allows for rounding at the ends of the range.
        EXPECT_GE(title->light()->rotation, 2 - 1e-9);
        EXPECT_LE(title->light()->rotation, 3 + 1e-9);
        Table two;
        two.set("episode", 2);
        auto ep2 = Background::create(*f.app, two);
        EXPECT_NE(ep2, title);
        EXPECT_TRUE(title->removed());
        EXPECT_FALSE(ep2->light());
        EXPECT_EQ(f.engine->stage().root()->child(1), ep2);
        ep2->clean();
        ep2->clean();
        // After a clean the same episode must give a new backdrop, not the removed one.
        EXPECT_NE(Background::create(*f.app, two), ep2);
    }
}

TEST(BumperTest, LastsThreeHundredFramesOfPlayAndBlinksOverTheLast45) {
    PlayField f({.walls = false});
    auto bumper = Bumper::create(*f.app, f.group);
    EXPECT_EQ(bumper->parent(), f.group.get());
    EXPECT_NEAR(bumper->contentBounds().w, 320, 1);
    EXPECT_NEAR(bumper->contentBounds().bottom(), 485, 1);
    // 300 - 254 leaves 46, one frame before the blinking starts.
    f.step(254);
    EXPECT_FALSE(bumper->blinking());
    f.step(1);
    EXPECT_EQ(bumper->framesLeft(), 45);
    EXPECT_TRUE(bumper->blinking());
    // The countdown belongs to the "game" group of the loop, so it stands still while that group
    // is paused, even though frames go on.
    f.app->loop().pause("game");
    f.step(100);
    EXPECT_EQ(bumper->framesLeft(), 45);
    f.app->loop().resume("game");
    f.step(45);
    EXPECT_TRUE(bumper->removing());
    f.step(4);
    EXPECT_TRUE(bumper->removed());
    EXPECT_FALSE(bumper->body()->valid());
}

TEST(BumperTest, ABallBouncesOffItAndItSquashes) {
    PlayField f;
    auto bumper = Bumper::create(*f.app, f.group, true);
    f.step(10);
    auto b = f.ball();
    b->place(160, 380, 0, 300);
    ASSERT_TRUE(f.stepUntil([&] { return b->velocity().y < 0; }, 30));
    // Still alive, so the bumper turned the ball before it was lost at the bottom.
    EXPECT_TRUE(b->alive);
    EXPECT_TRUE(bumper->touched);
    f.step(3);
    EXPECT_LT(bumper->yScale, bumper->xScale);  // squashed as the ball leaves
    EXPECT_FALSE(bumper->counting());           // a permanent bumper has no countdown
}

TEST(BumperTest, RoundEventsTakeItAwayAndTheSecondRoundWaitsForALaunch) {
    struct Case {
        EventRecord event;
        int lives;
        bool gone;
    };
    // Losing a life takes the bumper away only when none is left. The bumpers are permanent ones,
    // so no countdown can be the cause.
    const Case cases[] = {{GAME.replay, 5, true},    {GAME.roundComplete, 5, true},
                          {GAME.nextRound, 5, true}, {GAME.exit, 5, true},
                          {GAME.loseLife, 0, true},  {GAME.loseLife, 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.event.phase) + " " + std::to_string(c.lives));
        PlayField f({.lives = c.lives, .walls = false});
        auto bumper = Bumper::create(*f.app, f.group, true);
        f.app->manager().dispatchEvent(c.event);
        EXPECT_EQ(bumper->removing(), c.gone);
    }
    PlayField f({.episode = 1, .round = 2, .walls = false});
    auto bumper = Bumper::create(*f.app, f.group);
    f.step(400);
    EXPECT_EQ(bumper->framesLeft(), 300);
    f.app->manager().dispatchEvent(GAME.ballLaunch);
    f.step(10);
    EXPECT_EQ(bumper->framesLeft(), 290);
    // A second launch must not restart the countdown: it would leave 10 frames after the next 290
    // instead of none.
    f.app->manager().dispatchEvent(GAME.ballLaunch);
    f.step(290);
    EXPECT_TRUE(bumper->removing());
}

}  // namespace
}  // namespace iq
