// The last stage of the mix: the headroom gain, and the limiter that keeps every sample of a
// sum of stacked effects under the ceiling, buffer after buffer, and lets go afterwards.
#include "platform/MixLimiter.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace iq::platform {
namespace {

constexpr double RATE = 44100;
constexpr int CHANNELS = 2, BUFFER = 1024;

// Stereo: a tone of the given amplitude, with `loudFrom`..`loudTo` (frames) `burst` times as
// loud, the way a float mix of many effects at once goes past full scale.
std::vector<float> tone(int frames, double amplitude, int loudFrom = 0, int loudTo = 0,
                        double burst = 1) {
    std::vector<float> s(static_cast<std::size_t>(frames) * CHANNELS);
    for (int f = 0; f < frames; ++f) {
        const double a = f >= loudFrom && f < loudTo ? amplitude * burst : amplitude;
        const double v = a * std::sin(2 * M_PI * 440 * f / RATE);
        s[static_cast<std::size_t>(f) * CHANNELS] = static_cast<float>(v);
        s[static_cast<std::size_t>(f) * CHANNELS + 1] = static_cast<float>(-v);
    }
    return s;
}

// Runs the samples through the limiter in device-sized buffers.
template <class T>
void limit(MixLimiter& l, std::vector<T>& s) {
    const int frames = static_cast<int>(s.size()) / CHANNELS;
    for (int f = 0; f < frames; f += BUFFER)
        l.process(s.data() + static_cast<std::size_t>(f) * CHANNELS, std::min(BUFFER, frames - f),
                  CHANNELS);
}

template <class T>
double peak(const std::vector<T>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    double p = 0;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i)
        p = std::max(p, std::abs(static_cast<double>(s[i])));
    return p;
}

TEST(MixLimiter, AQuietMixOnlyTakesTheHeadroomGain) {
    MixLimiter l(RATE);
    std::vector<float> in = tone(44100, 0.9), out = in;
    limit(l, out);
    for (std::size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR(out[i], in[i] * MixLimiter::MIX_GAIN, 1e-6) << i;
    EXPECT_DOUBLE_EQ(l.gain(), 1);
}

TEST(MixLimiter, StackedEffectsNeverReachTheCeilingAndTheGainComesBackAfterThem) {
    struct Case {
        double amplitude, burst;
    };
    // Up to twelve full-scale sounds at once.
    for (const Case& c : {Case{1.0, 3.0}, Case{0.5, 8.0}, Case{1.0, 12.0}}) {
        SCOPED_TRACE(c.burst);
        MixLimiter l(RATE);
        // A burst of 0.3 s starting in the middle of a buffer, in 2 s of play.
        const int from = 20000 + BUFFER / 2, to = from + 13230;
        std::vector<float> s = tone(88200, c.amplitude, from, to, c.burst);
        limit(l, s);
        EXPECT_LE(peak(s), MixLimiter::CEILING + 1e-6);
        EXPECT_GT(peak(s, static_cast<std::size_t>(from) * CHANNELS,
                       static_cast<std::size_t>(to) * CHANNELS),
                  0.8 * MixLimiter::CEILING)
            << "limited, not silenced";
        // Half a second after the burst the quiet part is back to the plain headroom gain.
        const std::size_t after = static_cast<std::size_t>(to + 22050) * CHANNELS;
        EXPECT_NEAR(peak(s, after), c.amplitude * MixLimiter::MIX_GAIN, 0.03 * c.amplitude);
    }
}

TEST(MixLimiter, SixteenBitSamplesCutOffAtFullScaleStillComeOutUnderTheCeiling) {
    MixLimiter l(RATE);
    std::vector<short> s(static_cast<std::size_t>(4096) * CHANNELS);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = i % 2 ? -32768 : 32767;
    limit(l, s);
    EXPECT_LE(peak(s), MixLimiter::CEILING * 32767 + 1);
}

}  // namespace
}  // namespace iq::platform
