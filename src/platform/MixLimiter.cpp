#include "platform/MixLimiter.hpp"

#include <algorithm>
#include <cmath>

namespace iq::platform {

namespace {

// The share of the way to 1 a gain makes per frame to take about `ms` for most of it.
double step(double rate, double ms) {
    return 1 - std::exp(-1000.0 / (ms * rate));
}

}  // namespace

MixLimiter::MixLimiter(double rate, double gain, double ceiling)
    : mixGain_(gain),
      ceiling_(ceiling),
      attack_(step(rate, ATTACK_MS)),
      release_(step(rate, RELEASE_MS)) {}

void MixLimiter::process(float* samples, int frames, int channels) {
    run(samples, frames, channels, 1.0);
}

void MixLimiter::process(short* samples, int frames, int channels) {
    run(samples, frames, channels, 32767.0);
}

template <class T>
void MixLimiter::run(T* samples, int frames, int channels, double fullScale) {
    if (frames <= 0 || channels <= 0) return;
    need_.assign(static_cast<std::size_t>(frames), 1.0);
    const double limit = ceiling_ * fullScale;
    // The gain each frame needs to stay under the ceiling ...
    for (int f = 0; f < frames; ++f) {
        double peak = 0;
        for (int c = 0; c < channels; ++c)
            peak =
                std::max(peak, std::abs(mixGain_ * static_cast<double>(samples[f * channels + c])));
        if (peak > limit) need_[static_cast<std::size_t>(f)] = limit / peak;
    }
    // ... reached a little ahead of each peak (walking back from it) ...
    for (int f = frames - 2; f >= 0; --f) {
        auto& n = need_[static_cast<std::size_t>(f)];
        const double later = need_[static_cast<std::size_t>(f) + 1];
        n = std::min(n, later + (1 - later) * attack_);
    }
    // ... and let go slowly after it. Never above what the frame needs.
    for (int f = 0; f < frames; ++f) {
        gain_ = std::min(need_[static_cast<std::size_t>(f)], gain_ + (1 - gain_) * release_);
        const double g = mixGain_ * gain_;
        for (int c = 0; c < channels; ++c) {
            T& s = samples[f * channels + c];
            s = static_cast<T>(std::clamp(static_cast<double>(s) * g, -limit, limit));
        }
    }
}

}  // namespace iq::platform
