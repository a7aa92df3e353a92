/*
 * Drives the input dispatcher through a test harness. Touches, keys and lifecycle changes are
 * queued and heard when a frame is stepped, while dispatchKey answers at once. A touch goes to the
 * focused object if there is one, otherwise down through the objects under the point and then to
 * the global listeners. Keys go by priority and then newest first, and lifecycle changes come out
 * as named system events. Listeners write into logs that are compared whole, so order, repeats and
 * silence are checked together.
 */
#include "platform/Input.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Stage.hpp"
#include "support/Box.hpp"
#include "support/Harness.hpp"

namespace iq::platform {
namespace {

using test::Box;
using test::Harness;

// Two overlapping boxes on the stage (b over a) and a log of who heard what.
struct TouchScene {
    Harness h;
    std::shared_ptr<Box> a = Box::make(100, 100), b = Box::make(100, 100);
    std::vector<std::string> log;
    bool aTakes = true, bTakes = false;

    TouchScene() {
        // A position is a box's centre: a covers 50 to 150 and b covers 70 to 170 on both axes. A
        // touch at 130,130 is therefore inside both, and one at 300,400 is inside neither.
        a->x = 100;
        a->y = 100;
        b->x = 120;
        b->y = 120;
        h.engine().stage().root()->insert(a);
        h.engine().stage().root()->insert(b);
        // The flags are read through this at each call, so a test can change aTakes or bTakes
        // after construction. The scene must stay where it was built, since the listeners keep its
        // address.
        a->addTouchListener([this](const TouchEvent& e) { return hear("a", e, aTakes); });
        b->addTouchListener([this](const TouchEvent& e) { return hear("b", e, bTakes); });
    }
    bool hear(const std::string& who, const TouchEvent& e, bool takes) {
        log.push_back(who + ":" + touchPhaseName(e.phase));
        return takes;
    }
    // Global listeners keep their own copy of the answer, and each call also checks that no object
    // is named as the target.
    void addGlobal(const std::string& who, bool takes) {
        h.input().addTouchListener([this, who, takes](const TouchEvent& e) {
            EXPECT_EQ(e.target, nullptr);
            return hear(who, e, takes);
        });
    }
    void send(TouchPhase p, double x, double y, int id = 1) {
        h.touch(p, x, y, id);
        h.step();
    }
};

TEST(TouchRouting, GoesDownFromTheTopUntilTaken) {
    struct Case {
        bool aTakes, bTakes;
        std::vector<std::string> expected;
    };
    // In the first row b declines and a takes, so the global listeners hear nothing. In the last
    // row both boxes decline, and g2 is heard even though g1 answered true.
    for (const Case& c : {
             Case{true, false, {"b:began", "a:began"}},
             Case{false, true, {"b:began"}},
             Case{false, false, {"b:began", "a:began", "g1:began", "g2:began"}},
         }) {
        TouchScene s;
        s.aTakes = c.aTakes;
        s.bTakes = c.bTakes;
        s.addGlobal("g1", true);  // a global listener's answer does not stop the next one
        s.addGlobal("g2", false);
        s.send(TouchPhase::Began, 130, 130);
        EXPECT_EQ(s.log, c.expected) << c.aTakes << c.bTakes;
    }
}

TEST(TouchRouting, TouchOutsideEveryObjectGoesToGlobalListeners) {
    TouchScene s;
    s.addGlobal("g", false);
    s.send(TouchPhase::Began, 300, 400);
    EXPECT_EQ(s.log, std::vector<std::string>{"g:began"});
}

TEST(TouchRouting, FocusTakesEveryTouchWhateverItAnswers) {
    TouchScene s;
    // With a declining, an ordinary touch would travel on to g; its absence from the first log
    // shows that a focused object's answer is ignored.
    s.aTakes = false;
    s.addGlobal("g", false);
    s.h.input().setFocus(s.a);
    s.send(TouchPhase::Began, 300, 400);  // far from a
    s.send(TouchPhase::Moved, 130, 130);  // over b
    EXPECT_EQ(s.log, (std::vector<std::string>{"a:began", "a:moved"}));
    s.log.clear();
    // A null focus restores routing by position, so the last touch passes b, a and g, which all
    // decline.
    s.h.input().setFocus(nullptr);
    s.send(TouchPhase::Ended, 130, 130);
    EXPECT_EQ(s.log, (std::vector<std::string>{"b:ended", "a:ended", "g:ended"}));
}

// Focus is held per id: touch 2 reaches a from far outside it, while touch 1 starts at b and falls
// through to a as usual.
TEST(TouchRouting, FocusPerTouchIdLeavesOtherTouchesAlone) {
    TouchScene s;
    s.h.input().setFocus(s.a, 2);
    EXPECT_EQ(s.h.input().focus(2), s.a);
    EXPECT_EQ(s.h.input().focus(1), nullptr);
    s.send(TouchPhase::Began, 300, 400, 2);
    s.send(TouchPhase::Began, 130, 130, 1);
    EXPECT_EQ(s.log, (std::vector<std::string>{"a:began", "b:began", "a:began"}));
}

TEST(TouchRouting, FocusedObjectThatWasRemovedLosesTheFocus) {
    TouchScene s;
    s.h.input().setFocus(s.b);
    // Removing the focused object must not swallow the touch: it is routed by position again and
    // reaches a, the box still under the point.
    s.b->removeSelf();
    s.send(TouchPhase::Began, 130, 130);
    EXPECT_EQ(s.log, std::vector<std::string>{"a:began"});
    EXPECT_EQ(s.h.input().focus(), nullptr);
}

TEST(TouchRouting, EventCarriesStartPointTimeIdAndTarget) {
    Harness h;
    // The box is centred on 160,240 and far larger than the drag, so every event lands on it.
    auto box = Box::make(1000, 1000);
    box->x = 160;
    box->y = 240;
    h.engine().stage().root()->insert(box);
    std::vector<TouchEvent> seen;
    box->addTouchListener([&](const TouchEvent& e) {
        seen.push_back(e);
        return true;
    });
    h.drag({{10, 20}, {30, 40}, {50, 60}});
    // Three points give four events: one began, two moves, and an ended at the last point.
    ASSERT_EQ(seen.size(), 4u);
    const TouchPhase phases[] = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Moved,
                                 TouchPhase::Ended};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].phase, phases[i]);
        EXPECT_EQ(seen[i].xStart, 10);
        EXPECT_EQ(seen[i].yStart, 20);
        EXPECT_EQ(seen[i].id, Input::MOUSE_TOUCH_ID);
        EXPECT_EQ(seen[i].target, box);
        // One event falls on each frame at 30 frames a second, so event 3 is stamped 3 * 100 / 3 =
        // 100 ms.
        EXPECT_DOUBLE_EQ(seen[i].timeMs, i * 100.0 / 3);
    }
    EXPECT_EQ(seen[2].x, 50);
    EXPECT_EQ(seen[3].y, 60);
    EXPECT_FALSE(h.input().touchDown());
}

TEST(TouchRouting, SuspendCancelsTheTouchThatIsDown) {
    TouchScene s;
    s.h.input().addSystemListener([&](const SystemEvent& e) { s.log.push_back(e.name); });
    s.send(TouchPhase::Began, 130, 130);
    s.log.clear();
    // The cancel takes the same way down as a touch, b and then a, and is heard before the suspend
    // event, so objects let go of the touch first.
    s.h.lifecycle(Lifecycle::Suspend);
    s.h.step();
    EXPECT_EQ(s.log, (std::vector<std::string>{"b:cancelled", "a:cancelled",
                                               "applicationSuspend"}));
    EXPECT_FALSE(s.h.input().touchDown());
}

TEST(TouchRouting, ListenerMayRemoveAnObjectFurtherDown) {
    TouchScene s;
    // This is b's second listener, called after the logging one has declined. It removes a while
    // the touch is on its way down: a must not be called, and the global listener still must.
    s.b->addTouchListener([&](const TouchEvent&) {
        s.a->removeSelf();
        return false;
    });
    s.addGlobal("g", false);
    s.send(TouchPhase::Began, 130, 130);
    EXPECT_EQ(s.log, (std::vector<std::string>{"b:began", "g:began"}));
}

TEST(Keys, AskedByPriorityThenLatestUntilConsumed) {
    Harness h;
    Input& in = h.input();
    std::vector<std::string> log;
    auto listener = [&](std::string who, bool takes) {
        // The log is captured by reference, but who and takes are copied because the returned
        // listener outlives this call.
        return [&log, who, takes](const KeyEvent& e) {
            log.push_back(who + ":" + e.keyName + ":" + keyPhaseName(e.phase));
            return takes;
        };
    };
    in.addKeyListener(listener("first", true));
    Input::ListenerId second = in.addKeyListener(listener("second", false));
    in.addKeyListener(listener("modal", false), Input::PRIORITY_MODAL);
    h.key("back");
    // One step delivers both the down and the up. The modal listener goes first for its priority,
    // then second before first because it was added later.
    h.step();
    EXPECT_EQ(log, (std::vector<std::string>{"modal:back:down", "second:back:down",
                                             "first:back:down", "modal:back:up",
                                             "second:back:up", "first:back:up"}));
    log.clear();
    in.removeKeyListener(second);
    // dispatchKey runs the listeners without a frame and returns whether one consumed the key;
    // here first does.
    EXPECT_TRUE(in.dispatchKey({"volumeUp", KeyPhase::Down, 0}));
    EXPECT_EQ(log, (std::vector<std::string>{"modal:volumeUp:down", "first:volumeUp:down"}));
}

TEST(Keys, NobodyConsumingAnswersFalse) {
    Harness h;
    h.input().addKeyListener([](const KeyEvent& e) { return e.keyName == "back"; });
    EXPECT_TRUE(h.input().dispatchKey({"back", KeyPhase::Down, 0}));
    EXPECT_FALSE(h.input().dispatchKey({"volumeDown", KeyPhase::Down, 0}));
}

TEST(Lifecycle, EachChangeIsToldOnceAndExitQuits) {
    Harness h;
    std::vector<std::string> log;
    h.input().addSystemListener([&](const SystemEvent& e) { log.push_back(e.name); });
    h.step();  // frame 0 starts the application
    h.lifecycle(Lifecycle::Resume);  // not suspended: nothing to resume
    // The whole run up to the next step is queued together, and just one suspend and one resume
    // come out. A repeated suspend, a resume while running and a second start change no state, so
    // they are not told.
    h.lifecycle(Lifecycle::Suspend);
    h.lifecycle(Lifecycle::Suspend);  // focus loss and minimise in one go
    h.lifecycle(Lifecycle::Resume);
    h.lifecycle(Lifecycle::Start);
    h.step();
    EXPECT_FALSE(h.engine().quitRequested());
    h.lifecycle(Lifecycle::Exit);
    h.lifecycle(Lifecycle::Exit);
    h.lifecycle(Lifecycle::Suspend);
    h.step();
    EXPECT_EQ(log, (std::vector<std::string>{"applicationStart", "applicationSuspend",
                                             "applicationResume", "applicationExit"}));
    EXPECT_TRUE(h.engine().quitRequested());
}

TEST(Lifecycle, InputQueuedDuringDispatchWaitsForTheNextFrame) {
    Harness h;
    std::vector<std::int64_t> frames;
    h.input().addKeyListener([&](const KeyEvent& e) {
        frames.push_back(h.engine().clock().frame());
        // The up is queued from inside the down's own dispatch at frame 0 and must wait for frame
        // 1. If the queue were drained until empty, a listener that keeps queueing input could
        // hold a frame for ever.
        if (e.phase == KeyPhase::Down) h.input().queueKey("back", KeyPhase::Up);
        return true;
    });
    h.keyDown("back");
    h.step(3);
    EXPECT_EQ(frames, (std::vector<std::int64_t>{0, 1}));
}

}  // namespace
}  // namespace iq::platform
