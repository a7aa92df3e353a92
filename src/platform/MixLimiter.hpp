// The last stage of the mix: one gain that gives the mix its headroom, and a peak limiter
// that keeps every sample under the ceiling. The limiter sees a whole buffer before it lets
// it go, so its gain starts to come down a little before a peak (about 2 ms) and never lets
// a sample past the ceiling; it recovers over about 150 ms.
#pragma once

#include <vector>

namespace iq::platform {

class MixLimiter {
public:
    static constexpr double MIX_GAIN = 0.4;                // about -8 dB: near -16 LUFS in play
    static constexpr double CEILING = 0.8912509381337456;  // -1 dB of full scale
    static constexpr double ATTACK_MS = 2, RELEASE_MS = 150;

    explicit MixLimiter(double rate, double gain = MIX_GAIN, double ceiling = CEILING);

    // Interleaved samples, full scale at 1, changed in place.
    void process(float* samples, int frames, int channels);
    // The same for 16-bit samples.
    void process(short* samples, int frames, int channels);

    double gain() const { return gain_; }  // the limiter's own gain now (1: not limiting)

private:
    template <class T>
    void run(T* samples, int frames, int channels, double fullScale);

    double mixGain_, ceiling_, attack_, release_;
    double gain_ = 1;
    std::vector<double> need_;
};

}  // namespace iq::platform
