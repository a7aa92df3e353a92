/*
 * Supplies the arithmetic for making sounds: random numbers, values that change over time,
 * filtering, echo and pitch. Noise and Biquad carry state from sample to sample, so the number and
 * order of their calls shape the result. Path and Adsr are pure functions of time and may be asked
 * in any order. The echo works on a finished buffer.
 */
#include "Dsp.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace iq::sound {

// Zero would map to itself for ever, which is why the constructor replaces a zero seed. Changing a
// shift changes every noise made from a given seed.
std::uint32_t Noise::nextInt() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

// Maps 0 to -1, 2147483648 to 0 and the largest value to just under 1.
double Noise::next() { return static_cast<double>(nextInt()) / 2147483648.0 - 1.0; }

// An empty or single-value range returns lo without drawing a number, so the sequence does not
// advance.
int Noise::range(int lo, int hi) {
    if (hi <= lo) return lo;
    return lo + static_cast<int>(nextInt() % static_cast<std::uint32_t>(hi - lo + 1));
}

double Path::at(double u) const {
    if (points.empty()) return 0.0;
    if (points.size() == 1) return points.front();
    u = std::clamp(u, 0.0, 1.0);
    const double pos = u * static_cast<double>(points.size() - 1);
    // The cap keeps u = 1 inside the last segment. For points 100, 200, 400 and u = 0.75, pos is
    // 1.5, so i is 1 and f is 0.5: 300 in linear mode, about 283 in exponential mode.
    const auto i = std::min(static_cast<std::size_t>(pos), points.size() - 2);
    const double f = pos - static_cast<double>(i);
    const double a = points[i];
    const double b = points[i + 1];
    // A ratio glide needs two positive ends; other segments fall back to the linear one.
    if (exponential && a > 0 && b > 0) return a * std::pow(b / a, f);
    return a + (b - a) * f;
}

double Adsr::level(double t, double gate) const {
    if (t < 0) return 0.0;
    auto held = [&](double x) {
        if (x < attack) return attack > 0 ? x / attack : 1.0;
        x -= attack;
        if (x < decay) return 1.0 - (1.0 - sustain) * (decay > 0 ? x / decay : 1.0);
        return sustain;
    };
    if (t < gate) return held(t);
    if (release <= 0) return 0.0;
    const double r = (t - gate) / release;
    if (r >= 1.0) return 0.0;
    // Release starts from the level reached at the gate, so a note cut short in its attack does
    // not jump. With attack 0.1 and gate 0.05 it starts at 0.5 and is at 0.125 halfway through.
    return held(gate) * (1.0 - r) * (1.0 - r);  // a curved release sounds less abrupt
}

// Replaces the coefficients but keeps the past samples, so a cutoff can be swept while the sound
// runs. The upper clamp, 19845 Hz, stays below half the sample rate.
void Biquad::set(FilterType type, double cutoff, double q) {
    type_ = type;
    if (type == FilterType::None) return;
    cutoff = std::clamp(cutoff, 20.0, SAMPLE_RATE * 0.45);
    q = std::max(q, 0.1);
    const double w = 2.0 * PI * cutoff / SAMPLE_RATE;
    const double cw = std::cos(w);
    const double alpha = std::sin(w) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    double b0 = 0, b1 = 0, b2 = 0;
    switch (type) {
        case FilterType::Lowpass:
            b0 = (1.0 - cw) / 2.0;
            b1 = 1.0 - cw;
            b2 = b0;
            break;
        case FilterType::Highpass:
            b0 = (1.0 + cw) / 2.0;
            b1 = -(1.0 + cw);
            b2 = b0;
            break;
        case FilterType::Bandpass:
            b0 = alpha;
            b1 = 0.0;
            b2 = -alpha;
            break;
        case FilterType::None: break;
    }
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = -2.0 * cw / a0;
    a2_ = (1.0 - alpha) / a0;
}

double Biquad::process(double x) {
    if (type_ == FilterType::None) return x;
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

double Echo::tail() const {
    if (delay <= 0) return 0.0;
    const double fb = std::clamp(feedback, 0.01, 0.95);
    // Counts repeats until they fall to a thousandth: feedback 0.5 needs 10, so a delay of 0.25 s
    // gives 2.5 s. The lower clamp on fb avoids the logarithm of zero.
    const double repeats = std::ceil(std::log(0.001) / std::log(fb));
    return std::min(delay * repeats, 4.0);
}

void applyEcho(std::vector<float>& samples, const Echo& echo) {
    if (echo.delay <= 0 || samples.empty()) return;
    const auto d = static_cast<std::size_t>(std::max(1.0, echo.delay * SAMPLE_RATE));
    const double fb = std::clamp(echo.feedback, 0.0, 0.95);
    std::vector<float> line(samples.size(), 0.0f);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double delayed = i >= d ? line[i - d] : 0.0;
        // `line` holds the input plus its own fed-back repeats, apart from the output, so mix sets
        // the loudness of the echo without changing how fast it decays.
        line[i] = static_cast<float>(samples[i] + delayed * fb);
        samples[i] = static_cast<float>(samples[i] + delayed * echo.mix);
    }
}

double noteFrequency(const std::string& name) {
    static constexpr int SEMITONES[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2) throw std::invalid_argument("bad note name: " + name);
    // Clearing this bit turns a lower-case letter into upper case. Only a second 'b' means flat,
    // so "bb3" is B flat.
    const char letter = static_cast<char>(name[0] & ~0x20);
    if (letter < 'A' || letter > 'G') throw std::invalid_argument("bad note name: " + name);
    int semitone = SEMITONES[letter - 'A'];
    std::size_t i = 1;
    if (name[i] == '#') {
        ++semitone;
        ++i;
    } else if (name[i] == 'b') {
        --semitone;
        ++i;
    }
    if (i >= name.size()) throw std::invalid_argument("bad note name: " + name);
    int octave = 0;
    try {
        std::size_t used = 0;
        octave = std::stoi(name.substr(i), &used);
        if (used != name.size() - i) throw std::invalid_argument(name);
    } catch (const std::exception&) {
        throw std::invalid_argument("bad note name: " + name);
    }
    // Octaves start at C. A4 gives 5 * 12 + 9 = 69, hence 440 Hz; "Cb4" gives 59, the same as B3.
    const int midi = (octave + 1) * 12 + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

std::uint32_t hashName(const std::string& text) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

}  // namespace iq::sound
