// One frame runs input, then timers, then tweens, then the frame listeners; each sees what
// the steps before it did in that same frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.hpp"
#include "platform/Input.hpp"
#include "platform/Timers.hpp"
#include "platform/Tweens.hpp"
#include "support/Box.hpp"
#include "support/Harness.hpp"

namespace iq::platform {
namespace {

TEST(FrameOrder, InputTimersTweensThenFrameListeners) {
    test::Harness h;
    Engine& e = h.engine();
    auto box = test::Box::make();
    std::vector<std::string> log;
    auto at = [&](const std::string& what) {
        log.push_back(std::to_string(e.clock().frame()) + " " + what + " x=" +
                      std::to_string(static_cast<int>(box->x)));
    };

    TweenParams p;
    p.set(Prop::X, 90);
    p.time = 300;  // 9 frames: 10 points a frame
    e.tweens().to(box, p);
    e.timers().performWithDelay(100, [&](const TimerEvent&) { at("timer"); });
    e.addFrameListener([&](const FrameEvent& fe) {
        if (fe.frame == 3) at("frame");
    });
    h.input().addKeyListener([&](const KeyEvent& k) {
        if (k.phase == KeyPhase::Down) at("key");
        return true;
    });

    h.step(3);
    h.key("back");
    h.step();
    // Frame 3: the key comes first, the timer sees last frame's tween value, and the frame
    // listener sees this frame's.
    EXPECT_EQ(log, (std::vector<std::string>{"3 key x=20", "3 timer x=20", "3 frame x=30"}));
}

TEST(FrameOrder, FrameListenerAddedOrRemovedDuringTheEventWaitsAFrame) {
    test::Harness h;
    Engine& e = h.engine();
    std::vector<std::string> log;
    Engine::ListenerId second = 0;
    Engine::ListenerId first = e.addFrameListener([&](const FrameEvent& fe) {
        log.push_back("first " + std::to_string(fe.frame));
        if (fe.frame == 0)
            e.addFrameListener([&](const FrameEvent& f) {
                log.push_back("late " + std::to_string(f.frame));
            });
        if (fe.frame == 1) e.removeFrameListener(second);
    });
    second = e.addFrameListener([&](const FrameEvent& fe) {
        log.push_back("second " + std::to_string(fe.frame));
    });
    h.step(3);
    e.removeFrameListener(first);
    h.step();
    EXPECT_EQ(log, (std::vector<std::string>{"first 0", "second 0", "first 1", "late 1",
                                             "first 2", "late 2", "late 3"}));
}

TEST(FrameOrder, FrameEventCarriesTheExactFrameTime) {
    test::Harness h;
    std::vector<double> times;
    h.engine().addFrameListener([&](const FrameEvent& fe) { times.push_back(fe.timeMs); });
    h.step(31);
    EXPECT_DOUBLE_EQ(times[3], 100);
    EXPECT_DOUBLE_EQ(times[30], 1000);
}

}  // namespace
}  // namespace iq::platform
