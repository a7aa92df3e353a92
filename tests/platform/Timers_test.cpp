#include "platform/Timers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Harness.hpp"

namespace iq::platform {
namespace {

using test::Harness;

// Runs frames until `frames` have run in all, recording the frame of every firing.
struct Recorder {
    Harness& h;
    std::vector<std::int64_t> frames;
    TimerCallback cb() {
        return [this](const TimerEvent&) { frames.push_back(h.engine().clock().frame()); };
    }
};

TEST(Timers, DelaysCountInExactFrames) {
    struct Case {
        double ms;
        std::int64_t expectedFrame;
    };
    // 100 ms is three frames; anything within a frame waits for the frame that reaches it.
    for (Case c : {Case{0, 0}, Case{1, 1}, Case{33, 1}, Case{100, 3}, Case{101, 4},
                   Case{1000, 30}}) {
        Harness h;
        Recorder r{h, {}};
        h.engine().timers().performWithDelay(c.ms, r.cb());
        h.step(40);
        EXPECT_EQ(r.frames, std::vector<std::int64_t>{c.expectedFrame}) << c.ms << " ms";
    }
}

TEST(Timers, TimerMadeDuringAFrameCountsFromThatFrame) {
    Harness h;
    Recorder r{h, {}};
    Timers& timers = h.engine().timers();
    h.engine().addFrameListener([&](const FrameEvent& e) {
        if (e.frame == 5) {
            timers.performWithDelay(100, r.cb());
            timers.performWithDelay(0, r.cb());  // this frame's timers have run: next frame
        }
    });
    h.step(12);
    EXPECT_EQ(r.frames, (std::vector<std::int64_t>{6, 8}));
}

TEST(Timers, FireByDueTimeThenByCreationOrder) {
    Harness h;
    std::string order;
    Timers& t = h.engine().timers();
    // All three are due by frame 2 (200 ticks): 40 ms = 120 ticks, 34 ms = 102 ticks.
    t.performWithDelay(40, [&](const TimerEvent&) { order += 'X'; });
    t.performWithDelay(34, [&](const TimerEvent&) { order += 'Y'; });
    t.performWithDelay(40, [&](const TimerEvent&) { order += 'Z'; });
    t.performWithDelay(200, [&](const TimerEvent&) { order += 'L'; });
    h.step(3);  // frames 0 to 2
    EXPECT_EQ(order, "YXZ");
    h.step(4);
    EXPECT_EQ(order, "YXZL");
}

TEST(Timers, CountedAndEndlessRepeats) {
    struct Case {
        int iterations;
        int expectedFires;
    };
    // 40 frames cover 100 ms timers due at frames 3, 6, ..., 39.
    for (Case c : {Case{1, 1}, Case{3, 3}, Case{0, 13}, Case{-1, 13}}) {
        Harness h;
        std::vector<int> counts;
        TimerHandle handle = h.engine().timers().performWithDelay(
            100, [&](const TimerEvent& e) { counts.push_back(e.count); }, c.iterations);
        h.step(40);
        ASSERT_EQ(static_cast<int>(counts.size()), c.expectedFires) << c.iterations;
        for (int i = 0; i < c.expectedFires; ++i) EXPECT_EQ(counts[i], i + 1);
        EXPECT_EQ(handle.count(), c.expectedFires);
        EXPECT_EQ(handle.isActive(), c.iterations <= 0) << c.iterations;
    }
}

TEST(Timers, ShortPeriodFiresForEveryPassedDueTime) {
    Harness h;
    int fires = 0;
    h.engine().timers().performWithDelay(10, [&](const TimerEvent&) { ++fires; }, 0);
    std::vector<int> perFrame;
    for (int i = 0; i < 3; ++i) {
        int before = fires;
        h.step();
        perFrame.push_back(fires - before);
    }
    // Due at 30, 60, 90 | 120, 150, 180 ticks.
    EXPECT_EQ(perFrame, (std::vector<int>{0, 3, 3}));
}

TEST(Timers, ZeroPeriodRepeatFiresOnceAFrame) {
    Harness h;
    int fires = 0;
    h.engine().timers().performWithDelay(0, [&](const TimerEvent&) { ++fires; }, -1);
    h.step(5);
    EXPECT_EQ(fires, 5);
}

TEST(Timers, CancellingInsideCallbacksIsSafe) {
    Harness h;
    Timers& t = h.engine().timers();
    std::string order;
    TimerHandle self, other;
    // Both due in frame 3; the first cancels itself (endless) and the second.
    self = t.performWithDelay(
        100,
        [&](const TimerEvent&) {
            order += 'A';
            self.cancel();
            other.cancel();
        },
        0);
    other = t.performWithDelay(100, [&](const TimerEvent&) { order += 'B'; });
    h.step(20);
    EXPECT_EQ(order, "A");
    EXPECT_FALSE(self.isActive());
    EXPECT_FALSE(other.isActive());
    EXPECT_EQ(t.activeCount(), 0u);
}

TEST(Timers, CallbackMayMakeATimerThatWaitsForTheNextFrame) {
    Harness h;
    Recorder r{h, {}};
    Timers& t = h.engine().timers();
    t.performWithDelay(100, [&](const TimerEvent&) { t.performWithDelay(0, r.cb()); });
    h.step(6);
    EXPECT_EQ(r.frames, std::vector<std::int64_t>{4});
}

TEST(Timers, PauseKeepsTheTimeLeft) {
    Harness h;
    Recorder r{h, {}};
    TimerHandle handle = h.engine().timers().performWithDelay(300, r.cb());  // due frame 9
    h.step(3);                                                                // frames 0..2
    EXPECT_TRUE(handle.pause());
    EXPECT_FALSE(handle.pause());
    EXPECT_TRUE(handle.isPaused());
    h.step(10);  // frames 3..12
    EXPECT_TRUE(r.frames.empty());
    EXPECT_TRUE(handle.resume());  // 6 frames (200 ms) left, counted from frame 13
    EXPECT_FALSE(handle.resume());
    h.step(10);
    EXPECT_EQ(r.frames, std::vector<std::int64_t>{19});
}

TEST(Timers, RepeatingTimerPausedInItsCallbackResumesWithAFullPeriod) {
    Harness h;
    Recorder r{h, {}};
    TimerHandle handle;
    handle = h.engine().timers().performWithDelay(
        100,
        [&](const TimerEvent& e) {
            r.frames.push_back(h.engine().clock().frame());
            if (e.count == 1) handle.pause();
        },
        3);
    h.step(10);  // fires at 3, then held
    EXPECT_EQ(r.frames, std::vector<std::int64_t>{3});
    handle.resume();  // before frame 10: the next period is 3 frames from here
    h.step(20);
    EXPECT_EQ(r.frames, (std::vector<std::int64_t>{3, 13, 16}));
}

TEST(Timers, HandlesOutliveTheirTimersHarmlessly) {
    TimerHandle kept;
    {
        Harness h;
        int fires = 0;
        {
            ScopedTimer scoped = h.engine().timers().performWithDelay(
                100, [&](const TimerEvent&) { ++fires; });
            kept = scoped.get();
            EXPECT_TRUE(kept.isActive());
        }
        EXPECT_FALSE(kept.isActive());  // the scope cancelled it
        h.step(10);
        EXPECT_EQ(fires, 0);
        kept = h.engine().timers().performWithDelay(100, [](const TimerEvent&) {});
    }
    // The engine is gone.
    EXPECT_FALSE(kept.isActive());
    EXPECT_FALSE(kept.pause());
    kept.cancel();
}

TEST(Timers, CallbackSeesTheFrameTime) {
    Harness h;
    double seen = -1;
    h.engine().timers().performWithDelay(100, [&](const TimerEvent& e) { seen = e.timeMs; });
    h.step(4);
    EXPECT_DOUBLE_EQ(seen, 100);
}

}  // namespace
}  // namespace iq::platform
