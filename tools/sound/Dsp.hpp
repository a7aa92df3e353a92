// Signal building blocks of the sound maker: seeded noise, parameter paths, envelopes,
// biquad filters, echo and note names. Everything is deterministic for a given input.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace iq::sound {

constexpr int SAMPLE_RATE = 44100;
constexpr double PI = 3.14159265358979323846;

// Small xorshift generator: the same seed gives the same noise on every machine.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    std::uint32_t nextInt();
    double next();  // uniform in [-1, 1)
    double uniform() { return (next() + 1.0) * 0.5; }
    int range(int lo, int hi);  // whole number in [lo, hi]
private:
    std::uint32_t state_;
};

// A value that moves through its points evenly over a normalised time 0..1.
struct Path {
    std::vector<double> points{0.0};
    bool exponential = false;  // glide in ratio (pitch, cutoff) instead of linearly
    double at(double u) const;
    bool empty() const { return points.empty(); }
};

// Attack, decay, sustain level, release (seconds); the gate is the note's held time.
struct Adsr {
    double attack = 0.005;
    double decay = 0.1;
    double sustain = 0.7;
    double release = 0.08;
    double level(double t, double gate) const;
    double length(double gate) const { return gate + release; }
};

enum class FilterType { None, Lowpass, Highpass, Bandpass };

// Direct-form biquad (RBJ cookbook coefficients).
class Biquad {
public:
    void set(FilterType type, double cutoff, double q);
    double process(double x);

private:
    FilterType type_ = FilterType::None;
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

struct Echo {
    double delay = 0.0;  // seconds; 0 means no echo
    double feedback = 0.3;
    double mix = 0.3;
    double tail() const;  // seconds until the repeats have died away
};

// Feedback delay in place; the buffer must already hold room for the tail.
void applyEcho(std::vector<float>& samples, const Echo& echo);

// "A4" → 440 Hz; sharps "C#5", flats "Eb3". Throws std::invalid_argument on bad names.
double noteFrequency(const std::string& name);

// FNV-1a, used to give every sound its own noise seed from its name.
std::uint32_t hashName(const std::string& text);

}  // namespace iq::sound
