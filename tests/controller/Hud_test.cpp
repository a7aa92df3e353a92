// The HUD: the round timer counted in runs of the play group while a ball is in play, the
// round-time and explanation events, the heartbeat at three lives or fewer, the lives
// number, and the pause button with its touch area.
#include "controller/Hud.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "controller/PlayFixture.hpp"
#include "framework/display/Display.hpp"
#include "platform/Group.hpp"
#include "platform/Input.hpp"
#include "platform/Mask.hpp"
#include "view/HudView.hpp"

namespace iq {
namespace {

// Drives a real Hud inside PlayFixture's app by sending game and tutorial events, stepping frames
// and queuing touches, then reads the result from the Hud's accessors and from counts of the
// events it sent. Order matters: the timer counts only after a ball launch, and the pause button
// hears taps only after startRound has let the bar slide in. Each test builds its own rig, so
// counters, lives and loop speed do not carry over. Lives live in the inventory, and the Hud
// follows them there.
struct HudRig : testing::PlayFixture {
    // The round goes into the inventory before the Hud is built, because the Hud's round length
    // depends on it: round 8 of episode 0 gives 1800 frames.
    explicit HudRig(int episode = 2, int round = 1) {
        inventory().add("round", round, true);
        hud = std::make_shared<Hud>(*app, episode);
    }
    // The round start slides the bar in; it listens once the slide has ended.
    void startRound() {
        send(GAME.startRound);
        stepMs(1200);
    }
    // Steps one frame per phase, so a Began and an Ended sent through here arrive in separate
    // frames.
    void touch(platform::TouchPhase p, double x, double y) {
        engine->input().queueTouch(p, x, y);
        step();
    }
    // Measures the touch area, not the button's picture. Tests take this point before the round
    // start and tap it afterwards, so they rely on the area covering the same spot before and
    // after the slide.
    platform::Point areaCentre() {
        const platform::Rect r = hud->pauseArea()->contentBounds();
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    std::shared_ptr<Hud> hud;
};

TEST(HudTest, TheRoundTimeIsUpOnCountedFrameNMinusOneAndAgainAfterEveryLaunch) {
    HudRig r(0, 8);  // a round of 60 s
    const int n = r.hud->roundLength();
    // 60 s at 30 frames a second.
    EXPECT_EQ(n, 1800);
    r.send(GAME.ballLaunch);
    // 1798 counted frames leave 2. The next one is number 1799, or n - 1, and the event goes out
    // there with one frame still on the count.
    r.step(n - 2);
    EXPECT_EQ(r.count(GAME.roundTime), 0);
    EXPECT_EQ(r.hud->framesLeft(), 2);
    r.step();
    EXPECT_EQ(r.count(GAME.roundTime), 1);
    EXPECT_EQ(r.count(INFO.hud), 1) << "the explanation is asked for while hudShown is false";
    EXPECT_FALSE(r.hud->timerRunning());
    // The bar starts one full width to the left and moves right by barStep on each counted frame,
    // so its place follows from the n - 1 frames counted.
    EXPECT_NEAR(r.hud->barPosition(), -HudView::PROGRESS_WIDTH + (n - 1) * r.hud->barStep(), 1e-6);
    EXPECT_LE(r.hud->barPosition(), -Hud::MARGIN);
    // The timer has stopped itself, so further frames must not send the event again.
    r.step(30);
    EXPECT_EQ(r.count(GAME.roundTime), 1);

    // With the flag set, the second time-up must send the round-time event but not ask for the
    // explanation again.
    r.app->data().set("hudShown", Value(true));
    r.send(GAME.loseLife);
    r.send(GAME.ballLaunch);
    r.step();
    EXPECT_EQ(r.count(GAME.roundTime), 2) << "a later launch sends it on its first counted frame";
    EXPECT_EQ(r.count(INFO.hud), 1);
}

TEST(HudTest, TheRoundTimeStandsStillOutOfPlayAndRunsAtHalfSpeedInSlowMotion) {
    HudRig r;
    const int n = r.hud->roundLength();
    r.step(20);
    EXPECT_EQ(r.hud->framesLeft(), n) << "nothing counts before the first launch";
    r.send(GAME.ballLaunch);
    r.step(10);
    EXPECT_EQ(r.hud->framesLeft(), n - 10);
    r.app->data().set("paused", Value(true));
    r.step(10);
    EXPECT_EQ(r.hud->framesLeft(), n - 10) << "paused play holds the timer";
    r.app->data().set("paused", Value(false));
    r.app->loop().timescale("game", 0.5);
    // At half speed 20 frames make 10 runs of the group: n - 10 becomes n - 20.
    r.step(20);
    EXPECT_EQ(r.hud->framesLeft(), n - 20);
    // Full speed is restored first, so that the unchanged count below can only come from the lost
    // ball.
    r.app->loop().timescale("game", 1);
    r.send(GAME.loseLife);
    r.step(10);
    EXPECT_EQ(r.hud->framesLeft(), n - 20) << "a lost ball stops the timer until the next launch";
}

TEST(HudTest, ShortOfLivesTheHeartBeatsAndTheNumberFollowsTheCounter) {
    HudRig r;
    r.startRound();
    ASSERT_TRUE(r.hud->listening());
    // Taken after the slide-in as the heart's resting scale. The pulse is measured against it, and
    // the heart must come back to it.
    const double xs = r.hud->heart()->xScale;
    // With true as the last argument the amount replaces the count, so the number reads 3. The
    // loseLife event that follows does not lower the count; it makes the Hud look at it.
    r.inventory().add("lives", 3, true);
    r.send(GAME.loseLife);
    EXPECT_TRUE(r.hud->heartbeatOn());
    EXPECT_EQ(r.hud->lives()->white->text(), "3");
    r.step(10);
    EXPECT_LT(r.hud->heart()->xScale, xs) << "the heart pulses down towards 70 %";
    EXPECT_GE(r.hud->heart()->xScale, 0.7 * xs - 1e-9);

    r.inventory().addLife();  // 4 lives: the beat stops, the heart returns, the number swells
    EXPECT_FALSE(r.hud->heartbeatOn());
    EXPECT_EQ(r.hud->lives()->white->text(), "4");
    EXPECT_EQ(r.hud->lives()->shadow->text(), "4");
    // Caught in mid-swell; the 500 ms after it let the number settle back to scale 1.
    r.stepMs(150);
    EXPECT_GT(r.hud->lives()->xScale, 1.05);
    r.stepMs(500);
    EXPECT_NEAR(r.hud->lives()->xScale, 1, 1e-9);
    EXPECT_NEAR(r.hud->heart()->xScale, xs, 1e-9);

    // No game event is sent here: the number reacts to the change in the inventory itself.
    r.inventory().loseLife();
    r.stepMs(150);
    EXPECT_LT(r.hud->lives()->xScale, 0.95) << "a lost life shrinks the number";
    r.inventory().add("lives", 2, true);
    r.hud->reset();
    EXPECT_TRUE(r.hud->heartbeatOn()) << "a reset with three lives or fewer beats too";
}

TEST(HudTest, ThePauseButtonPausesOnATapThatEndsOnIt) {
    HudRig r;
    const platform::Point p = r.areaCentre();
    r.touch(platform::TouchPhase::Began, p.x, p.y);
    r.touch(platform::TouchPhase::Ended, p.x, p.y);
    EXPECT_EQ(r.count(GAME.pause), 0) << "deaf until the slide-in of the round start";
    r.startRound();
    r.touch(platform::TouchPhase::Began, p.x, p.y);
    // A point well away from the area, so the touch begins on the button but ends off it.
    r.touch(platform::TouchPhase::Ended, 160, 300);
    EXPECT_EQ(r.count(GAME.pause), 0) << "a tap that ends elsewhere does not pause";
    r.touch(platform::TouchPhase::Began, p.x - 8, p.y + 4);  // the area is larger than the button
    r.touch(platform::TouchPhase::Ended, p.x - 8, p.y + 4);
    EXPECT_EQ(r.count(GAME.pause), 1);
    EXPECT_FALSE(r.hud->listening());
    r.stepMs(400);
    EXPECT_NEAR(r.hud->group()->alpha, 0, 1e-9) << "the HUD fades out at a pause";
    r.send(GAME.resume);
    // Covers the 100 ms delay after a resume and the fade-in that follows it.
    r.stepMs(300);
    EXPECT_NEAR(r.hud->group()->alpha, 1, 1e-9);
    EXPECT_TRUE(r.hud->listening());
}

TEST(HudTest, InTheFirstRoundOfEpisodeOneTheButtonWaitsForTheTutorial) {
    HudRig r(1, 1);
    // The slide-in alone is not enough in this round: the area has no touch listeners until the
    // tutorial's end event.
    r.startRound();
    EXPECT_EQ(r.hud->pauseArea()->hasTouchListeners(), false);
    const platform::Point p = r.areaCentre();
    r.touch(platform::TouchPhase::Began, p.x, p.y);
    r.touch(platform::TouchPhase::Ended, p.x, p.y);
    EXPECT_EQ(r.count(GAME.pause), 0);
    r.send(TUTORIAL.ended);
    r.stepMs(600);
    r.touch(platform::TouchPhase::Began, p.x, p.y);
    r.touch(platform::TouchPhase::Ended, p.x, p.y);
    EXPECT_EQ(r.count(GAME.pause), 1);
}

TEST(HudTest, TheBarsMaskAndTheShineFitTheBarOnEveryScreen) {
    struct Case {
        int width, height;
    };
    // Pixel densities from one to four device pixels a point, and a screen wider than the
    // 360-point shine.
    for (const Case& c : {Case{320, 480}, Case{640, 960}, Case{1280, 1920}, Case{1000, 1000}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        testing::PlayFixture f({.width = c.width, .height = c.height});
        auto hud = std::make_shared<Hud>(*f.app, 2);
        const ScreenMetrics& m = Display::of(*f.app).metrics();
        platform::DisplayPtr masked, shine;
        // The masked bar and the shine are found by walking the group: the bar is the child with a
        // mask, the shine a part named "highlight" one level further down.
        for (const auto& child : hud->group()->children()) {
            if (child->mask) masked = child;
            if (auto g = std::dynamic_pointer_cast<platform::Group>(child))
                for (const auto& part : g->children())
                    if (part->name == "highlight") shine = part;
        }
        ASSERT_TRUE(masked);
        // The mask's 16 rows stand for the 32-point bar whatever the density.
        EXPECT_DOUBLE_EQ(masked->maskScaleY, 2);
        EXPECT_NEAR(masked->mask->width() * masked->maskScaleX, HudView::PROGRESS_WIDTH, 1e-9);
        ASSERT_TRUE(shine);
        // The shine keeps its own width on narrow screens and stretches to the screen on wider
        // ones: a 320-point screen still gets 360.
        EXPECT_NEAR(shine->contentBounds().w, std::max(m.screenWidth, HudView::HIGHLIGHT_WIDTH),
                    0.5);
        hud->clean();
    }
}

TEST(HudTest, CleanTakesEverythingAwayAndLateTimersFindNothing) {
    HudRig r;
    r.send(GAME.ballLaunch);
    // Two lives make the following loseLife start the heartbeat, so the clean has a running
    // animation to take away.
    r.inventory().add("lives", 2, true);
    r.send(GAME.loseLife);
    // Holding the group keeps it alive past the clean, so that its removal can be checked.
    auto group = r.hud->group();
    r.send(GAME.resume);  // its 100 ms delay ends after the clean
    r.hud->clean();
    EXPECT_TRUE(group->removed());
    EXPECT_EQ(r.app->loop().size("game"), 0u);
    // Runs past the pending resume delay, whose callback must cope with a HUD that is gone.
    r.stepMs(300);
    // A launch after the clean must not put the timer back into the loop.
    r.send(GAME.ballLaunch);
    r.step(2);
    EXPECT_EQ(r.app->loop().size("game"), 0u);
    EXPECT_EQ(HudView::make(*r.app, "nothing"), nullptr);
}

}  // namespace
}  // namespace iq
