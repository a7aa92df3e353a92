// Cost of the software renderer's turned-picture blitter on the draws of a busy screen: a
// slanted picture stretched over the whole screen (opaque, and as the swinging light), a
// hanging card turned a few degrees, and its shadow (the card tinted black at a fifth of its
// alpha), each onto a 640 x 960 screen.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/AffineBlit.hpp"

namespace {

using iq::platform::Affine;
using iq::platform::AffineBlitOptions;
using iq::platform::affineBlit;

constexpr int SCREEN_W = 640, SCREEN_H = 960;

// A picture of smooth colour with a clear margin of `margin` pixels all round; a light is a
// pale beam widening downwards, faint and clear around it.
std::vector<std::uint32_t> picture(int w, int h, int margin, bool light) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
    std::mt19937 rng(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool inside = x >= margin && y >= margin && x < w - margin && y < h - margin;
            const std::uint32_t r = (x * 255 / w) & 0xFF, g = (y * 255 / h) & 0xFF,
                                b = rng() & 0x3F;
            if (light) {
                const int half = w / 8 + (w / 2 - w / 8) * y / h;
                const bool beam = std::abs(x - w / 2) < half;
                const std::uint32_t a = 140 - 120 * y / h;
                px[static_cast<std::size_t>(y) * w + x] = beam ? (a << 24) | 0xFFF8E0u : 0;
                continue;
            }
            px[static_cast<std::size_t>(y) * w + x] =
                inside ? 0xFF000000u | (r << 16) | (g << 8) | b : 0;
        }
    return px;
}

struct Draw {
    int w, h, margin;
    bool light;
    Affine map;
    std::uint8_t alpha, mod;
};

void blit(benchmark::State& state, const Draw& d) {
    const std::vector<std::uint32_t> src = picture(d.w, d.h, d.margin, d.light);
    const std::vector<std::int32_t> extents = iq::platform::rowExtents(src.data(), d.w, d.h, d.w);
    std::vector<std::uint32_t> screen(static_cast<std::size_t>(SCREEN_W) * SCREEN_H,
                                      0xFF204060u);
    AffineBlitOptions o;
    o.deviceFromSource = d.map;
    o.srcW = d.w;
    o.srcH = d.h;
    o.alpha = d.alpha;
    o.modR = o.modG = o.modB = d.mod;
    o.clipW = SCREEN_W;
    o.clipH = SCREEN_H;
    for (auto _ : state) {
        affineBlit({screen.data(), SCREEN_W, SCREEN_H, SCREEN_W, false},
                   {src.data(), d.w, d.h, d.w, extents.data()}, o);
        benchmark::DoNotOptimize(screen.data());
    }
}

const Draw BACKDROP{612, 720, 0, false, {1.5680, -0.0450, 0.0287, 0.9996, -167.26, 93.87}, 255, 255};
const Draw LIGHT{612, 720, 0, true, {1.5680, -0.0450, 0.0287, 0.9996, -167.26, 93.87}, 255, 255};
const Draw CARD{530, 540, 12, false, {0.9984, 0.0558, -0.0558, 0.9984, 52.77, 144.47}, 255, 255};
const Draw SHADOW{530, 540, 12, false, {0.9984, 0.0558, -0.0558, 0.9984, 68.19, 155.35}, 51, 0};

void slantedBackdrop(benchmark::State& s) { blit(s, BACKDROP); }
void swingingLight(benchmark::State& s) { blit(s, LIGHT); }
void turnedCard(benchmark::State& s) { blit(s, CARD); }
void cardShadow(benchmark::State& s) { blit(s, SHADOW); }

}  // namespace

BENCHMARK(slantedBackdrop)->Unit(benchmark::kMicrosecond);
BENCHMARK(swingingLight)->Unit(benchmark::kMicrosecond);
BENCHMARK(turnedCard)->Unit(benchmark::kMicrosecond);
BENCHMARK(cardShadow)->Unit(benchmark::kMicrosecond);
