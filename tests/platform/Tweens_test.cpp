#include "platform/Tweens.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "platform/Group.hpp"
#include "support/Box.hpp"
#include "support/Harness.hpp"

namespace iq::platform {
namespace {

using test::Box;
using test::Harness;

// The value of a property after each of the next n frames.
std::vector<double> trace(Harness& h, const DisplayPtr& o, Prop p, int n) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i) {
        h.step();
        v.push_back(o->get(p));
    }
    return v;
}

void expectTrace(const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-9) << "frame " << i;
}

TEST(Tweens, LinearToReachesItsEndOnTheLastFrame) {
    Harness h;
    auto box = Box::make();
    int completes = 0;
    DisplayPtr completedWith;
    TweenParams p;
    p.set(Prop::X, 100).set(Prop::Alpha, 0);
    p.time = 100;
    p.onComplete = [&](const DisplayPtr& o) {
        ++completes;
        completedWith = o;
    };
    TweenHandle t = h.engine().tweens().to(box, p);
    EXPECT_DOUBLE_EQ(t.duration(), 100);
    EXPECT_DOUBLE_EQ(t.startTime(), 0);
    expectTrace(trace(h, box, Prop::X, 5), {0, 100.0 / 3, 200.0 / 3, 100, 100});
    EXPECT_DOUBLE_EQ(box->alpha, 0);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(completedWith, box);
    EXPECT_FALSE(t.isActive());
}

TEST(Tweens, DelayHoldsTheObjectAndStartsWithOnStart) {
    Harness h;
    auto box = Box::make();
    box->x = 10;
    std::vector<std::int64_t> started;
    TweenParams p;
    p.set(Prop::X, 50);
    p.time = 100;
    p.delay = 100;
    p.onStart = [&](const DisplayPtr&) { started.push_back(h.engine().clock().frame()); };
    TweenHandle t = h.engine().tweens().to(box, p);
    EXPECT_DOUBLE_EQ(t.startTime(), 100);
    box->x = 20;  // a to-tween starts from where the object is when its delay is over
    expectTrace(trace(h, box, Prop::X, 7), {20, 20, 20, 20, 30, 40, 50});
    EXPECT_EQ(started, std::vector<std::int64_t>{3});
}

TEST(Tweens, DeltaValuesAreRelative) {
    Harness h;
    auto a = Box::make(), b = Box::make();
    a->x = 50;
    b->y = 50;
    TweenParams to;
    to.set(Prop::X, 20);
    to.delta = true;
    to.time = 100;
    h.engine().tweens().to(a, to);
    TweenParams from;
    from.set(Prop::Y, -20);
    from.delta = true;
    from.time = 100;
    h.engine().tweens().from(b, from);
    EXPECT_DOUBLE_EQ(b->y, 30);  // shown at its start at once
    h.step(4);
    EXPECT_DOUBLE_EQ(a->x, 70);
    EXPECT_DOUBLE_EQ(b->y, 50);
}

TEST(Tweens, FromShowsItsStartValuesThroughTheDelay) {
    Harness h;
    auto box = Box::make();
    TweenParams p;
    p.set(Prop::Alpha, 0);
    p.time = 100;
    p.delay = 200;
    h.engine().tweens().from(box, p);
    EXPECT_DOUBLE_EQ(box->alpha, 0);
    expectTrace(trace(h, box, Prop::Alpha, 10),
                {0, 0, 0, 0, 0, 0, 0, 1.0 / 3, 2.0 / 3, 1});
}

TEST(Tweens, EasingShapesTheWay) {
    Harness h;
    auto box = Box::make();
    TweenParams p;
    p.set(Prop::X, 100);
    p.time = 200;
    p.easing = easing::outQuad;
    h.engine().tweens().to(box, p);
    h.step(4);  // frame 3: half the time
    EXPECT_NEAR(box->x, 75, 1e-9);
}

TEST(Tweens, CancelStopsWhereItIsWithoutCompletion) {
    Harness h;
    auto box = Box::make();
    bool completed = false;
    TweenParams p;
    p.set(Prop::X, 90);
    p.time = 100;
    p.onComplete = [&](const DisplayPtr&) { completed = true; };
    TweenHandle t = h.engine().tweens().to(box, p);
    h.step(2);
    t.cancel();
    h.step(5);
    EXPECT_DOUBLE_EQ(box->x, 30);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(t.isActive());
    EXPECT_EQ(h.engine().tweens().activeCount(), 0u);
}

TEST(Tweens, PauseHoldsThePlaceAndResumeGoesOnFromIt) {
    Harness h;
    auto box = Box::make();
    TweenParams p;
    p.set(Prop::X, 90);
    p.time = 100;
    TweenHandle t = h.engine().tweens().to(box, p);
    h.step(2);  // frames 0, 1: x = 30
    EXPECT_TRUE(t.pause());
    EXPECT_TRUE(t.isPaused());
    h.step(5);
    EXPECT_DOUBLE_EQ(box->x, 30);
    EXPECT_TRUE(t.resume());
    // Paused over five frames: the start moves five frames later.
    EXPECT_NEAR(t.startTime(), 5 * 100.0 / 3, 1e-9);
    expectTrace(trace(h, box, Prop::X, 3), {60, 90, 90});
    EXPECT_FALSE(t.isActive());
}

TEST(Tweens, ObjectThatGoesAwayEndsTheTweenQuietly) {
    Harness h;
    auto parent = Group::make();
    auto removed = Box::make();
    parent->insert(removed);
    auto freed = Box::make();
    int callbacks = 0;
    TweenParams p;
    p.set(Prop::X, 100);
    p.time = 100;
    p.onComplete = [&](const DisplayPtr&) { ++callbacks; };
    TweenHandle t1 = h.engine().tweens().to(removed, p);
    TweenHandle t2 = h.engine().tweens().to(freed, p);
    h.step();
    removed->removeSelf();
    freed.reset();
    h.step(5);
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(t1.isActive());
    EXPECT_FALSE(t2.isActive());
    EXPECT_EQ(t2.target(), nullptr);
    EXPECT_EQ(h.engine().tweens().activeCount(), 0u);
}

TEST(Tweens, ZeroTimeAppliesItsEndOnTheFirstAdvance) {
    Harness h;
    auto box = Box::make();
    int completes = 0;
    TweenParams p;
    p.set(Prop::XScale, 2).set(Prop::YScale, 3);
    p.time = 0;
    p.onComplete = [&](const DisplayPtr&) { ++completes; };
    h.engine().tweens().to(box, p);
    EXPECT_DOUBLE_EQ(box->xScale, 1);
    h.step();
    EXPECT_DOUBLE_EQ(box->xScale, 2);
    EXPECT_DOUBLE_EQ(box->yScale, 3);
    EXPECT_EQ(completes, 1);
}

TEST(Tweens, ChainStartedOnCompletionMovesFromTheNextFrame) {
    Harness h;
    auto box = Box::make();
    Tweens& tw = h.engine().tweens();
    TweenParams second;
    second.set(Prop::X, 0);
    second.time = 100;
    TweenParams first;
    first.set(Prop::X, 90);
    first.time = 100;
    first.onComplete = [&](const DisplayPtr& o) { tw.to(o, second); };
    tw.to(box, first);
    expectTrace(trace(h, box, Prop::X, 8), {0, 30, 60, 90, 60, 30, 0, 0});
}

TEST(Tweens, WidthAndHeightGoThroughTheObject) {
    Harness h;
    auto box = Box::make(10, 10);
    TweenParams p;
    p.set(Prop::Width, 40).set(Prop::Height, 20);
    p.time = 100;
    h.engine().tweens().to(box, p);
    h.step(4);
    EXPECT_DOUBLE_EQ(box->width(), 40);
    EXPECT_DOUBLE_EQ(box->height(), 20);
}

TEST(Tweens, NullObjectGivesAnInactiveHandle) {
    Harness h;
    TweenHandle t = h.engine().tweens().to(nullptr, TweenParams{});
    EXPECT_FALSE(t.isActive());
    t.cancel();
    EXPECT_FALSE(t.pause());
}

}  // namespace
}  // namespace iq::platform
