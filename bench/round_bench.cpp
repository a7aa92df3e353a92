// Round play by the autopilot. Headless without drawing, over a whole round (episode 1,
// round 2: from the start until the round is won or lost): frames a second, target 10 000
// or more on one core. Drawn at 640 x 960 and at 320 x 480: the median time of one frame
// (play and drawing), targets 4 ms and 1.5 ms. Peak memory of a window run is measured on
// the program itself (README, "Benchmarks").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/Engine.hpp"
#include "platform/Renderer.hpp"
#include "support/PlayRun.hpp"

namespace {

using Clock = std::chrono::steady_clock;

void wholeRoundHeadless(benchmark::State& state) {
    std::int64_t frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        iq::test::PlayRun run({.episode = 1, .round = 2});
        const auto t0 = Clock::now();
        int n = 0;
        const int before = run.count("game", "roundComplete") + run.count("game", "lose");
        // At most ten minutes of play; a round is won or lost well before.
        for (; n < 30 * 600; ++n) {
            run.step();
            if (n % 30 == 0 && run.count("game", "roundComplete") + run.count("game", "lose") > before)
                break;
        }
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
        frames += n;
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    state.counters["frames_per_round"] = static_cast<double>(frames) / state.iterations();
    state.counters["frames_per_second"] = static_cast<double>(frames) / seconds;
    state.counters["target_fps"] = 10000;
}
BENCHMARK(wholeRoundHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void drawnFrame(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    iq::test::PlayRun run({.episode = 1, .round = 2, .width = w, .height = h,
                           .pilot = {.goOn = true}});
    run.step(60);  // the field is up and the first ball is on its way
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        run.step();
        run.harness().engine().renderer().drawFrame();
        benchmark::DoNotOptimize(run.harness().engine().renderer().readPixel(0, 0));
        const double t = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        ms.push_back(t);
        state.SetIterationTime(t / 1000);
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
    state.counters["target_ms"] = w >= 640 ? 4 : 1.5;
}
BENCHMARK(drawnFrame)->Args({640, 960})->Args({320, 480})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(900);

}  // namespace
