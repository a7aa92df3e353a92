// The hanging-slide carousel: swipe and tap thresholds, snapping back at both ends, the drag
// fraction, the snap time and its early `tweenEnded`, the boxers once per carousel, the
// one- and two-slide carousels without touch handling, and a clean that leaves nothing.
#include "view/SlideView.hpp"

#include <gtest/gtest.h>

#include "framework/display/Display.hpp"
#include "platform/Physics.hpp"
#include "support/MenuFixture.hpp"

namespace iq {
namespace {

using platform::TouchEvent;
using platform::TouchPhase;
using testing::MenuFixture;

// A menu app with one carousel of n slides, already dropped in when the constructor returns. Every
// "slider" event is kept as a line of text, so a test can clear the log, act, and compare what was
// sent.
struct Carousel : MenuFixture {
    explicit Carousel(int n, double buffer = 60, double separation = 20) {
        Display& d = Display::of(app());
        SlideViewOptions o;
        for (int i = 0; i < n; ++i) {
            auto slide = d.newGroup();
            auto card = d.newRect(slide, 0, 0, 200, 225, "c");
            slide->insert(card);
            o.slides.push_back(slide);
        }
        o.w = 200;
        o.h = 225;
        o.buffer = buffer;
        o.separation = separation;
        // This listener is added before make() so that nothing sent during the build is lost; the
        // first test expects "positions index=1" as the first line. A line is the phase plus
        // whichever of index and change is a number, for example "touchEnded change=-1".
        app().manager().listen(listeners, "slider", [this](const AppEvent& e) {
            std::string line = e.phase;
            for (const char* f : {"index", "change"})
                if (e.get(f).isNumber()) line += " " + std::string(f) + "=" + e.get(f).toString();
            slider.push_back(line);
        });
        builtAtMs = h.timeMs();
        view = SlideView::make(app(), std::move(o));
        app().manager().listen(listeners, "slider", [this](const AppEvent& e) {
            if (e.phase == "animatedIn") animatedInAtMs = h.timeMs();
        });
        h.step(20);  // dropped in (555 ms)
    }
    // A gesture sent straight to the carousel, as an owner does (forced).
    void gesture(double fromX, double toX, double ms) {
        // The times are only written into the events and no frame runs between them. gesture(160,
        // 100, 200) therefore means 60 points to the left in 200 ms, with the move at 100 ms.
        const double t0 = h.timeMs();
        view->touch(event(TouchPhase::Began, fromX, t0), true);
        view->touch(event(TouchPhase::Moved, toX, t0 + ms / 2), true);
        view->touch(event(TouchPhase::Ended, toX, t0 + ms), true);
    }
    static TouchEvent event(TouchPhase p, double x, double t) {
        TouchEvent e;
        e.phase = p;
        e.x = x;
        e.y = 100;
        e.timeMs = t;
        return e;
    }
    int count(const std::string& prefix) const {
        int n = 0;
        // rfind with position 0 matches only at the start of the line, so the prefix "touch"
        // counts touchMoved and touchEnded alike.
        for (const auto& s : slider) n += s.rfind(prefix, 0) == 0;
        return n;
    }
    std::vector<std::string> slider;
    SlideViewPtr view;
    double builtAtMs = 0, animatedInAtMs = -1;
};

TEST(SlideView, BuildsAndDropsIn) {
    Carousel c(6);
    // Slide width 200, buffer 60 and separation 20 add up to the 280 between neighbouring hooks.
    EXPECT_EQ(c.view->spacing(), 280);
    EXPECT_EQ(c.view->middleSlide(), 3);
    ASSERT_GE(c.slider.size(), 2u);
    EXPECT_EQ(c.slider.front(), "positions index=1");
    EXPECT_EQ(c.count("animatedIn index=1"), 1);
    // The rope's three steps take 300 + 180 + 75 ms: the drop-in ends in the first frame at
    // or after 555 ms (frames come every 33 1/3 ms).
    const double after = c.animatedInAtMs - c.builtAtMs;
    EXPECT_GE(after, 555);
    EXPECT_LT(after, 555 + 1000.0 / 30);
    const ScreenMetrics& m = Display::of(c.app()).metrics();
    EXPECT_NEAR(c.view->slides()[0].hook->x, m.centerX, 1e-9);
    EXPECT_NEAR(c.view->slides()[1].hook->x, m.centerX + 280, 1e-9);
    EXPECT_NEAR(c.view->slides()[0].hook->y, c.view->slides()[0].restY, 1e-9) << "settled";
    // The slides hang within their limits and swing under gravity.
    for (const auto& r : c.view->slides()) {
        EXPECT_LE(std::abs(r.joint->jointAngle()), 15.5);
        EXPECT_TRUE(r.slide->isVisible);
    }
    EXPECT_GE(c.view->rope()->localBounds().w, 2 * 280 * 6);
}

TEST(SlideView, SwipesAndTapsByDistanceAndTime) {
    struct Case {
        const char* name;
        int from;          // active slide before
        double dx, ms;     // the gesture
        bool withTap;
        const char* ended;  // the touchEnded line, or "" for none
        int to;
        bool tapped;
    };
    // Moving left gives change=1 and the next slide, right gives -1. A swipe needs more than 40
    // points and a slide on that side. A release between the two limits, or past an end, sends no
    // touchEnded and only snaps back. A short move sends change=0, and is a tap only if it was
    // quick as well: 10 points count in 150 ms but not in 400.
    const Case cases[] = {
        {"swipe left", 2, -60, 200, false, "touchEnded change=1", 3, false},
        {"swipe right", 2, 60, 200, false, "touchEnded change=-1", 1, false},
        {"left past the last", 6, -60, 200, false, "", 6, false},
        {"right past the first", 1, 60, 200, false, "", 1, false},
        {"a move of 30 to 40", 2, -35, 200, false, "", 2, false},
        {"exactly 40 is no swipe", 2, -40, 200, false, "", 2, false},
        {"short and quick: a tap", 3, 10, 150, true, "touchEnded change=0", 3, true},
        {"short but long: no tap", 3, 10, 400, true, "touchEnded change=0", 3, false},
        {"a tap with nobody to hear", 3, 5, 100, false, "touchEnded change=0", 3, false},
    };
    for (const auto& k : cases) {
        Carousel c(6);
        c.view->change(k.from, false);
        int taps = 0;
        // Without a handler a short, quick touch is treated like any other release and snaps,
        // which the last row checks.
        if (k.withTap) c.view->onTap = [&](const TouchEvent&) { ++taps; };
        c.slider.clear();
        c.gesture(160, 160 + k.dx, k.ms);
        EXPECT_EQ(c.view->activeSlide, k.to) << k.name;
        EXPECT_EQ(c.count("touchEnded"), *k.ended ? 1 : 0) << k.name;
        if (*k.ended) {
            EXPECT_EQ(c.count(k.ended), 1) << k.name;
        }
        EXPECT_EQ(taps, k.tapped ? 1 : 0) << k.name;
        // A tap leaves the slides where they are; every other release snaps.
        EXPECT_EQ(c.count("tweenBegan"), k.tapped ? 0 : 1) << k.name;
    }
}

TEST(SlideView, TheDragFractionFollowsTheActiveHookWithinOneSlide) {
    struct Case {
        double hookX, fraction;
    };
    // The fraction is (centre - hook) / spacing, rounded to hundredths and held within -1 and 1.
    // Hook 20 gives 140 / 280 = 0.5; hook 159 gives 0.0036, which becomes 0; a distance of 1.4
    // gives 0.005, which becomes 0.01.
    const Case cases[] = {{160, 0},    {20, 0.5},   {300, -0.5}, {160 - 280, 1},
                          {-800, 1},   {1000, -1},  {159, 0},    {160 - 2.8 * 0.5, 0.01}};
    for (const auto& k : cases)
        EXPECT_DOUBLE_EQ(SlideView::dragFraction(160, k.hookX, 280), k.fraction) << k.hookX;

    Carousel c(6);
    c.slider.clear();
    const double t = c.h.timeMs();
    c.view->touch(Carousel::event(TouchPhase::Began, 200, t), true);
    c.view->touch(Carousel::event(TouchPhase::Moved, 60, t + 30), true);
    EXPECT_EQ(c.slider.back(), "touchMoved change=0.5");
    // The finger is now 1100 points left of its start, far beyond one spacing. The event stops at
    // 1, while the first two hooks must stay 280 apart.
    c.view->touch(Carousel::event(TouchPhase::Moved, -900, t + 60), true);
    EXPECT_EQ(c.slider.back(), "touchMoved change=1") << "clamped";
    EXPECT_NEAR(c.view->slides()[1].hook->x - c.view->slides()[0].hook->x, 280, 1e-9)
        << "the others keep their spacing";
}

TEST(SlideView, ASnapTakesTweenTimeTimes25OverTheVelocityAndEndsEarly) {
    EXPECT_DOUBLE_EQ(SlideView::snapTime(300, 10), 750);
    EXPECT_DOUBLE_EQ(SlideView::snapTime(300, 40), 187.5);
    EXPECT_DOUBLE_EQ(SlideView::snapTime(1000, 10), 2500);
    Carousel c(6);
    c.slider.clear();
    c.view->change(2, true);
    EXPECT_EQ(c.slider, std::vector<std::string>{"tweenBegan index=2"});
    // The event is due at 0.8 * 750 = 600 ms, just where frame 18 ends, and is expected only in
    // frame 19. Five frames more reach 800 ms, after the full 750, when the hooks must be in
    // place.
    c.h.step(18);  // 600 ms
    EXPECT_EQ(c.count("tweenEnded"), 0);
    c.h.step(1);
    EXPECT_EQ(c.count("tweenEnded index=2"), 1) << "at 0.8 of 750 ms";
    c.h.step(5);
    const ScreenMetrics& m = Display::of(c.app()).metrics();
    EXPECT_NEAR(c.view->slides()[1].hook->x, m.centerX, 1e-6);
    EXPECT_NEAR(c.view->slides()[0].hook->x, m.centerX - 280, 1e-6);
    // By spacing alone the sixth hook would be 4 * 280 = 1120 from the centre; it is held at twice
    // the slide width instead, 2 * 200 = 400.
    EXPECT_NEAR(c.view->slides()[5].hook->x, m.centerX + 400, 1e-6) << "parked at 2w";
}

TEST(SlideView, TheBoxersComeOncePerCarousel) {
    Carousel c(6);
    c.view->change(6, false);
    int boxers = 0;
    Scope s;
    c.app().manager().listen(s, "navigation", [&](const AppEvent& e) { boxers += e.phase == "boxers"; });
    // Each pull starts on the last slide and drags 260 points further left, where there is no
    // slide. A hook that followed the finger fully would reach 160 - 260 = -100, so it has to stay
    // right of that. Thirty frames, 1000 ms, follow each release before the next pull begins.
    for (int pull = 0; pull < 3; ++pull) {
        const double t = c.h.timeMs();
        c.view->touch(Carousel::event(TouchPhase::Began, 300, t), true);
        for (double x = 280; x >= 40; x -= 20)
            c.view->touch(Carousel::event(TouchPhase::Moved, x, t + 300 - x), true);
        // The last slide lags behind the finger like a rubber band.
        EXPECT_GT(c.view->slides().back().hook->x, 160 + (40 - 300));
        c.view->touch(Carousel::event(TouchPhase::Ended, 40, t + 400), true);
        c.h.step(30);
    }
    EXPECT_EQ(boxers, 1);
    EXPECT_TRUE(c.view->boxersShown());
    ASSERT_TRUE(c.view->boxers());
    EXPECT_TRUE(c.view->boxers()->isVisible);
}

TEST(SlideView, OneOrTwoSlidesTakeNoTouchesButStillSnap) {
    for (int n : {1, 2}) {
        Carousel c(n, 120, 20);
        EXPECT_FALSE(c.view->listening()) << n;
        EXPECT_FALSE(c.view->boxers());
        const platform::Rect band = c.view->hitArea->contentBounds();
        // A real drag of 230 points, enough for a swipe where touches are heard. The prefix
        // "touch" catches every touch phase, so the count must be 0.
        c.h.drag({{band.x + 250, band.y + 40}, {band.x + 200, band.y + 40}, {band.x + 20, band.y + 40}});
        EXPECT_EQ(c.count("touch"), 0) << n;
        if (n == 2) {
            c.view->change(2, true);
            c.h.step(20);
            EXPECT_EQ(c.count("tweenBegan index=2"), 1);
            EXPECT_EQ(c.count("tweenEnded index=2"), 1);
        }
    }
}

TEST(SlideView, RealTouchesTakeTheFocusAndForcedOnesDoNot) {
    Carousel c(6);
    const platform::Rect band = c.view->hitArea->contentBounds();
    const double y = band.y + 20;
    c.h.touch(TouchPhase::Began, 200, y);
    c.h.step();
    EXPECT_EQ(c.h.input().focus(), c.view->hitArea);
    c.h.touch(TouchPhase::Moved, 120, y);
    c.h.step();
    c.h.touch(TouchPhase::Ended, 120, y);
    c.h.step();
    EXPECT_FALSE(c.h.input().focus()) << "released";
    EXPECT_EQ(c.view->activeSlide, 2);

    const double t = c.h.timeMs();
    c.view->touch(Carousel::event(TouchPhase::Began, 200, t), true);
    c.view->touch(Carousel::event(TouchPhase::Moved, 150, t + 10), true);
    EXPECT_FALSE(c.h.input().focus());
    c.view->touch(Carousel::event(TouchPhase::Cancelled, 150, t + 20), true);
    EXPECT_EQ(c.view->activeSlide, 2) << "a cancel does not snap";
}

TEST(SlideView, CleanFliesOutAndLeavesNothingOnTheStage) {
    Carousel c(6);
    const auto before = c.h.engine().stage().root()->numChildren();
    // The pointers keep the parts alive after the clean, so they can be asked whether they are
    // still on the stage. There are 4 shared ones and 2 for each of the 6 slides, 16 in all, and
    // the root must lose exactly that many children.
    std::vector<platform::DisplayPtr> parts{c.view->rope(), c.view->ropeShadow(), c.view->boxers(),
                                            c.view->hitArea};
    for (const auto& r : c.view->slides()) {
        parts.push_back(r.hook);
        parts.push_back(r.slide);
    }
    c.view->change(3, true);  // a pending tweenEnded must not come after the clean
    c.view->clean();
    c.slider.clear();
    // Seven frames are 233 ms and too early for animatedOut; by the ninth, at 300 ms, it must have
    // come.
    c.h.step(7);
    EXPECT_EQ(c.count("animatedOut"), 0);
    c.h.step(2);
    EXPECT_EQ(c.slider, std::vector<std::string>{"animatedOut index=3"});
    for (const auto& p : parts) EXPECT_FALSE(p->onStage());
    EXPECT_EQ(c.h.engine().stage().root()->numChildren(), before - static_cast<int>(parts.size()));
    c.view.reset();
    // Thirty frames more, 1000 ms, go past the 600 ms at which the snap to slide 3 would have sent
    // tweenEnded.
    c.h.step(30);
    EXPECT_EQ(c.count("tweenEnded"), 0);
}

}  // namespace
}  // namespace iq
