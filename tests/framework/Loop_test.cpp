// The frame loop: global list and groups, time scales, pause, kill, removal while a pass
// runs, and failing operations.
#include "framework/util/Loop.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "AppFixture.hpp"
#include "framework/events/Manager.hpp"

namespace iq {
namespace {

using testing::AppFixture;

// Gives a test its own app and notes the group name of each kill announced on the bus. Frames
// advance only when a test steps the engine, so run counts are exact.
struct LoopTest : ::testing::Test {
    AppFixture f;
    Loop& loop = f.app->loop();
    std::vector<std::string> kills;
    void SetUp() override {
        f.app->manager().addEventListener("loop", [this](const AppEvent& e) {
            // Other loop events may carry a different ns, so only kills are kept.
            if (e.get("ns").asText() == "kill") kills.push_back(e.target.asText());
        });
    }
    // Runs n frames through the engine; returns on which frames (1-based) `count` grew.
    std::vector<int> framesRun(int n, const int& count) {
        std::vector<int> out;
        for (int i = 1; i <= n; ++i) {
            // count refers to the caller's live counter, so its growth during one step is the
            // number of runs in that frame. A frame with two runs is listed twice, one with none
            // is left out.
            int before = count;
            f.engine->step();
            for (int k = before; k < count; ++k) out.push_back(i);
        }
        return out;
    }
};

// A scale below 1 spreads one run over several frames: 0.25 gathers a quarter per frame and runs
// on frames 4 and 8. A scale of 2 runs the operation twice within every frame.
TEST_F(LoopTest, TimeScales) {
    struct Case {
        double scale;
        std::vector<int> frames;
    };
    const Case cases[] = {
        {1, {1, 2, 3, 4, 5, 6, 7, 8}},
        {0.5, {2, 4, 6, 8}},
        {0.25, {4, 8}},
        {2, {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8}},
    };
    for (const auto& c : cases) {
        // A new app for each case, so that no part of a cycle carries over from the scale before.
        AppFixture g;
        int count = 0;
        g.app->loop().timescale("game", c.scale);
        g.app->loop().add([&](const platform::FrameEvent&) { ++count; }, "game");
        std::vector<int> got;
        for (int i = 1; i <= 8; ++i) {
            int before = count;
            g.engine->step();
            for (int k = before; k < count; ++k) got.push_back(i);
        }
        EXPECT_EQ(got, c.frames) << "scale " << c.scale;
    }
}

TEST_F(LoopTest, BackToScaleOneRunsEveryFrameWhateverThePhase) {
    int count = 0;
    loop.add([&](const platform::FrameEvent&) { ++count; }, "game");
    loop.timescale("game", 0.5);
    EXPECT_EQ(framesRun(3, count), (std::vector<int>{2}));  // phase now halfway
    loop.timescale("game", 1);
    EXPECT_EQ(framesRun(3, count), (std::vector<int>{1, 2, 3}));
    // The half cycle left from scale 0.5 must be gone by now. If it still counted, 0.5 + 0.25 +
    // 0.25 would complete a cycle on frame 2 and not on frame 4.
    loop.timescale("game", 0.25);
    loop.timescale("game", 0.25);  // the same scale again keeps the cycle
    EXPECT_EQ(framesRun(4, count), (std::vector<int>{4}));
}

TEST_F(LoopTest, PauseKeepsThePlaceInTheCycle) {
    int count = 0;
    loop.timescale("game", 0.5);
    loop.add([&](const platform::FrameEvent&) { ++count; }, "game");
    EXPECT_EQ(framesRun(1, count), std::vector<int>{});  // half a cycle
    loop.pause("game");
    EXPECT_TRUE(loop.isPaused("game"));
    // Paused frames add nothing to the cycle and run nothing; the half gathered before the pause
    // waits.
    EXPECT_EQ(framesRun(3, count), std::vector<int>{});
    loop.resume("game");
    // The stored half plus this frame's half makes a whole, so the run falls on frame 1 after the
    // resume. A pause that cleared the cycle would move it to frame 2.
    EXPECT_EQ(framesRun(2, count), (std::vector<int>{1}));  // completes the cycle at once
    // pause and resume of an unknown group make it
    loop.pause("fresh");
    EXPECT_TRUE(loop.hasGroup("fresh"));
    EXPECT_TRUE(loop.isPaused("fresh"));
}

TEST_F(LoopTest, GlobalListRunsNewestFirstAndAdditionsWait) {
    std::vector<std::string> order;
    // operation makes the handle without adding it to the loop, so a running operation can add it
    // later.
    LoopOp late = Loop::operation([&](const platform::FrameEvent&) { order.push_back("late"); });
    loop.add([&](const platform::FrameEvent&) { order.push_back("old"); });
    loop.add([&](const platform::FrameEvent&) {
        order.push_back("new");
        // True only in the first pass, where "new" runs first. In the second pass "late" has
        // already written its entry, the size is 2, and late is not added again.
        if (order.size() == 1) loop.add(late);
    });
    f.engine->step();
    EXPECT_EQ(order, (std::vector<std::string>{"new", "old"}));
    order.clear();
    f.engine->step();
    EXPECT_EQ(order, (std::vector<std::string>{"late", "new", "old"}));
}

TEST_F(LoopTest, RemoveFindsTheFirstOccurrenceAndFallsBackToTheGlobalList) {
    int count = 0;
    LoopOp op = Loop::operation([&](const platform::FrameEvent&) { ++count; });
    loop.add(op);
    loop.add(op);  // no duplicate check: runs twice
    f.engine->step();
    EXPECT_EQ(count, 2);
    // An unknown group name does not make this a no-op: the search goes on to the global list and
    // takes out one of the two entries, so the next frame adds 1 and not 2.
    loop.remove(op, "no such group");
    f.engine->step();
    EXPECT_EQ(count, 3);
    loop.remove(op);
    loop.remove(op);  // not there any more: nothing
    f.engine->step();
    EXPECT_EQ(count, 3);
    EXPECT_EQ(loop.size(), 0u);
}

TEST_F(LoopTest, RemovalDuringAPassSkipsWhatHasNotRunYet) {
    std::vector<std::string> order;
    LoopOp lower = Loop::operation([&](const platform::FrameEvent&) { order.push_back("lower"); });
    // Added first, so it comes after the upper operation in the newest-first pass and is still
    // waiting when the removal happens.
    loop.add(lower);
    loop.add([&](const platform::FrameEvent&) {
        order.push_back("upper");
        loop.remove(lower);
    });
    f.engine->step();
    // In this second pass lower is no longer in the list, and removing it again does nothing.
    f.engine->step();
    EXPECT_EQ(order, (std::vector<std::string>{"upper", "upper"}));
}

TEST_F(LoopTest, ObjectIsTakenByItsOnFrameAtThatMoment) {
    struct Thing {
        LoopOp onFrame;
    };
    std::vector<std::string> ran;
    Thing t{Loop::operation([&](const platform::FrameEvent&) { ran.push_back("first"); })};
    loop.add(t, "game");
    LoopOp firstOp = t.onFrame;
    // The loop took the operation itself when t was added, so giving t another onFrame changes
    // nothing that is already scheduled.
    t.onFrame = Loop::operation([&](const platform::FrameEvent&) { ran.push_back("second"); });
    f.engine->step();
    EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
    // Removal goes by the operation and not by the object: a different Thing holding the same
    // onFrame is enough. Passing t here would look for the second operation, which was not added.
    loop.remove(Thing{firstOp}, "game");
    f.engine->step();
    EXPECT_EQ(ran.size(), 1u);
}

TEST_F(LoopTest, KillFromAPassDropsAtItsEndAndOnlyTheLastKillCounts) {
    int game = 0, particles = 0;
    loop.add([&](const platform::FrameEvent&) { ++game; }, "game");
    loop.add([&](const platform::FrameEvent&) { ++particles; }, "particles");
    loop.add([&](const platform::FrameEvent& e) {
        // Kills on the first frame only, since this operation stays in the global list and runs
        // again on the next step.
        if (e.frame == 0) {
            // A kill is a request carried out when the pass ends, and there is room for one. The
            // second call replaces the first, so "game" survives and is not announced.
            loop.kill("game");
            loop.kill("particles");
        }
    });
    f.engine->step();
    EXPECT_EQ(game, 1);  // a group that had not run in that pass still ran
    EXPECT_EQ(particles, 1);
    EXPECT_EQ(kills, (std::vector<std::string>{"particles"}));
    EXPECT_TRUE(loop.hasGroup("game"));
    EXPECT_FALSE(loop.hasGroup("particles"));
    f.engine->step();
    EXPECT_EQ(game, 2);
    EXPECT_EQ(particles, 1);
}

TEST_F(LoopTest, KillOutsideAPassRunsOnceMoreAndForgetsTheScale) {
    int game = 0;
    loop.timescale("game", 2);
    loop.add([&](const platform::FrameEvent&) { ++game; }, "game");
    loop.kill("game");  // as a timer or an event handler would
    f.engine->step();
    // The group is still there for the next pass and runs at scale 2, which gives two calls; only
    // then is it dropped and announced.
    EXPECT_EQ(game, 2);
    EXPECT_EQ(kills, (std::vector<std::string>{"game"}));
    EXPECT_FALSE(loop.hasGroup("game"));
    loop.add([&](const platform::FrameEvent&) { ++game; }, "game");
    // The new group shares nothing but the name with the killed one. It starts at scale 1, so the
    // next frame adds one call and the total is 3.
    EXPECT_EQ(loop.scaleOf("game"), 1);
    f.engine->step();
    EXPECT_EQ(game, 3);
}

TEST_F(LoopTest, FailingOperationIsRemovedFromItsGroupAndReported) {
    int good = 0, global = 0, failures = 0;
    loop.add([&](const platform::FrameEvent&) { ++global; });
    LoopOp bad = loop.add(
        [&](const platform::FrameEvent&) {
            ++failures;
            throw std::runtime_error("the ball is gone");
        },
        "game");
    loop.add([&](const platform::FrameEvent&) { ++good; }, "game");
    // In the first frame bad throws from the global list and is taken out there, then throws from
    // the group and is taken out there too. The second frame no longer meets it, while good and
    // global run in both.
    loop.add(bad);  // the same operation in the global list as well
    f.engine->step();
    f.engine->step();
    EXPECT_EQ(good, 2);
    EXPECT_EQ(global, 2);
    EXPECT_EQ(failures, 2);  // once from the global list, once from the group
    EXPECT_EQ(loop.size("game"), 1u);
    EXPECT_EQ(loop.size(), 1u);
    const std::string out = f.consoleText();
    EXPECT_NE(out.find("Failure in looping method"), std::string::npos);
    EXPECT_NE(out.find("\n\t # Message: the ball is gone"), std::string::npos);
    EXPECT_NE(out.find("Source: "), std::string::npos);
    EXPECT_NE(out.find("Loop_test.cpp"), std::string::npos);
    // The operation remembers the line it was made on, so the expected text follows when this file
    // is edited.
    EXPECT_NE(out.find("Method starting on line: " + std::to_string(bad->line)), std::string::npos);
    EXPECT_NE(out.find("End Message"), std::string::npos);
}

TEST_F(LoopTest, FailureInAGroupLeavesTheGlobalListAlone) {
    int calls = 0;
    // runs from the global list first, then fails when the group runs it
    LoopOp op = Loop::operation([&](const platform::FrameEvent&) {
        if (++calls == 2) throw std::runtime_error("only once");
    });
    loop.add(op);
    loop.add(op, "game");
    f.engine->step();
    f.engine->step();
    // Frame 1 runs it from the global list and then from the group, where call 2 throws and costs
    // it its place in the group. Frame 2 runs only the global entry, which is call 3.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(loop.size(), 1u);
    EXPECT_EQ(loop.size("game"), 0u);
}

TEST_F(LoopTest, ScopeTakesItsOperationsOut) {
    int count = 0;
    {
        // The operation is tied to s, so leaving this block takes it out of the group and the
        // second step does not count.
        Scope s;
        loop.add(
            s, [&](const platform::FrameEvent&) { ++count; }, "game");
        f.engine->step();
    }
    f.engine->step();
    EXPECT_EQ(count, 1);
}

}  // namespace
}  // namespace iq
