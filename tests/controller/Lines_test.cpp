// Scripted strokes drawing bounce lines: the shortest stroke, the longest line, lines drawn
// either way, a release with no move, the newest line switching the older ones off, the
// line power-up, and stopping, resetting and hiding.
#include "controller/Lines.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "PlayField.hpp"

namespace iq {
namespace {

using platform::Point;
using testing::PlayField;

struct Drawn : PlayField {
    Drawn() : PlayField({.walls = false}) { lines().start(); }
    Lines& lines() { return Lines::of(*app); }
};

TEST(LinesTest, AStrokeMakesALineOfItsLengthUpToTheMaximum) {
    struct Case {
        Point from, to;
        bool moves;
        double length;  // 0: no line
    };
    const Case cases[] = {
        {{100, 300}, {120, 300}, true, 0},      // 20: too short
        {{100, 300}, {125, 300}, true, 0},      // exactly 25: still too short
        {{100, 300}, {200, 300}, true, 100},    // to the right
        {{200, 300}, {100, 260}, true, 107.7},  // right to left, upwards
        {{60, 200}, {300, 380}, true, 140},     // longer than the maximum
        {{100, 300}, {180, 240}, false, 100},   // released with no move in between
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        Drawn f;
        f.stroke({c.from, {(c.from.x + c.to.x) / 2, (c.from.y + c.to.y) / 2}, c.to}, c.moves);
        EXPECT_FALSE(f.lines().preview());
        EXPECT_FALSE(f.engine->input().focus());
        EXPECT_EQ(f.count("line/began"), 1);
        if (c.length == 0) {
            EXPECT_TRUE(f.lines().lines().empty());
            EXPECT_EQ(f.count("line/ended"), 0);
            continue;
        }
        ASSERT_EQ(f.lines().lines().size(), 1u);
        EXPECT_EQ(f.count("line/ended"), 1);
        const auto& line = f.lines().lines().front();
        EXPECT_EQ(line->name, "line");
        EXPECT_NEAR(line->length, c.length, 0.1);
        // The line lies along the stroke, from its start point.
        const double dir = std::atan2(c.to.y - c.from.y, c.to.x - c.from.x);
        EXPECT_NEAR(line->rotation, dir * 180 / std::numbers::pi, 1e-6);
        const Point mid{c.from.x + std::cos(dir) * c.length / 2,
                        c.from.y + std::sin(dir) * c.length / 2};
        EXPECT_NEAR(line->x, mid.x, 5.1);
        EXPECT_NEAR(line->y, mid.y, 5.1);
        ASSERT_EQ(line->numChildren(), 3);
        // Drawn right to left the pictures are turned, so that they never show upside down.
        const bool flipped = std::abs(line->rotation) > 90;
        EXPECT_EQ(line->child(1)->yScale < 0, flipped);
        EXPECT_TRUE(line->body->isActive());
        EXPECT_EQ(line->body->type(), platform::BodyType::Kinematic);
    }
}

TEST(LinesTest, TheLineStandsInTheFrameOfTheReleaseAndPopsToFullThicknessWithin100ms) {
    Drawn f;
    f.touch(platform::TouchPhase::Began, 100, 300);
    f.step();
    f.touch(platform::TouchPhase::Moved, 200, 300);
    f.step();
    f.touch(platform::TouchPhase::Ended, 200, 300);
    f.step();  // the frame of the release
    EXPECT_FALSE(f.lines().preview());
    ASSERT_EQ(f.lines().lines().size(), 1u);
    const auto line = f.lines().lines().front();
    EXPECT_TRUE(line->isVisible);
    EXPECT_EQ(line->parent(), f.engine->stage().root().get()) << "on the stage at once";
    // Thin and faint at first (40 % of its thickness, alpha 0.6) ...
    EXPECT_GE(line->yScale, 0.4);
    EXPECT_LT(line->yScale, 0.7);
    EXPECT_GE(line->alpha, 0.6);
    // ... full thickness after the bounce's first 91 ms of 250.
    for (int i = 0; i < 3; ++i) f.step();
    EXPECT_GT(line->yScale, 0.93);
    EXPECT_GT(line->alpha, 0.93);
}

// Touches from far off the screen (an input script could send x = 1e308) never hand the
// physics engine a position it asserts on: the world goes on stepping.
TEST(LinesTest, StrokesFromPositionsNoBodyCanTakeLeaveThePhysicsWhole) {
    const Point cases[][2] = {
        {{1e308, 300}, {1e308, 200}},
        {{100, 300}, {1e308, 300}},
        {{-1e300, -1e300}, {100, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0].x);
        Drawn f;
        f.stroke({c[0], c[1]}, true);
        f.step(5);
        EXPECT_FALSE(f.lines().preview());
        for (const auto& line : f.lines().lines())
            if (line->body) {
                EXPECT_TRUE(std::isfinite(line->body->position().x));
            }
    }
}

TEST(LinesTest, TheBarFollowsTheFingerAndStopsGrowingAtTheMaximum) {
    Drawn f;
    f.touch(platform::TouchPhase::Began, 50, 300);
    f.step();
    auto bar = f.lines().preview();
    ASSERT_TRUE(bar);
    EXPECT_EQ(f.engine->input().focus(), bar);
    EXPECT_NEAR(bar->xScale, 0.01, 1e-9);
    f.touch(platform::TouchPhase::Moved, 50, 230);
    f.step();
    EXPECT_NEAR(bar->rotation, -90, 1e-9);
    EXPECT_NEAR(bar->xScale, 0.5, 1e-9);
    f.touch(platform::TouchPhase::Moved, 300, 300);
    f.step();
    EXPECT_NEAR(bar->xScale, 1, 1e-9);
    // A second finger starts nothing while the stroke lasts.
    f.engine->input().queueTouch(platform::TouchPhase::Began, 10, 10, 2);
    f.step();
    EXPECT_EQ(f.count("line/began"), 1);
    f.touch(platform::TouchPhase::Ended, 300, 300);
    f.step();
    ASSERT_EQ(f.lines().lines().size(), 1u);
    EXPECT_NEAR(f.lines().lines().front()->length, 140, 1e-9);
}

TEST(LinesTest, ANewLineSwitchesTheOlderOffAtOnceAndTheyFade) {
    Drawn f;
    f.stroke({{60, 300}, {160, 300}});
    auto first = f.lines().lines().front();
    f.step(10);
    f.stroke({{60, 200}, {160, 200}});
    ASSERT_EQ(f.lines().lines().size(), 2u);
    EXPECT_FALSE(first->body->isActive());
    EXPECT_TRUE(f.lines().lines().back()->body->isActive());
    f.step(4);
    EXPECT_EQ(f.lines().lines().size(), 1u);
    EXPECT_TRUE(first->removed());
    // Two lines within 100 ms: the oldest fade starts over from where it had got to.
    f.stroke({{60, 100}, {160, 100}});
    auto second = f.lines().lines().front();
    f.stroke({{60, 150}, {160, 150}});
    ASSERT_EQ(f.lines().lines().size(), 3u);
    f.step(2);
    EXPECT_FALSE(second->removed());
    f.step(3);
    EXPECT_EQ(f.lines().lines().size(), 1u);
}

TEST(LinesTest, TheLinePowerupLengthensLinesFor320FramesOfPlay) {
    Drawn f;
    auto collect = [&] { f.app->manager().dispatchEvent(AppEvent(POWERUP).with("type", "line")); };
    collect();
    EXPECT_EQ(f.lines().maxLength(), 200);
    f.stroke({{20, 300}, {300, 300}});
    EXPECT_NEAR(f.lines().lines().back()->length, 200, 1e-9);
    f.step(200);
    collect();  // starts over
    f.step(319);
    EXPECT_TRUE(f.lines().powerupActive());
    // Paused play holds the countdown.
    f.app->loop().pause("game");
    f.step(50);
    f.app->loop().resume("game");
    EXPECT_TRUE(f.lines().powerupActive());
    f.step(1);
    EXPECT_FALSE(f.lines().powerupActive());
    EXPECT_EQ(f.lines().maxLength(), 140);
    f.stroke({{20, 200}, {300, 200}});
    EXPECT_NEAR(f.lines().lines().back()->length, 140, 1e-9);
    EXPECT_NEAR(f.lines().lines().front()->length, 200, 1e-9);  // made lines keep theirs
    // Collected while drawing is stopped, it does nothing.
    f.lines().stop();
    collect();
    EXPECT_FALSE(f.lines().powerupActive());
}

TEST(LinesTest, StopHoldsTheFadesResetRemovesEverythingAndNoStrokeIsTakenStopped) {
    Drawn f;
    f.stroke({{60, 300}, {160, 300}});
    f.stroke({{60, 200}, {160, 200}});
    f.step(1);
    f.lines().stop();
    auto fading = f.lines().lines().front();
    EXPECT_TRUE(fading->paused);
    const double a = fading->alpha;
    f.step(10);
    EXPECT_EQ(fading->alpha, a);
    EXPECT_EQ(f.lines().lines().size(), 2u);
    f.stroke({{60, 100}, {160, 100}});
    EXPECT_EQ(f.lines().lines().size(), 2u);
    f.lines().start();
    EXPECT_FALSE(fading->paused);
    f.step(4);
    EXPECT_EQ(f.lines().lines().size(), 1u);

    f.lines().hide();
    f.stroke({{60, 100}, {160, 100}});
    EXPECT_EQ(f.lines().lines().size(), 1u);
    f.step(16);
    EXPECT_NEAR(f.lines().lines().front()->alpha, 0, 1e-9);
    f.lines().show();
    f.step(16);
    EXPECT_NEAR(f.lines().lines().front()->alpha, 1, 1e-9);

    f.lines().reset();
    f.lines().reset();
    EXPECT_TRUE(f.lines().lines().empty());
    f.lines().clean();
    EXPECT_FALSE(f.lines().started());
}

TEST(LinesTest, ABallBouncesOffADrawnLine) {
    PlayField f;
    Lines::of(*f.app).start();
    f.stroke({{100, 400}, {220, 400}});
    auto b = f.ball();
    b->place(160, 300, 0, 250);
    ASSERT_TRUE(f.stepUntil([&] { return b->velocity().y < 0; }, 30));
    EXPECT_LT(b->y, 400 - 5 - 15 + 8);
    f.step(2);
    EXPECT_GE(f.count("ball/line"), 1);
    EXPECT_FALSE(Lines::of(*f.app).lines().front()->touched);  // cleared again, 1 ms later
}

}  // namespace
}  // namespace iq
