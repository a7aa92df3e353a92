// Cost of the frame loop itself: headless frames per second with many timers, tweens and
// frame listeners running, and the cost of the touch routing on a crowded stage.
#include <benchmark/benchmark.h>

#include "platform/Engine.hpp"
#include "platform/Input.hpp"
#include "platform/Stage.hpp"
#include "platform/Timers.hpp"
#include "platform/Tweens.hpp"
#include "support/Box.hpp"
#include "support/Harness.hpp"

namespace {

using namespace iq::platform;

// state.range(0) timers (endless, 100 ms) and as many tweens (restarted when done) and
// frame listeners; one benchmark iteration is one frame.
void BM_FrameWithTimersAndTweens(benchmark::State& state) {
    iq::test::Harness h;
    Engine& e = h.engine();
    const auto n = static_cast<int>(state.range(0));
    std::vector<std::shared_ptr<iq::test::Box>> boxes;
    long fired = 0;
    for (int i = 0; i < n; ++i) {
        e.timers().performWithDelay(100 + i % 7, [&](const TimerEvent&) { ++fired; }, 0);
        e.addFrameListener([&fired](const FrameEvent&) { ++fired; });
        auto box = iq::test::Box::make();
        e.stage().root()->insert(box);
        boxes.push_back(box);
    }
    std::function<void(const DisplayPtr&)> again;
    again = [&](const DisplayPtr& o) {
        TweenParams p;
        p.set(Prop::X, o->x > 100 ? 0 : 200).set(Prop::Alpha, o->alpha > 0.5 ? 0 : 1);
        p.time = 500;
        p.easing = easing::inOutQuad;
        p.onComplete = again;
        e.tweens().to(o, p);
    };
    for (auto& b : boxes) again(b);
    for (auto _ : state) e.step();
    benchmark::DoNotOptimize(fired);
    state.SetItemsProcessed(state.iterations());
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameWithTimersAndTweens)->Arg(10)->Arg(100)->Arg(1000);

// One touch routed down through a stage of state.range(0) listening objects.
void BM_TouchRouting(benchmark::State& state) {
    iq::test::Harness h;
    Engine& e = h.engine();
    for (int i = 0; i < state.range(0); ++i) {
        auto box = iq::test::Box::make(40, 40);
        box->x = (i * 37) % 320;
        box->y = (i * 53) % 480;
        box->addTouchListener([](const TouchEvent&) { return false; });
        e.stage().root()->insert(box);
    }
    TouchEvent t;
    t.x = 160;
    t.y = 240;
    for (auto _ : state) benchmark::DoNotOptimize(e.input().dispatchTouch(t));
}
BENCHMARK(BM_TouchRouting)->Arg(50)->Arg(500);

}  // namespace
