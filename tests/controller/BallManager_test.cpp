// The ball manager driven as the round controller drives it: set-up, aim and launch with the
// hints and the guide, multi-ball and super-ball, power-up kinds and fever, slow-motion
// ghosts, lives lost with the last ball, pause and resume, and the first round's lesson.
#include "controller/BallManager.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "PlayField.hpp"
#include "controller/Lines.hpp"
#include "framework/core/Math.hpp"

namespace iq {
namespace {

using platform::TouchPhase;
using testing::FieldOptions;
using testing::PlayField;

// Drives the manager through the field's app. The constructor calls init with the field's group,
// so a ball is already waiting before the first step, and the destructor body cleans the manager
// while the PlayField base, and with it the app, still exists.
struct Round : PlayField {
    explicit Round(FieldOptions o = {}) : PlayField(o) { manager().init(group); }
    ~Round() { manager().clean(); }
    BallManager& manager() { return BallManager::of(*app); }
    // Gives null on an empty list instead of calling front() on it. Tests also use the returned
    // pointer to hold on to a ball after the manager has dropped it from its list.
    BallPtr first() { return manager().balls().empty() ? nullptr : manager().balls().front(); }
    // Set-up (500 ms) and arming (100 ms) over.
    void ready() { step(19); }
    // Steps after each phase, so the press is handled before the release arrives. A launch
    // therefore costs two frames, and a call while the manager is not aiming launches nothing.
    void launchAt(double x, double y) {
        touch(TouchPhase::Began, x, y);
        step();
        touch(TouchPhase::Ended, x, y);
        step();
    }
    // Sends the power-up as an event on the app's manager, without a step: the tests read balls
    // and countdown right after it, so the handler has to finish inside the dispatch. Without a
    // target, multiBall still finds a ball to multiply.
    void powerup(const std::string& type, Value target = {}) {
        app->manager().dispatchEvent(AppEvent(POWERUP).with("type", type).with("target", target));
    }
    // Walks over a copy, since each death takes a ball out of the manager's list and would upset a
    // loop over the list itself. The copy also spares the next ball, which can join the list
    // during the last death.
    void killAll() {
        for (const auto& b : std::vector(manager().balls()))
            app->manager().dispatchEvent(AppEvent(BALL.die).with("target", Value(b)));
    }
};

TEST(BallManagerTest, SetUpAimHintsAndLaunch) {
    Round r;
    ASSERT_EQ(r.manager().balls().size(), 1u);
    const platform::Point at = Ball::launchPoint(*r.app);
    EXPECT_NEAR(r.first()->x, at.x, 1e-9);
    EXPECT_NEAR(r.first()->y, at.y, 1e-9);
    // At 30 frames a second 15 frames are the 500 ms of set-up, so the ball is grown but not yet
    // armed. The 4 frames that follow bring the total to the 19 of ready().
    r.step(15);
    EXPECT_FALSE(r.manager().aiming());
    r.step(4);
    EXPECT_EQ(r.count("ball/readyToLaunch"), 1);
    EXPECT_TRUE(r.manager().aiming());
    ASSERT_TRUE(r.manager().guide());
    // Straight up is -90 because y grows downwards on the screen.
    EXPECT_EQ(r.manager().guide()->rotation, -90);
    EXPECT_FALSE(r.manager().hint());
    r.step(150);  // 5000 ms
    EXPECT_EQ(r.manager().hintKey(), "Touch to Aim");
    r.touch(TouchPhase::Began, 100, 200);
    r.step();
    EXPECT_FALSE(r.manager().hint());  // fading out
    r.touch(TouchPhase::Moved, 60, 200);
    // 90 frames are 3 seconds with the finger held down, by which time the second hint has taken
    // the place of the first.
    r.step(90);
    EXPECT_EQ(r.manager().hintKey(), "Release to Launch");
    // The guide turns about (160, 422.4), as 0.12 * 480 = 57.6, and follows the moved touch at x
    // 60, not the point first pressed at x 100.
    EXPECT_EQ(r.manager().guide()->rotation, angle(160, 480 - 0.12 * 480, 60, 200));
    // Released below the clamp line: launched towards the same x on it.
    r.touch(TouchPhase::Ended, 60, 470);
    r.step();
    EXPECT_EQ(r.count("game/ballLaunch"), 1);
    EXPECT_TRUE(r.manager().launched());
    EXPECT_FALSE(r.manager().aiming());
    EXPECT_FALSE(r.manager().guide());
    const platform::Point v = r.first()->velocity();
    // The aim is measured to the clamp line, not to the release at y 470. Upward angles are
    // negative here, so abs gives the usual 0 to 180 degrees, and the minus on v.y below turns the
    // measured velocity the same way. The half degree of tolerance covers the rounding of the aim
    // to whole degrees.
    const int a = std::abs(angle(at.x, at.y, 60, r.manager().clampLine()));
    EXPECT_NEAR(std::atan2(-v.y, v.x) * 180 / std::numbers::pi, a, 0.5);
    // More touches launch nothing.
    r.launchAt(200, 100);
    EXPECT_EQ(r.count("game/ballLaunch"), 1);
}

TEST(BallManagerTest, MultiAndSuperBallAddBallsWithDistinctSpeeds) {
    struct Case {
        const char* type;
        std::size_t added;
    };
    for (const Case c : {Case{"multiBall", 2}, Case{"superBall", 5}}) {
        SCOPED_TRACE(c.type);
        // Without walls nothing bounces the balls, so the speeds read below are the ones the
        // power-up gave.
        Round r({.walls = false});
        r.ready();
        r.launchAt(160, 100);
        r.step(5);
        auto source = r.first();
        r.powerup(c.type, Value(source));
        ASSERT_EQ(r.manager().balls().size(), 1 + c.added);
        // Starts with the source's own sideways speed, so the added balls must differ from it as
        // well as from one another. The launch was straight up, which makes this about 0 and asks
        // at least 10 of the first added ball.
        std::vector<double> xs = {std::abs(source->velocity().x)};
        for (std::size_t i = 1; i < r.manager().balls().size(); ++i) {
            const auto& b = r.manager().balls()[i];
            EXPECT_EQ(b->kind().name, "ball");
            EXPECT_NEAR(b->x, source->x, 1e-9);
            const platform::Point v = b->velocity();
            EXPECT_LE(std::abs(v.x), 230);
            EXPECT_LE(std::abs(v.y), 230);
            // The sideways speed is chosen as a whole number of pixels per second. The small
            // tolerance allows for the conversion to Box2D's float metres and back.
            EXPECT_NEAR(v.x, std::round(v.x), 1e-3);
            // Compares absolute values, so 50 and -50 count as the same speed and would fail.
            for (double t : xs) EXPECT_GE(std::abs(std::abs(v.x) - t), 10);
            xs.push_back(std::abs(v.x));
            // Added balls are regulated from the start, unlike a launched ball, which keeps its
            // launch speed until its first contact.
            EXPECT_TRUE(b->regulating());
        }
    }
    // After clean() there is no ball to copy, and the power-up must leave the list empty. The
    // destructor cleans this manager a second time, so a repeated clean() has to be harmless.
    Round empty;
    empty.manager().clean();
    empty.powerup("multiBall");
    EXPECT_TRUE(empty.manager().balls().empty());
}

TEST(BallManagerTest, PowerupKindsSwapEveryBallForTheirCountdown) {
    Round r({.walls = false});
    r.ready();
    r.launchAt(160, 100);
    r.powerup("multiBall");
    r.powerup("strongBall");
    // One swap is announced for the whole set, although three balls changed.
    EXPECT_EQ(r.count("ball/swap"), 1);
    ASSERT_EQ(r.manager().balls().size(), 3u);
    for (const auto& b : r.manager().balls()) EXPECT_EQ(b->name, "strongBall");
    // The countdown is in frames: 450 are 15 seconds, and the 300 of the acid ball are 10.
    EXPECT_EQ(r.manager().countdown(), 450);
    // Runs the countdown down to 350, so that the return to 450 below can be told from one that
    // simply went on.
    r.step(100);
    r.powerup("strongBall");  // the same kind again: only the countdown starts over
    EXPECT_EQ(r.count("ball/swap"), 1);
    EXPECT_EQ(r.manager().countdown(), 450);
    r.powerup("acidBall");
    EXPECT_EQ(r.count("ball/swap"), 2);
    EXPECT_EQ(r.manager().countdown(), 300);
    r.powerup("multiBall");  // added balls take the kind
    EXPECT_EQ(r.manager().balls().back()->name, "acidBall");
    // Leaves one frame of the acid ball's 300. Adding two balls in between, for five in all, did
    // not start the countdown over.
    r.step(299);
    // The plain picture fades in over the kind's as a warning that the kind is about to end. With
    // one frame left it has had 49 steps of 0.0166, which makes 0.8134 for the ball furthest on.
    double most = 0;
    for (const auto& b : r.manager().balls()) most = std::max(most, b->normalBall()->alpha);
    EXPECT_NEAR(most, 49 * 0.0166, 1e-9);
    r.step(1);
    EXPECT_EQ(r.count("powerup/ended"), 1);
    EXPECT_EQ(r.manager().balls().size(), 5u);
    for (const auto& b : r.manager().balls()) EXPECT_EQ(b->name, "ball");
    EXPECT_FALSE(r.manager().counting());
    // In fever a ball power-up does nothing, and fever makes fire balls for 300 frames.
    r.app->data().set("fever", true);
    r.powerup("bombBall");
    EXPECT_EQ(r.manager().balls().front()->name, "ball");
    r.app->manager().dispatchEvent(BALL.fever);
    for (const auto& b : r.manager().balls()) EXPECT_EQ(b->name, "fireBall");
    r.step(300);
    // The count is for the whole test: one end for the acid ball and one for the fever.
    EXPECT_EQ(r.count("powerup/ended"), 2);
    for (const auto& b : r.manager().balls()) EXPECT_EQ(b->name, "ball");
}

TEST(BallManagerTest, TheLastBallLostCostsALifeAndSetsUpTheNext) {
    Round r({.lives = 2});
    r.ready();
    r.launchAt(160, 100);
    r.powerup("multiBall");
    // Kept so that the same ball can be reported dead a second time, after it has left the list.
    auto gone = r.first();
    r.app->manager().dispatchEvent(AppEvent(BALL.die).with("target", Value(gone)));
    EXPECT_TRUE(gone->cleaned());
    EXPECT_EQ(r.manager().balls().size(), 2u);
    EXPECT_EQ(r.count("game/loseLife"), 0);
    // A ball no longer in the list changes nothing.
    r.app->manager().dispatchEvent(AppEvent(BALL.die).with("target", Value(gone)));
    EXPECT_EQ(r.manager().balls().size(), 2u);
    // Two balls are left, and only the second death costs the life. The next ball is in the list
    // as soon as the event returns, but it has to go through the whole set-up and arming before it
    // can be aimed.
    r.killAll();
    EXPECT_EQ(r.count("game/loseLife"), 1);
    EXPECT_EQ(r.app->inventory().getLives(), 1);
    ASSERT_EQ(r.manager().balls().size(), 1u);
    EXPECT_FALSE(r.manager().launched());
    r.ready();
    EXPECT_TRUE(r.manager().aiming());
    // Lost while paused: the next ball comes at resume.
    r.launchAt(160, 100);
    r.manager().pause();
    r.killAll();
    EXPECT_EQ(r.app->inventory().getLives(), 0);
    EXPECT_TRUE(r.manager().balls().empty());  // no life left: nothing is set up
    // With no life left there is no ball to owe, so nothing may wait for a resume. The field with
    // three lives below shows the other outcome.
    EXPECT_FALSE(r.manager().resetPending());

    Round p({.lives = 3});
    p.ready();
    p.launchAt(160, 100);
    p.manager().pause();
    p.killAll();
    // The loss leaves two lives, so a ball is due. It is only noted while paused, and resume() has
    // to create it at once, without a step.
    EXPECT_TRUE(p.manager().resetPending());
    EXPECT_TRUE(p.manager().balls().empty());
    p.manager().resume();
    EXPECT_EQ(p.manager().balls().size(), 1u);
}

// A kind (or fever's fire) whose last ball is lost ends there: `powerup`/`ended` once, before
// the life goes, and no countdown runs on to swap or announce again later.
TEST(BallManagerTest, TheLastBallLostEndsItsKindOnce) {
    struct Case {
        const char* kind;  // "" plain balls, "fever" fire balls
        int lives;         // 1: the loss ends the game
        bool paused;
        int ended;
    };
    for (const Case c : {Case{"strongBall", 3, false, 1}, Case{"acidBall", 1, false, 1},
                         Case{"fever", 3, true, 1}, Case{"", 3, false, 0}}) {
        SCOPED_TRACE(std::string(c.kind) + " lives " + std::to_string(c.lives));
        Round r({.lives = c.lives, .walls = false});
        r.ready();
        r.launchAt(160, 100);
        r.powerup("multiBall");
        if (c.kind == std::string("fever"))
            r.app->manager().dispatchEvent(BALL.fever);
        else if (*c.kind)
            r.powerup(c.kind);
        r.step(10);
        // Taken after the kind has come in, so that the check at the end shows whether the loss
        // itself or the frames after it caused another swap.
        const int swaps = r.count("ball/swap");
        // One ball of three lost: the others keep the kind and its countdown.
        r.app->manager().dispatchEvent(AppEvent(BALL.die).with("target", Value(r.first())));
        EXPECT_EQ(r.manager().counting(), *c.kind != 0);
        EXPECT_EQ(r.count("powerup/ended"), 0);
        if (c.paused) r.manager().pause();
        r.killAll();
        EXPECT_EQ(r.count("powerup/ended"), c.ended);
        EXPECT_FALSE(r.manager().counting());
        EXPECT_FALSE(r.manager().currentKind());
        if (c.ended) {
            // Gives the index of the first event of that name, or the length of the list if there
            // is none, so that two events can be put in order.
            const auto at = [&](const char* what) {
                return std::find(r.events.begin(), r.events.end(), what) - r.events.begin();
            };
            EXPECT_LT(at("powerup/ended"), at("game/loseLife"));
        }
        if (c.paused) r.manager().resume();
        // The longest countdown used here is strongBall's 450 frames; the acid and fire balls have
        // 300. A countdown left running would announce its end within these 500.
        r.step(500);  // longer than any kind lasts
        EXPECT_EQ(r.count("powerup/ended"), c.ended);
        EXPECT_EQ(r.count("ball/swap"), swaps);
        // With three lives one plain ball stands ready and unlaunched through all these frames.
        // With one life the list stays empty.
        EXPECT_EQ(r.manager().balls().size(), c.lives > 1 ? 1u : 0u);
        for (const auto& b : r.manager().balls()) EXPECT_EQ(b->name, "ball");
    }
}

TEST(BallManagerTest, PauseAndResumeBeforeTheLaunchRearmTheAim) {
    Round r;
    r.ready();
    auto firstGuide = r.manager().guide();
    r.manager().pause();
    r.app->manager().dispatchEvent(GAME.pause);
    EXPECT_FALSE(r.manager().aiming());
    EXPECT_TRUE(firstGuide->dismissed());
    // Longer than the 150 frames the first hint waits, so a hint timer that ran on through the
    // pause would show up here.
    r.step(200);
    EXPECT_FALSE(r.manager().hint());
    r.launchAt(160, 100);
    EXPECT_EQ(r.count("game/ballLaunch"), 0);
    r.manager().resume();
    EXPECT_TRUE(r.manager().aiming());
    ASSERT_TRUE(r.manager().guide());
    // Resuming builds a new guide; the dismissed one is not brought back.
    EXPECT_NE(r.manager().guide(), firstGuide);
    // The 5000 ms wait for the hint starts over at the resume. 148 frames fall just short of its
    // 150, and the 3 that follow pass it.
    r.step(148);
    EXPECT_FALSE(r.manager().hint());
    r.step(3);
    EXPECT_EQ(r.manager().hintKey(), "Touch to Aim");
}

TEST(BallManagerTest, SlowMotionLeavesAGhostEverySecondRun) {
    Round r({.walls = false});
    r.ready();
    r.launchAt(160, 100);
    // Ghosts go into the same group as the balls, so the number of children before the power-up is
    // the base for counting them.
    const int before = r.group->numChildren();
    r.powerup("slowmo");
    EXPECT_TRUE(r.app->data().get("slowmo").asBool());
    // Four frames give two ghosts, one for every second frame.
    r.step(4);
    EXPECT_EQ(r.group->numChildren(), before + 2);
    EXPECT_EQ(r.group->child(1)->alpha < 0.2 + 1e-9, true);
    // Slow motion is ended by clearing the flag in the app's data, not by an event. The next run
    // notices it, stops the ghosts and drops the ball's cache, while ghosts already left fade out
    // by themselves within the 60 frames below.
    r.app->data().set("slowmo", false);
    r.step();
    EXPECT_FALSE(r.manager().ghostsRunning());
    EXPECT_FALSE(r.first()->cache);
    r.step(60);
    EXPECT_EQ(r.group->numChildren(), before);
}

TEST(BallManagerTest, RemoveStopsTheBallsAndShrinksThemOut) {
    Round r({.walls = false});
    r.ready();
    r.launchAt(160, 100);
    r.powerup("superBall");
    EXPECT_TRUE(r.manager().up());
    r.manager().stop();
    for (const auto& b : r.manager().balls()) {
        EXPECT_EQ(b->velocity().x, 0);
        EXPECT_EQ(b->velocity().y, 0);
    }
    EXPECT_FALSE(r.manager().up());
    r.manager().remove();
    r.step();
    // A copy that keeps the balls reachable once the manager has emptied its list, so that their
    // cleaning can still be checked.
    auto kept = r.manager().balls();
    r.step(15);
    EXPECT_TRUE(r.manager().balls().empty());
    r.step(10);
    for (const auto& b : kept) EXPECT_TRUE(b->cleaned());
    r.powerup("multiBall");  // no longer listening
    EXPECT_TRUE(r.manager().balls().empty());
}

TEST(BallManagerTest, TheFirstRoundTeachesDrawingALine) {
    Round r({.episode = 1, .round = 1});
    r.ready();
    EXPECT_FALSE(r.manager().aiming());  // readiness is not the cue in this round
    // With the 19 frames of ready() this makes 76, one more than the 75 that 2500 ms take.
    r.step(57);                          // 2500 ms after the set-up
    EXPECT_TRUE(r.manager().aiming());
    EXPECT_EQ(r.manager().hintKey(), "Touch to Aim");
    r.touch(TouchPhase::Began, 160, 100);
    // 400 ms are 12 frames, so 14 are enough for the second hint. It comes much sooner than in the
    // other rounds.
    r.step(14);
    EXPECT_EQ(r.manager().hintKey(), "Release to Launch");  // 400 ms
    r.touch(TouchPhase::Ended, 160, 100);
    r.step();
    // The first dead block is the cue for the lesson. The second one sent further down must not
    // start it again.
    r.app->manager().dispatchEvent(BLOCK.dead);
    EXPECT_EQ(r.count("tutorial/draw"), 1);
    // Five dashes from below the ball's left up to the right, and the finger at their start.
    platform::GroupPtr dashes;
    // The dashes hang on the stage root and not in the round's group, so they are looked up there
    // by name.
    for (const auto& c : r.engine->stage().root()->children())
        if (c->name == "tutorialDashes") dashes = std::dynamic_pointer_cast<platform::Group>(c);
    ASSERT_TRUE(dashes);
    EXPECT_EQ(dashes->numChildren(), 5);
    EXPECT_EQ(dashes->rotation, -16);
    // For a ball at x 160 this is 110, within the limits of 35 and 210, and the dashes start at
    // 85. The clamp keeps them on the screen when the ball is near a side.
    const double x1 = std::clamp(r.first()->x - 50, 35.0, 320 - 110.0);
    EXPECT_NEAR(dashes->x, x1 - 25, 1e-9);
    EXPECT_NEAR(dashes->y, 240 + 65, 1e-9);
    EXPECT_FALSE(r.engine->physics().world().isRunning());
    EXPECT_TRUE(r.app->data().get("paused").asBool());
    r.app->manager().dispatchEvent(BLOCK.dead);
    EXPECT_EQ(r.count("tutorial/draw"), 1);
    // Strokes become lines only while Lines is running. The finished line is what ends the lesson
    // and sets both the physics and the paused flag going again.
    Lines::of(*r.app).start();
    r.stroke({{60, 300}, {160, 270}});
    EXPECT_EQ(r.count("tutorial/ended"), 1);
    EXPECT_TRUE(r.engine->physics().world().isRunning());
    EXPECT_FALSE(r.app->data().get("paused").asBool());
    // Lines was started by the test itself, and Round's destructor cleans only the ball manager.
    Lines::of(*r.app).clean();
}

TEST(BallManagerTest, AfterAPenaltyRestartBallsNoLongerDieOrSound) {
    Round r;
    r.ready();
    r.launchAt(160, 100);
    r.app->manager().dispatchEvent(GAME.restartRound);
    auto b = r.first();
    b->y = 470;  // the ball in play heads for the sensor
    b->body()->setLinearVelocity(0, 300);
    // One second at this speed takes the ball far past the sensor. The last check, y beyond 520,
    // proves that it really went through, so the missing events do not come from a ball that
    // stopped short.
    r.step(30);
    EXPECT_EQ(r.count("ball/die"), 0);
    EXPECT_EQ(r.count("game/loseLife"), 0);
    EXPECT_GT(b->y, 520);
}

}  // namespace
}  // namespace iq
