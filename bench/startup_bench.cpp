// Start-up cost, headless: from an engine on an empty documents folder to the first drawn
// frame of the splash (engine, App, entry, scene renderer, the start event with the store's
// first write, the splash pictures and the draw). Target: 150 ms or less. A second figure
// measures the hand-over to the title (the first 61 frames, drawn once at the end).
#include <benchmark/benchmark.h>

#include <chrono>

#include "Boot.hpp"
#include "platform/Renderer.hpp"
#include "support/Harness.hpp"

namespace {

void startToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        {
            iq::test::Harness h({.boot = true});
            h.step();
            h.engine().renderer().drawFrame();
            benchmark::DoNotOptimize(h.engine().renderer().readPixel(0, 0));
            auto t1 = std::chrono::steady_clock::now();
            state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        }  // tearing down is not part of the start
    }
    state.counters["target_ms"] = 150;
}
BENCHMARK(startToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void startToTitle(benchmark::State& state) {
    for (auto _ : state) {
        iq::test::Harness h({.boot = true});
        h.step(61);
        h.engine().renderer().drawFrame();
        benchmark::DoNotOptimize(h.engine().renderer().readPixel(160, 240));
    }
}
BENCHMARK(startToTitle)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
