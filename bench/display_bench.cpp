// Drawing cost of the platform test scene, headless: the median time to draw one frame at
// 320x480 (target 3 ms or less) and at 640x960 (target 8 ms or less), and the peak memory of
// the process (target 60 MB or less).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/Engine.hpp"
#include "platform/Renderer.hpp"
#include "platform/testscene/PlatformTestScene.hpp"

namespace {

double peakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void drawTestScene(benchmark::State& state) {
    const int k = static_cast<int>(state.range(0));
    iq::platform::EngineOptions o;
    o.headless = true;
    o.width = 320 * k;
    o.height = 480 * k;
    iq::platform::Engine engine(o);
    iq::platform::buildPlatformTestScene(engine);
    iq::platform::Renderer& r = engine.renderer();
    r.drawFrame();  // textures and glyphs made once, as in play
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        r.drawFrame();
        benchmark::DoNotOptimize(r.readPixel(0, 0));
        auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        engine.step();  // the sprite moves on; headless steps draw nothing themselves
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
    state.counters["target_ms"] = k == 1 ? 3 : 8;
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["target_MB"] = 60;
}

}  // namespace

BENCHMARK(drawTestScene)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
