// Tweens over lists, their completions, cancelling lists, removal at the end, and timelines.
#include <gtest/gtest.h>

#include "DisplayFixture.hpp"
#include "framework/core/Scope.hpp"
#include "framework/core/Timer.hpp"
#include "platform/Engine.hpp"

namespace iq {
namespace {

using platform::DisplayPtr;
using platform::Prop;
using platform::TweenParams;

// The value is absolute: to() ends at x, while from() starts there and runs back to where the
// object stood. Callers add their own completion.
TweenParams moveX(double x, double ms) {
    TweenParams p;
    p.set(Prop::X, x);
    p.time = ms;
    return p;
}

// The rectangles start at x 0, which is also where a from-tween on them must end. The array keeps
// them alive for the whole test.
struct Three {
    explicit Three(testing::DisplayFixture& f) {
        for (auto& o : objs) o = f.display().newRect(0, 0, 5, 5);
    }
    std::vector<DisplayPtr> list() const { return {objs[0], objs[1], objs[2]}; }
    DisplayPtr objs[3];
};

// to() on a list reports one completion, for the first element, while from() reports one for each
// element in list order. Code that counts completions depends on this difference.
TEST(TransitionTest, ToOnAListCompletesOnceFromOnEveryElement) {
    testing::DisplayFixture f;
    Three t(f);
    std::vector<DisplayPtr> toDone, fromDone;
    TweenParams p = moveX(50, 100);
    p.onComplete = [&](const DisplayPtr& o) { toDone.push_back(o); };
    f.transition().to(t.list(), p);
    TweenParams q = moveX(-50, 100);
    q.onComplete = [&](const DisplayPtr& o) { fromDone.push_back(o); };
    Three u(f);
    f.transition().from(u.list(), q);
    EXPECT_DOUBLE_EQ(u.objs[2]->x, -50);  // a from-tween shows its start at once
    f.step(5);
    for (const auto& o : t.objs) EXPECT_DOUBLE_EQ(o->x, 50);
    EXPECT_EQ(toDone, (std::vector<DisplayPtr>{t.objs[0]}));
    EXPECT_EQ(fromDone, u.list());
    for (const auto& o : u.objs) EXPECT_DOUBLE_EQ(o->x, 0);
}

TEST(TransitionTest, FromStopsAtTheFirstAbsentElement) {
    testing::DisplayFixture f;
    Three t(f);
    // A from-tween sets its start value at once, so no frame is needed to tell which tweens began.
    // The third object would stand at 30 had the loop gone past the empty entry.
    f.transition().from(std::vector<DisplayPtr>{t.objs[0], nullptr, t.objs[2]}, moveX(30, 100));
    EXPECT_DOUBLE_EQ(t.objs[0]->x, 30);
    EXPECT_DOUBLE_EQ(t.objs[2]->x, 0);
}

TEST(TransitionTest, TargetSelfCallsTheElementsOwnCompletion) {
    testing::DisplayFixture f;
    Three t(f);
    std::vector<int> calls;
    for (int i = 0; i < 3; ++i)
        Transition::setOnComplete(t.objs[i], [&calls, i] { calls.push_back(i); });
    // The flag makes the list call the completion stored on the element by setOnComplete. The rule
    // of one call for to() and one per element for from() still holds. The stored completions
    // survive the first run and serve the second.
    f.transition().to(t.list(), ListTweenParams{moveX(10, 100), true});
    f.step(5);
    EXPECT_EQ(calls, (std::vector<int>{0}));
    calls.clear();
    f.transition().from(t.list(), ListTweenParams{moveX(40, 100), true});
    f.step(5);
    EXPECT_EQ(calls, (std::vector<int>{0, 1, 2}));
}

TEST(TransitionTest, NothingToTweenOrCancel) {
    testing::DisplayFixture f;
    // A missing target yields a handle that is not active, so callers may keep and cancel it
    // without a check.
    EXPECT_FALSE(f.transition().to(DisplayPtr{}, moveX(1, 10)).isActive());
    EXPECT_NO_THROW(f.transition().to(std::vector<DisplayPtr>{}, moveX(1, 10)));
    EXPECT_NO_THROW(Transition::cancel(platform::TweenHandle{}));
    EXPECT_NO_THROW(Transition::cancel(std::vector<platform::TweenHandle>{}));
}

TEST(TransitionTest, CancelAListStopsEveryTween) {
    testing::DisplayFixture f;
    Three t(f);
    bool completed = false;
    std::vector<platform::TweenHandle> handles;
    for (const auto& o : t.objs) {
        TweenParams p = moveX(90, 100);
        p.onComplete = [&](const DisplayPtr&) { completed = true; };
        handles.push_back(f.transition().to(o, p));
    }
    f.step(2);
    Transition::cancel(handles);
    const double stopped = t.objs[1]->x;
    // Together with the two frames before, this is well past the 100 ms of the tweens, so a tween
    // that was still running would have completed and moved on to 90.
    f.step(6);
    EXPECT_FALSE(completed);
    EXPECT_DOUBLE_EQ(t.objs[1]->x, stopped);
    EXPECT_LT(stopped, 90);
}

// What is started with a scope ends when the scope is destroyed, without its callbacks being run.
// Objects stay where the last frame left them and do not jump to the end of the tween.
TEST(TransitionTest, AScopeCancelsItsTweensAndTimers) {
    testing::DisplayFixture f;
    Three t(f);
    int fired = 0;
    {
        Scope scope;
        f.transition().to(scope, t.objs[0], moveX(90, 100));
        f.transition().from(scope, t.objs[1], moveX(90, 100));
        f.app->get<TimerModule>().performWithDelay(scope, 100, [&] { ++fired; });
        // A timer taken straight from the engine does not know the scope, so its handle must be
        // handed to track().
        scope.track(f.app->engine().timers().performWithDelay(
            100, [&](const platform::TimerEvent&) { ++fired; }));
        f.step(2);
    }
    const double x0 = t.objs[0]->x, x1 = t.objs[1]->x;
    f.step(6);
    EXPECT_EQ(fired, 0);
    EXPECT_DOUBLE_EQ(t.objs[0]->x, x0);
    EXPECT_DOUBLE_EQ(t.objs[1]->x, x1);
    // The object had moved but not arrived, which shows that a running tween was stopped and not
    // one that never began or was already over.
    EXPECT_GT(x0, 0);
    EXPECT_LT(x0, 90);
}

TEST(TransitionTest, RemoveOnComplete) {
    testing::DisplayFixture f;
    auto g = f.display().newGroup();
    auto r = f.display().newRect(g, 0, 0, 5, 5);
    TweenParams p = moveX(10, 100);
    p.onComplete = Transition::removeOnCompleteCallback();
    f.transition().to(r, p);
    // Three frames are too short for the 100 ms and five are enough, so the removal is seen to
    // wait for the end of the tween.
    f.step(3);
    EXPECT_FALSE(r->removed());
    f.step(2);
    EXPECT_TRUE(r->removed());
    EXPECT_EQ(g->numChildren(), 0);
}

// The first step starts inside the timeline() call, before any frame. Each later step starts when
// the one before completes: its onComplete runs first, then the next onStart, both with x at the
// reached value.
TEST(TransitionTest, TimelineRunsItsStepsInOrder) {
    testing::DisplayFixture f;
    auto r = f.display().newRect(0, 0, 5, 5);
    std::vector<std::string> log;
    std::vector<TimelineStep> steps(2);
    steps[0].params = moveX(30, 100);
    steps[0].onStart = [&] { log.push_back("start 1"); };
    steps[0].onComplete = [&] { log.push_back("done 1 at x " + std::to_string(int(r->x))); };
    steps[1].params = moveX(60, 100);
    steps[1].onStart = [&] { log.push_back("start 2 at x " + std::to_string(int(r->x))); };
    steps[1].onComplete = [&] { log.push_back("done 2"); };
    f.transition().timeline(r, std::move(steps));
    auto first = Transition::transition(r);
    EXPECT_EQ(log, (std::vector<std::string>{"start 1"}));
    f.step(5);
    EXPECT_EQ(log, (std::vector<std::string>{"start 1", "done 1 at x 30", "start 2 at x 30"}));
    // The handle belongs to one step only. It must be fetched again after a step changes, as the
    // first one is inactive by then.
    auto second = Transition::transition(r);
    EXPECT_FALSE(first.isActive());
    EXPECT_TRUE(second.isActive());
    f.step(5);
    EXPECT_EQ(log.back(), "done 2");
    EXPECT_DOUBLE_EQ(r->x, 60);
}

TEST(TransitionTest, CancellingTheRunningStepStopsTheChain) {
    testing::DisplayFixture f;
    auto r = f.display().newRect(0, 0, 5, 5);
    int callbacks = 0;
    std::vector<TimelineStep> steps(2);
    steps[0].params = moveX(30, 100);
    steps[0].onComplete = [&] { ++callbacks; };
    steps[1].params = moveX(60, 100);
    steps[1].onComplete = [&] { ++callbacks; };
    f.transition().timeline(r, std::move(steps));
    f.step(2);
    // The next step is started by the completion of the running one, so cancelling that one tween
    // ends the whole chain. Ten more frames would have been enough for both steps.
    Transition::transition(r).cancel();
    f.step(10);
    EXPECT_EQ(callbacks, 0);
    EXPECT_LT(r->x, 30);
}

// The completion of the last step starts a new timeline on the same object while the old one is
// finishing. The targets are 10, 0 and 10 for rounds 0, 1 and 2, so the third round ends at x 10.
TEST(TransitionTest, ALastStepMayStartTheTimelineAgain) {
    testing::DisplayFixture f;
    auto r = f.display().newRect(0, 0, 5, 5);
    int rounds = 0;
    // The type is written out because a lambda declared with auto could not name itself in its own
    // body.
    std::function<void()> loop = [&] {
        std::vector<TimelineStep> steps(1);
        steps[0].params = moveX(rounds % 2 ? 0 : 10, 100);
        steps[0].onComplete = [&] {
            ++rounds;
            if (rounds < 3) loop();
        };
        f.transition().timeline(r, std::move(steps));
    };
    loop();
    f.step(20);
    EXPECT_EQ(rounds, 3);
    EXPECT_DOUBLE_EQ(r->x, 10);
}

TEST(TransitionTest, ATimelineDoesNotKeepItsObjectAlive) {
    testing::DisplayFixture f;
    std::weak_ptr<platform::DisplayObject> weak;
    {
        auto r = f.display().newRect(0, 0, 5, 5);
        weak = r;
        std::vector<TimelineStep> steps(2);
        steps[0].params = moveX(30, 100);
        steps[1].params = moveX(60, 100);
        f.transition().timeline(r, std::move(steps));
    }
    // Once the block ends, no owner is left: neither the timeline nor the display holds the
    // parentless rectangle. Callers must keep a pointer for as long as the steps are to run.
    EXPECT_TRUE(weak.expired());
    // The frames run past both steps with the target gone, so the tween has to cope with an object
    // that no longer exists.
    EXPECT_NO_THROW(f.step(10));
}

}  // namespace
}  // namespace iq
