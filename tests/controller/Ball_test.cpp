// Balls on real Box2D: the launch speed, the regulator's pull towards the round's speed, the
// still counter's nudge, death at the bottom sensor, wall bounces and their events, trails,
// and the end of a cleaned ball.
#include "controller/Ball.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "PlayField.hpp"
#include "controller/BlockFactory.hpp"
#include "framework/core/AppError.hpp"
#include "platform/Shapes.hpp"
#include "trajectorylib.hpp"

namespace iq {
namespace {

using testing::FieldOptions;
using testing::PlayField;

TEST(TrajectoryLibTest, SamplesTheFlightAndItsMeasures) {
    // The last argument is the time step, not gravity, which is 0.1 in both calls. Samples run
    // from time 0 to 1 with both ends included: a step of 0.1 gives 11 points and a step of 0.5
    // gives 3.
    const TrajectoryPath p = calcTrajectoryPoints(7, 9, 55, 90, 0.1);
    ASSERT_EQ(p.points.size(), 11u);
    EXPECT_NEAR(p.points.front().velocityx, 0, 1e-9);
    EXPECT_NEAR(p.points.front().velocityy, 55, 1e-12);
    EXPECT_NEAR(p.points.back().time, 1, 1e-12);
    // Height at time 1 is 55 * 1 - 0.1 * 1 / 2 = 54.95.
    EXPECT_NEAR(p.points.back().y, 55 - 0.05, 1e-9);
    EXPECT_NEAR(p.points.back().velocityy, 55 - 0.1, 1e-9);
    EXPECT_NEAR(p.points[3].x, 0, 1e-9);  // the start point plays no part
    // Speed squared over twice gravity, 3025 / 0.2 = 15125. The flight lasts 2 * 55 / 0.1 = 1100,
    // far beyond the sampled second, so both come from formulas and not from the points.
    EXPECT_NEAR(p.height, 55.0 * 55 / 0.2, 1e-6);
    EXPECT_NEAR(p.flightTime, 2 * 55 / 0.1, 1e-9);
    const TrajectoryPath side = calcTrajectoryPoints(0, 0, 10, 45, 0.5);
    ASSERT_EQ(side.points.size(), 3u);
    // At 45 degrees the range is speed squared over gravity: 100 / 0.1 = 1000.
    EXPECT_NEAR(side.range, 100 / 0.1, 1e-6);
}

// Checks each kind in the same episode and round, so that the differences come from the kind
// alone. Only the fire ball has its own target: 248 * 1.2 = 297.6.
TEST(BallTest, KindsGetTheirBodyPictureNameAndSpeed) {
    struct Case {
        const char* kind;
        double radius;
        bool overlay, dot;
        double target;  // episode 4 round 9
    };
    const Case cases[] = {
        {"ball", 15, false, false, 248},      {"smallBall", 7, false, false, 248},
        {"fireBall", 15, true, false, 297.6}, {"acidBall", 15, true, false, 248},
        {"pointsBall", 15, true, false, 248}, {"strongBall", 15, true, false, 248},
        {"bombBall", 15, true, true, 248},
    };
    PlayField f({.episode = 4, .round = 9, .walls = false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto b = f.ball(c.kind);
        EXPECT_EQ(b->name, c.kind);
        EXPECT_EQ(b->type, c.kind);
        // A new ball is static, so it hangs where it is until place() or a launch makes it
        // dynamic.
        EXPECT_EQ(b->body()->type(), platform::BodyType::Static);
        EXPECT_FALSE(b->launched);
        b->place(160, 240);
        EXPECT_EQ(b->body()->type(), platform::BodyType::Dynamic);
        // A bullet body gets continuous collision in Box2D, so a fast ball does not slip through
        // another moving body between two steps. Sleep is forbidden because a sleeping body is no
        // longer simulated.
        EXPECT_TRUE(b->body()->isBullet());
        EXPECT_FALSE(b->body()->isSleepingAllowed());
        // Density 1 times the area, with 30 pixels to the metre: a radius of 15 is 0.5 m and gives
        // 0.785 kg, while the small ball's 7 gives about 0.171 kg.
        EXPECT_NEAR(b->body()->mass(), std::numbers::pi * std::pow(c.radius / 30, 2), 1e-4);
        // Kinds other than the plain and the small ball carry the plain picture on top, invisible
        // at first. The manager's countdown fades it in before the kind ends.
        EXPECT_EQ(static_cast<bool>(b->normalBall()), c.overlay);
        if (c.overlay) {
            EXPECT_EQ(b->normalBall()->alpha, 0);
        }
        EXPECT_EQ(static_cast<bool>(b->dot()), c.dot);
        EXPECT_NEAR(b->speedTarget(), c.target, 1e-9);
    }
    PlayField first;  // episode 0 round 1
    EXPECT_NEAR(first.ball()->speedTarget(), 212, 1e-9);
    EXPECT_THROW(Ball::create(*first.app, "squareBall"), AppError);
}

TEST(BallTest, TheLaunchForceGivesThePlainBallItsSpeedAndPointsAtTheAim) {
    PlayField f({.walls = false});
    const platform::Point from = Ball::launchPoint(*f.app);
    EXPECT_NEAR(from.x, 160, 1e-9);
    EXPECT_NEAR(from.y, 480 - 0.112 * 480, 1e-9);
    const platform::Point up = Ball::launchForce(Ball::launchAngle(*f.app, 160, 100));
    EXPECT_NEAR(up.x, 0, 1e-9);
    // The force acts for one frame: 239.98 / 30 is an impulse of 8 N s, which on 0.785 kg gives
    // 10.19 m/s, or the 305.6 pixels per second expected below.
    EXPECT_NEAR(up.y, -239.98, 0.01);

    struct Aim {
        double x, y;
        int angle;
    };
    // Offsets from the launch point with y upwards: 100 left and 100 up is 135 degrees, 100 right
    // and 100 up is 45, and a touch level with the ball on its right is 0.
    const Aim aims[] = {
        {160, 100, 90}, {60, from.y - 100, 135}, {260, from.y - 100, 45}, {300, from.y, 0}};
    for (const Aim& a : aims) {
        SCOPED_TRACE(a.angle);
        EXPECT_EQ(Ball::launchAngle(*f.app, a.x, a.y), a.angle);
        auto b = f.ball();
        b->setupToShoot();
        // One frame more than the 500 ms the ball takes to grow in.
        f.step(16);
        b->launch(a.x, a.y);
        EXPECT_TRUE(b->launched);
        // The launch applies a force, which changes the velocity only when the world steps.
        f.step();
        const platform::Point v = b->velocity();
        EXPECT_NEAR(std::hypot(v.x, v.y), 305.6, 0.5);
        const double rad = a.angle * std::numbers::pi / 180;
        EXPECT_NEAR(v.x, 305.6 * std::cos(rad), 0.5);
        EXPECT_NEAR(v.y, -305.6 * std::sin(rad), 0.5);
        // No contact yet: the launch speed holds.
        f.step(5);
        EXPECT_NEAR(std::hypot(b->velocity().x, b->velocity().y), 305.6, 0.5);
        // The launch does not start the regulator, so the speed may stay well above the round's
        // target until something is hit.
        EXPECT_FALSE(b->regulating());
        b->clean();
    }
    // Every kind is pushed as hard as the plain ball.
    EXPECT_EQ(f.count("game/ballLaunch"), 4);
}

TEST(BallTest, TheRegulatorPullsVyToTheRoundSpeedWithoutOvershootAndCapsVx) {
    struct Case {
        double vx, vy;
    };
    // The target is 212 here. The cases put vx and vy above and below it, in both directions: in
    // the first, vx falls from 400 to 212 while vy rises from 100 to 212.
    const Case cases[] = {{400, -100}, {-400, 350}, {50, -300}, {-120, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.vx) + "," + std::to_string(c.vy));
        PlayField f({.walls = false});
        auto b = f.ball();
        // place() with a velocity starts the regulator at once, with no contact needed.
        b->place(160, 240, c.vx, c.vy);
        EXPECT_TRUE(b->regulating());
        const double t = b->speedTarget();
        double lastGap = std::abs(std::abs(c.vy) - t);
        for (int i = 0; i < 60; ++i) {
            f.step();
            const platform::Point v = b->velocity();
            EXPECT_EQ(std::signbit(v.y), std::signbit(c.vy));  // direction kept
            const double gap = std::abs(v.y) - t;
            // The distance to the target may shrink or stay but not grow from one frame to the
            // next. Together with the one-sided checks below this rules out any swing around the
            // target.
            EXPECT_LE(std::abs(gap), lastGap + 1e-3);
            if (std::abs(c.vy) < t) {
                EXPECT_LE(gap, 1e-3);  // from below: never past T
            } else {
                EXPECT_GE(gap, -1e-3);  // from above: never under
            }
            lastGap = std::abs(gap);
        }
        EXPECT_NEAR(std::abs(b->velocity().y), t, 1);
        EXPECT_LE(std::abs(b->velocity().x), std::max(t, std::abs(c.vx)) + 1e-3);
        // The sideways speed is capped but not raised: 400 comes down to 212, while 50 and -120
        // stay as they were.
        if (std::abs(c.vx) > t) {
            EXPECT_NEAR(std::abs(b->velocity().x), t, 1);
        } else {
            EXPECT_NEAR(b->velocity().x, c.vx, 1e-3);
        }
    }
}

TEST(BallTest, AStillHorizontalSpeedIsNudgedTowardsTheMiddleEvery45Frames) {
    struct Case {
        double x;
        int sign;
    };
    // The middle is at x 160. A ball left of it is pushed right and one right of it left; a ball
    // exactly on it goes left.
    for (const Case c : {Case{100, +1}, Case{200, -1}, Case{160, -1}}) {
        SCOPED_TRACE(c.x);
        PlayField f({.walls = false});
        auto b = f.ball();
        // The vertical speed is already the target, so the regulator has nothing to correct and
        // the sideways speed stays exactly 0 until the nudge.
        b->place(c.x, 240, 0, 212);
        f.step(44);
        EXPECT_EQ(b->velocity().x, 0);
        EXPECT_EQ(b->stillCount(), 44);
        f.step();
        EXPECT_EQ(b->stillCount(), 0);
        // 0.5 N s on a plain ball of 0.785 kg.
        EXPECT_NEAR(b->velocity().x, c.sign * 0.5 / b->body()->mass() * 30, 0.05);
    }
    // A ball whose vy is exactly 0 is pushed downwards.
    PlayField f({.walls = false});
    // With no vertical speed there is no direction to keep, so the regulator has to choose one
    // before it can pull towards the target.
    auto b = f.ball();
    b->place(160, 240, 100, 0);
    f.step();
    EXPECT_GT(b->velocity().y, 0);
}

TEST(BallTest, TheBottomSensorLetsTheBallThroughAndItDiesOnce) {
    PlayField f;
    auto b = f.ball();
    b->place(160, 500, 0, 300);
    // The contact itself clears alive; the event comes later, since a Box2D world is locked while
    // it reports contacts and its bodies cannot be changed then.
    ASSERT_TRUE(f.stepUntil([&] { return !b->alive; }, 60));
    EXPECT_EQ(f.count("ball/die"), 0);  // 1 ms later, outside the step
    f.step();
    EXPECT_EQ(f.count("ball/die"), 1);
    EXPECT_EQ(f.last.back().target.as<Ball>(), b);
    // The ball goes on falling through the sensor, and when that contact ends no second death may
    // follow.
    f.step(30);
    EXPECT_EQ(f.count("ball/die"), 1);
    EXPECT_GT(b->y, 600);  // it passed into the sensor and on
}

TEST(BallTest, WallsAndTheCeilingBounceTheBallAndSendCollisionsForBothPhases) {
    PlayField f;
    auto b = f.ball();
    b->place(60, 200, -300, -150);
    ASSERT_TRUE(f.stepUntil([&] { return b->velocity().x > 0; }, 30));
    // The centre turns at the wall's face plus the radius, -3 + 15 = 12; one more pixel is allowed
    // for overlap.
    EXPECT_GE(b->x, 15 - 3 - 1);  // the face of the left wall is at x = -3
    f.step(2);
    EXPECT_EQ(f.count("ball/collision"), 2);  // began and ended both find the mark clear
    ASSERT_TRUE(f.stepUntil([&] { return b->velocity().y > 0; }, 60));
    // The ceiling's lower edge is at 33, so the centre turns near 48. The 12 pixels either way
    // cover the distance the ball travels between the bounce and the frame in which it is noticed.
    EXPECT_LE(b->y, 33 + 15 + 12);
    EXPECT_GE(b->y, 33 + 15 - 12);
    EXPECT_TRUE(b->regulating());
    // Sparks fly at each wall: seven rays.
    int bursts = 0;
    for (const auto& c : f.engine->stage().root()->children())
        if (auto g = std::dynamic_pointer_cast<platform::Group>(c); g && g->numChildren() == 7)
            ++bursts;
    EXPECT_GE(bursts, 1);
}

TEST(BallTest, OneRegulatorHowEverManyContactsComeFirst) {
    PlayField f;
    auto b = f.ball();
    b->setupToShoot();
    f.step(16);
    // Measured after the set-up, so the one entry added to the loop afterwards can only be the
    // regulator, however many contacts ask for it.
    const std::size_t before = f.app->loop().size();
    b->launch(0, 0);  // into the top left corner
    ASSERT_TRUE(f.stepUntil([&] { return f.count("ball/collision") >= 3; }, 90));
    EXPECT_EQ(f.app->loop().size(), before + 1);
}

TEST(BallTest, TrailsFollowTheFireAcidAndPointsBallsButNotWhilePaused) {
    for (const char* kind : {"fireBall", "acidBall", "pointsBall", "strongBall"}) {
        SCOPED_TRACE(kind);
        PlayField f({.walls = false});
        // Trail pictures go to the stage root, not to the ball, so they are counted as its
        // additional children.
        const int before = f.engine->stage().root()->numChildren();
        auto b = f.ball(kind);
        b->place(160, 240, 0, 100);
        f.step(10);
        const int made = f.engine->stage().root()->numChildren() - before;
        if (std::string(kind) == "strongBall") {
            EXPECT_EQ(made, 0);
            continue;
        }
        EXPECT_EQ(made, 5);  // the game says Android: the emitters run at half rate
        f.app->data().set("paused", true);
        f.step(10);
        EXPECT_EQ(f.engine->stage().root()->numChildren() - before, 5);
        f.app->data().set("paused", false);
        // A picture lasts 30 frames and one is made every second frame, so the number settles at
        // 15.
        f.step(60);  // each lives a second
        EXPECT_NEAR(f.engine->stage().root()->numChildren() - before, 15, 1);
        b->clean();
        // No more are made after clean(), and 31 frames outlast the newest one's second.
        f.step(31);
        EXPECT_EQ(f.engine->stage().root()->numChildren(), before);
    }
}

TEST(BallTest, GrowInThenReadyAndShrinkOutThenClean) {
    PlayField f({.walls = false});
    auto b = f.ball();
    b->setupToShoot();
    EXPECT_TRUE(b->alive);
    EXPECT_NEAR(b->alpha, 0, 1e-9);
    f.step(15);
    EXPECT_EQ(f.count("ball/readyToLaunch"), 0);
    // The 500 ms of growing take 15 frames; the ready event follows a little later and not
    // together with the last growth step.
    f.step(2);
    EXPECT_EQ(f.count("ball/readyToLaunch"), 1);
    EXPECT_NEAR(b->alpha, 1, 1e-9);
    EXPECT_NEAR(b->xScale, 1, 1e-9);
    b->place(100, 100, 10, 10);
    b->remove();
    f.step(10);
    EXPECT_TRUE(b->cleaned());
    EXPECT_TRUE(b->removed());
    // Cleaning destroys the physics body too. The calls below must therefore give up before they
    // touch it.
    EXPECT_FALSE(b->body()->valid());
    // Later operations do nothing.
    b->launch(0, 0);
    b->place(1, 1, 1, 1);
    b->setupToShoot();
    f.step(20);
    EXPECT_EQ(f.count("game/ballLaunch"), 0);
    // The one event is from the first set-up; the set-up asked for after the cleaning sends none.
    EXPECT_EQ(f.count("ball/readyToLaunch"), 1);
}

TEST(BallTest, TheBombBallsDotBlinksUntilCleaned) {
    PlayField f({.walls = false});
    auto b = f.ball("bombBall");
    b->place(160, 240, 0, 0);
    // The dot fades out in 500 ms and back in during the next 500, so it is clear after 16 frames,
    // full again after 31 and on its way out 7 frames later.
    f.step(16);
    EXPECT_NEAR(b->dot()->alpha, 0, 1e-9);
    f.step(15);
    EXPECT_NEAR(b->dot()->alpha, 1, 1e-9);
    f.step(7);
    EXPECT_LT(b->dot()->alpha, 1);
    const double a = b->dot()->alpha;
    b->clean();
    f.step(10);
    // The value is caught in the middle of a fade, so a blink that survived clean() would change
    // it.
    EXPECT_EQ(b->dot()->alpha, a);
}

TEST(BallTest, BounceSoundsShareThreeChannelsAndAcidWaitsForItsOwn) {
    PlayField f;
    Audio& audio = Audio::of(*f.app);
    std::vector<BallPtr> balls;
    for (int i = 0; i < 4; ++i) {
        balls.push_back(f.ball());
        // The balls start 60 pixels apart with a radius of 15, so they do not touch each other,
        // and all reach the left wall together.
        balls.back()->place(40, 100 + 60 * i, -300, 0);
    }
    ASSERT_TRUE(f.stepUntil([&] { return balls.back()->velocity().x > 0; }, 20));
    int playing = 0;
    for (int ch = 1; ch <= platform::Audio::CHANNELS; ++ch) playing += audio.isChannelPlaying(ch);
    // The fourth ball finds the shared channels 30 to 32 taken and stays silent; it does not move
    // to another channel.
    EXPECT_EQ(playing, 3);
    for (int ch = 30; ch <= 32; ++ch) EXPECT_TRUE(audio.isChannelPlaying(ch));

    // A new field has its own audio, so no channel is still busy from the balls above.
    PlayField g;
    Audio& a = Audio::of(*g.app);
    auto acid = g.ball("acidBall");
    acid->place(40, 200, -300, 0);
    ASSERT_TRUE(g.stepUntil([&] { return acid->velocity().x > 0; }, 20));
    EXPECT_TRUE(a.isChannelPlaying(23));
    for (int ch = 30; ch <= 32; ++ch) EXPECT_FALSE(a.isChannelPlaying(ch));
}

// Makes a block of the given kind and puts it into the field's group before placing it, as place()
// is what starts its life and clears its touched mark.
BlockPtr placeBlock(PlayField& f, const std::string& kind, double x, double y) {
    BlockPtr b = BlockFactory::of(*f.app).make(kind);
    f.group->insert(b);
    b->place(x, y);
    return b;
}

TEST(BallBlockTest, TheAcidBallPassesThroughBlocksAndAcidifiesThem) {
    PlayField f({.walls = false});
    auto brick = placeBlock(f, "Brick", 160, 200);
    f.step();
    auto b = f.ball("acidBall");
    // In 25 frames the ball covers between 177 and 208 pixels at speeds from 212 to 250, so
    // without a bounce it ends well above the brick at y 200.
    b->place(160, 300, 0, -250);
    for (int i = 0; i < 25; ++i) {
        f.step();
        // Checked in every frame: a bounce would turn vy positive even if the ball later came back
        // up.
        ASSERT_LT(b->velocity().y, 0);  // never bounced
    }
    EXPECT_LT(b->y, 150);  // straight on through
    EXPECT_EQ(f.count("block/dead"), 1);
}

TEST(BallBlockTest, OnlyTheFirstContactWithAPlacedBlockSendsACollision) {
    PlayField f({.walls = false});
    auto brick = placeBlock(f, "Brick", 160, 200);
    f.step();
    auto b = f.ball();
    b->place(160, 300, 0, -250);
    ASSERT_TRUE(f.stepUntil([&] { return b->velocity().y > 0; }, 30));
    EXPECT_TRUE(brick->touched);
    f.step(5);
    EXPECT_EQ(f.count("ball/collision"), 1);  // began; ended finds the mark set
    // A second ball bounces just the same but sends nothing, so the mark belongs to the block and
    // not to the ball.
    auto again = f.ball();
    again->place(160, 300, 0, -250);
    ASSERT_TRUE(f.stepUntil([&] { return again->velocity().y > 0; }, 30));
    f.step(5);
    EXPECT_EQ(f.count("ball/collision"), 1);
    brick->place(160, 200);  // a new life clears the mark
    EXPECT_FALSE(brick->touched);
}

}  // namespace
}  // namespace iq
