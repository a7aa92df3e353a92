// The idle animations of the monster pictures: what each kind does frame by frame in the
// loop a caller runs, and what stays still.
#include "view/MonstersAnimation.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "../view/ViewFixture.hpp"
#include "framework/display/TextObject.hpp"
#include "framework/util/Loop.hpp"
#include "platform/Stage.hpp"

namespace iq {
namespace {

using testing::ViewFixture;

// Loop group the helper registers in; tests name it again to remove a loop or count what is left.
constexpr const char* GROUP = "idleTest";

// Plays the part of the caller: makes the picture, puts it on the stage, adds its idle animation
// and registers the loop, since these tests advance the animation through the app's loop. It holds
// the fixture by reference, so the fixture must be declared first and outlive it.
struct Idle {
    explicit Idle(ViewFixture& f, const std::string& kind) : f(f) {
        view = f.blocks().make(kind);
        view->x = 100;
        view->y = 120;
        f.engine->stage().root()->insert(view);
        idle = MonstersAnimation::add(*f.app, view, kind);
        f.app->loop().add(idle->loop, GROUP);
    }
    void frames(int n) { f.step(n); }
    // Finds the sleeper's letters by type among the picture's direct children, which are numbered
    // from 1. The returned pointers share ownership, so a letter can still be examined after it
    // has left the picture.
    std::vector<TextObjectPtr> letters() const {
        std::vector<TextObjectPtr> out;
        for (int i = 1; i <= view->numChildren(); ++i)
            if (auto t = std::dynamic_pointer_cast<TextObject>(view->child(i))) out.push_back(t);
        return out;
    }
    ViewFixture& f;
    PicturePtr view;
    MonsterIdlePtr idle;
};

// The first frame drops alpha to 0.93; at 0.01 a frame, 0.05 is 88 frames further on, which fits
// the expected index of 89 give or take 2.
TEST(MonstersAnimation, TheGhostFadesDownToAboutAFifthOfAPercentAndBack) {
    ViewFixture f;
    Idle g(f, "Ghost");
    EXPECT_DOUBLE_EQ(g.view->alpha, 1);
    std::vector<double> alphas;
    for (int i = 0; i < 200; ++i) {
        g.frames(1);
        alphas.push_back(g.view->alpha);
    }
    EXPECT_NEAR(alphas[0], 0.93, 1e-9);  // starts downwards from 1
    const auto low = std::min_element(alphas.begin(), alphas.end());
    EXPECT_NEAR(*low, 0.05, 0.011);
    EXPECT_NEAR(low - alphas.begin(), 89, 2);  // about 90 frames down
    for (auto it = alphas.begin() + 1; it != alphas.end(); ++it) {
        EXPECT_GT(*it, 0.04);
        EXPECT_LT(*it, 0.96);
        // The tolerance admits any change from 0 to 0.021, so a frame that stands still at the
        // turn passes but a jump does not.
        EXPECT_NEAR(std::abs(*it - *(it - 1)), 0.01, 0.011);
    }
    // Both samples lie after the low point, near index 89, and well before the fade could reach
    // the top again.
    EXPECT_GT(alphas[120], alphas[100]);  // brightening again
}

// At 30 frames a second a letter's 3000 ms are 90 frames. The first is made at frame 35 and the
// second at 70, so they must be gone by frames 125 and 160.
TEST(MonstersAnimation, TheSleeperSendsALetterEvery35FramesAndEachIsGoneAfterThreeSeconds) {
    ViewFixture f;
    Idle s(f, "Sleeper");
    s.frames(34);
    EXPECT_TRUE(s.letters().empty());
    s.frames(1);
    ASSERT_EQ(s.letters().size(), 1u);
    auto first = s.letters().front();
    const double x0 = first->x, y0 = first->y;
    EXPECT_EQ(first->text(), "z");
    s.frames(35);
    EXPECT_EQ(s.letters().size(), 2u);
    // Halfway through its life: moved left and up, half faded.
    s.frames(10);
    // Frame 80 is 45 frames into the first letter's 90, so half of its whole drift of 25 left and
    // 20 up is expected: 12.5 and 10.
    EXPECT_NEAR(first->x, x0 - 25 * 45.0 / 90, 1.0);
    EXPECT_NEAR(first->y, y0 - 20 * 45.0 / 90, 1.0);
    EXPECT_NEAR(first->alpha, 0.5, 0.05);
    // The loop stops: the letters already made still go 3000 ms after they were made.
    f.app->loop().remove(s.idle->loop, GROUP);
    // Frames 81 to 125 complete the first letter's life; the second has 35 left. With the loop
    // removed, no third letter may appear at frame 105.
    s.frames(45);
    EXPECT_TRUE(first->removed());
    EXPECT_EQ(s.letters().size(), 1u);
    s.frames(35);
    EXPECT_TRUE(s.letters().empty());
}

TEST(MonstersAnimation, TheRobotsShockIsHiddenAgainAsSoonAsItReachesFrameNine) {
    ViewFixture f;
    Idle r(f, "Robot");
    auto overlay = r.idle->overlay();
    ASSERT_TRUE(overlay);
    EXPECT_FALSE(overlay->isVisible);
    // Child numbers start at 1, so an index equal to the child count means the overlay is drawn in
    // front of everything else.
    EXPECT_EQ(r.view->indexOf(overlay.get()), r.view->numChildren());
    // The overlay's own origin must land at (20, 20), the middle of a block 40 wide.
    const platform::Point c = overlay->localTransform().apply(0, 0);
    EXPECT_DOUBLE_EQ(c.x, 20);
    EXPECT_DOUBLE_EQ(c.y, 20);
    auto electric = overlay->clip("electric");
    ASSERT_GE(electric->frameCount(), MonstersAnimation::ROBOT_SHOCK_LAST_FRAME);
    // shownPastEnd counts visible frames in a row at or past the last shock frame. It is not
    // cleared while the overlay is hidden, but by the first visible frame below that limit.
    int shown = 0, robotRuns = 0, shownPastEnd = 0;
    auto clip = r.view->clip("clip");
    bool wasPlaying = false;
    for (int i = 0; i < 400; ++i) {
        r.frames(1);
        if (overlay->isVisible) {
            ++shown;
            // The loop sees frame 9 on the frame after the clip reached it, and hides it then.
            if (electric->currentFrame() >= MonstersAnimation::ROBOT_SHOCK_LAST_FRAME)
                ++shownPastEnd;
            else
                shownPastEnd = 0;
            EXPECT_LE(shownPastEnd, 1) << "frame " << i;
        }
        // Counts the change from stopped to playing, so a restart during a run would not add to
        // the total.
        if (clip->isPlaying() && !wasPlaying) ++robotRuns;
        wasPlaying = clip->isPlaying();
    }
    EXPECT_GT(shown, 0);
    // The robot's own clip runs when its counter (60 first, then 18 to 78) comes round.
    EXPECT_GE(robotRuns, 4);
}

TEST(MonstersAnimation, EyelidsCloseForFourFramesThenWaitAtLeastSixtyFrames) {
    for (const char* kind : {"Brown", "Green", "Orange", "FaceMask"}) {
        SCOPED_TRACE(kind);
        ViewFixture f;
        Idle b(f, kind);
        auto lid = b.view->part("eyelidClosed");
        std::vector<int> closedAt;
        bool was = false;
        int longestClosed = 0, run = 0;
        for (int i = 0; i < 700; ++i) {
            b.frames(1);
            if (lid->isVisible && !was) closedAt.push_back(i);
            run = lid->isVisible ? run + 1 : 0;
            // The maximum is kept because the 700 frames may end in the middle of a blink.
            longestClosed = std::max(longestClosed, run);
            was = lid->isVisible;
        }
        ASSERT_GE(closedAt.size(), 2u);
        EXPECT_LE(closedAt[0], 80);
        EXPECT_EQ(longestClosed, 4);
        for (size_t i = 1; i < closedAt.size(); ++i) {
            // The gaps run from one closing to the next, so the 4 closed frames are added to the
            // wait of 60 to 260. Even at the slowest, the second closing comes by 80 + 264 = 344.
            EXPECT_GE(closedAt[i] - closedAt[i - 1], 60 + 4);
            EXPECT_LE(closedAt[i] - closedAt[i - 1], 260 + 4);
        }
    }
}

TEST(MonstersAnimation, TheZombiesEyesSwellAndShrinkInTurnEach1600ms) {
    ViewFixture f;
    Idle z(f, "Zombie");
    auto left = z.view->part("leftEye");
    auto right = z.view->part("rightEye");
    // The rest scale is read from the stored xs because the eye is made 0.05 larger than that, as
    // the BlockView tests check; left->xScale would give the wrong base here.
    const double xs = left->props.get("xs").asNumber();
    const double swell = xs + 0.15 * f.app->get<ContentScale>().fileScale();
    // This frame is not recorded, so scales[0] belongs to the second frame. That is why the first
    // swell, 48 frames long, is expected at index 47.
    z.frames(1);
    EXPECT_FALSE(z.idle->ready());
    std::vector<double> scales;
    for (int i = 0; i < 200; ++i) {
        z.frames(1);
        scales.push_back(left->xScale);
        EXPECT_DOUBLE_EQ(left->xScale, left->yScale);
        EXPECT_DOUBLE_EQ(right->xScale, left->xScale);
    }
    // Frames at which the eyes stand swollen and at rest: one after the other, 1600 ms apart.
    auto firstAt = [&](double v, std::size_t from) {
        for (std::size_t i = from; i < scales.size(); ++i)
            if (std::abs(scales[i] - v) < 1e-9) return static_cast<int>(i);
        return -1;
    };
    // Each search begins after the previous hit, which enforces the order swollen, rest, swollen.
    // A miss gives -1, and adding 1 makes the next search start at 0 instead of wrapping round.
    const int swollen = firstAt(swell, 0);
    const int rest = firstAt(xs, swollen + 1);
    const int again = firstAt(swell, rest + 1);
    ASSERT_GE(swollen, 0);
    EXPECT_NEAR(swollen, 47, 1);
    EXPECT_NEAR(rest - swollen, 48, 1);
    EXPECT_NEAR(again - rest, 48, 1);
    EXPECT_LE(*std::max_element(scales.begin(), scales.end()), swell + 1e-9);
    EXPECT_GE(*std::min_element(scales.begin(), scales.end()), xs - 1e-9);
}

TEST(MonstersAnimation, TheUnoGlancesRightQuicklyAndBackSlowly) {
    ViewFixture f;
    Idle u(f, "Uno");
    auto pupil = u.view->part("pupil");
    auto block = u.view->part("block");
    // The limits are in the block's own unscaled coordinates, so neither the picture's place on
    // the stage nor the block's scale enters into them.
    const double left = block->localBounds().x;
    const double w = block->width();
    std::vector<double> xs;
    for (int i = 0; i < 300; ++i) {
        u.frames(1);
        xs.push_back(pupil->x);
    }
    // It starts at rest a little right of the middle and first looks back to the middle.
    double lo = 1e9, hi = -1e9;
    // Skipping 40 samples keeps the starting position out of the range, which should hold just the
    // two ends of the glance.
    for (double x : std::vector<double>(xs.begin() + 40, xs.end())) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    EXPECT_NEAR(lo, left + 0.5 * w, 1e-6);
    EXPECT_NEAR(hi, left + 0.62 * w, 1e-6);
    // It rests 600 to 1000 ms between moves, so it never moves on two frames in a row more
    // than a move's own length (3 frames right, 18 back).
    int moving = 0, longest = 0;
    for (size_t i = 1; i < xs.size(); ++i) {
        moving = xs[i] != xs[i - 1] ? moving + 1 : 0;
        longest = std::max(longest, moving);
    }
    // A rest of at least 600 ms is 18 still frames, which reset the count between moves. The
    // longest run is then the slow return of 18 frames, with one to spare.
    EXPECT_LE(longest, 19);
    EXPECT_GE(longest, 3);
}

TEST(MonstersAnimation, TheMouthChewsNowAndThen) {
    ViewFixture f;
    Idle m(f, "Mouth");
    auto clip = m.view->clip("clip");
    int starts = 0;
    bool was = false;
    for (int i = 0; i < 500; ++i) {
        m.frames(1);
        if (clip->isPlaying() && !was) ++starts;
        was = clip->isPlaying();
    }
    // First within 80 frames, then every 80 to 160.
    EXPECT_GE(starts, 3);
    // The slowest timing starts at about 80, 240 and 400, three times; the quickest, every 80
    // frames from the beginning, fits seven into 500.
    EXPECT_LE(starts, 7);
}

TEST(MonstersAnimation, TheOgreLowersItsEyelidAndGlows) {
    ViewFixture f;
    // A second Ogre without an idle animation supplies the eyelid's original height. No frame is
    // stepped, so the lowered lid and the glow must already be there once the helper is built.
    auto plain = f.blocks().make("Ogre");
    Idle o(f, "Ogre");
    EXPECT_DOUBLE_EQ(o.view->part("eyelid")->y, plain->part("eyelid")->y + 5);
    auto glow = o.view->clip("glow");
    EXPECT_DOUBLE_EQ(glow->alpha, 0.8);
    EXPECT_TRUE(glow->isPlaying());
}

// Every property of every part, to tell a picture that changed from one that did not.
std::vector<std::tuple<std::string, double, double, double, double, bool, int>> snapshot(
    const Picture& p) {
    std::vector<std::tuple<std::string, double, double, double, double, bool, int>> out;
    // The picture's own entry has an empty name and ends with its child count, so an added letter
    // or overlay shows up as a change. For the parts that last field is the sprite frame, or 0.
    out.emplace_back("", p.x, p.y, p.xScale, p.alpha, p.isVisible, p.numChildren());
    for (const auto& name : p.partNames()) {
        auto o = p.part(name);
        auto s = std::dynamic_pointer_cast<platform::Sprite>(o);
        out.emplace_back(name, o->x, o->y, o->xScale, o->alpha, o->isVisible,
                         s ? s->currentFrame() : 0);
    }
    return out;
}

TEST(MonstersAnimation, KindsWithoutAnAnimationStayStill) {
    for (const char* kind : {"Spider", "Skull", "Red", "Brick"}) {
        SCOPED_TRACE(kind);
        ViewFixture f;
        Idle s(f, kind);
        // Taken after the animation is added, so the comparison covers what the 300 frames do and
        // not what the setup changed.
        const auto before = snapshot(*s.view);
        s.frames(300);
        EXPECT_EQ(snapshot(*s.view), before);
    }
}

TEST(MonstersAnimation, AdjustPosCentresTheBodyOnThePointSoThePictureGrowsAboutIt) {
    ViewFixture f;
    for (const char* kind : {"Green", "Brick", "Uno"}) {
        SCOPED_TRACE(kind);
        auto view = f.blocks().make(kind);
        f.engine->stage().root()->insert(view);
        auto idle = MonstersAnimation::add(*f.app, view, kind);
        view->xScale = view->yScale = 2.2;
        view->x = 150;
        view->y = 90;
        // The scale is set first, because the centre is checked at the enlarged size: a Green
        // block 40 wide becomes 88, a Brick of 46 becomes 101.2.
        idle->adjustPos(view->x, view->y);
        const platform::Rect b = view->part("block")->contentBounds();
        EXPECT_NEAR(b.x + b.w / 2, 150, 1e-6);
        EXPECT_NEAR(b.y + b.h / 2, 90, 1e-6);
        EXPECT_NEAR(b.w, 2.2 * BlockView::blockWidthFor(kind), 1e-6);
        // The animation must also be reachable from its picture, as the very same object.
        EXPECT_EQ(MonsterIdle::of(*view), idle);
    }
}

TEST(MonstersAnimation, TheLoopDoesNothingOnceThePictureIsGone) {
    ViewFixture f;
    LoopOp loop;
    {
        Idle g(f, "Ghost");
        loop = g.idle->loop;
        // Takes the picture off the stage; the end of this scope then drops the helper's own
        // pointers to the picture and its animation.
        g.view->removeSelf();
    }
    f.step(3);  // the picture is released; the loop still stands in its group
    // Proves the loop is still registered, so the next ten frames really run it without its
    // picture.
    EXPECT_EQ(f.app->loop().size(GROUP), 1u);
    f.step(10);
    // Leaving off the first letter matches both "Error" and "error".
    EXPECT_TRUE(f.consoleText().find("rror") == std::string::npos) << f.consoleText();
}

}  // namespace
}  // namespace iq
