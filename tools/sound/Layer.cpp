/*
 * Synthesises one layer of a sound and adds it to a stereo buffer. For each sample an oscillator
 * or held noise is made, voices pass through three formant filters, then the layer's filter,
 * envelope, tremolo and pan follow. Slowly changing filter settings are refreshed every few
 * samples, pitch on each one. Since output is added, several layers can share the same buffers.
 */
#include "Layer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace iq::sound {
namespace {

struct Formants {
    std::array<double, 3> f;
};

Formants vowelFormants(char v) {
    switch (v) {
        case 'a': return {{800, 1200, 2800}};
        case 'e': return {{450, 1900, 2600}};
        case 'i': return {{300, 2300, 3000}};
        case 'o': return {{480, 850, 2700}};
        case 'u': return {{330, 720, 2500}};
        default: return {{600, 1400, 2700}};  // a neutral schwa for anything else
    }
}

// Formant frequencies at normalised time u, gliding through the vowel string.
Formants formantsAt(const std::string& vowels, double u) {
    if (vowels.empty()) return vowelFormants('a');
    if (vowels.size() == 1) return vowelFormants(vowels[0]);
    const double pos = std::clamp(u, 0.0, 1.0) * static_cast<double>(vowels.size() - 1);
    // Capping the index keeps the end of the string inside the last pair of vowels. Halfway
    // through "ai" the first formant is 800 + (300 - 800) * 0.5 = 550 Hz.
    const auto i = std::min(static_cast<std::size_t>(pos), vowels.size() - 2);
    const double f = pos - static_cast<double>(i);
    const Formants a = vowelFormants(vowels[i]);
    const Formants b = vowelFormants(vowels[i + 1]);
    Formants out{};
    for (int k = 0; k < 3; ++k) out.f[k] = a.f[k] + (b.f[k] - a.f[k]) * f;
    return out;
}

// PolyBLEP correction around a jump of the waveform at phase 0; dt is the phase step.
double blep(double t, double dt) {
    // Takes a phase in 0..1 and is non-zero only within one step of the wrap. At t = 0 it gives
    // -1, which lifts the saw from -1 to 0, the middle of its jump.
    if (dt <= 0) return 0.0;
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Square and saw are band-limited with PolyBLEP, so high notes do not alias into squeaks.
double oscillator(Wave wave, double phase, double duty, double dt) {
    switch (wave) {
        case Wave::Sine: return std::sin(2.0 * PI * phase);
        case Wave::Square: {
            double s = phase < duty ? 1.0 : -1.0;
            s += blep(phase, dt);
            // Moves the falling edge at `duty` to phase 0 so that the same correction fits; it is
            // subtracted because this jump goes down.
            double shifted = phase - duty;
            shifted -= std::floor(shifted);
            s -= blep(shifted, dt);
            return 0.8 * s;
        }
        case Wave::Saw: return 2.0 * phase - 1.0 - blep(phase, dt);
        case Wave::Triangle: return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
        case Wave::Voice: {
            // A glottal pulse: a quick opening then a falling slope, rich in harmonics.
            const double open = 0.4;
            // Rises from -0.2 to a peak of 1.0 at phase 0.2, returns to -0.2 at 0.4 and rests
            // there for the remaining cycle.
            return phase < open ? std::sin(PI * phase / open) * 1.2 - 0.2 : -0.2;
        }
        // Noise has no phase shape; renderLayer makes it directly.
        case Wave::Noise: return 0.0;
    }
    return 0.0;
}

// About 0.7 ms at 44100 Hz, short enough for smooth sweeps while sparing most of the trigonometry
// in Biquad::set.
constexpr int CONTROL_STEP = 32;  // samples between filter and formant updates

}  // namespace

Wave waveFromName(const std::string& name) {
    if (name == "sine") return Wave::Sine;
    if (name == "square") return Wave::Square;
    if (name == "saw") return Wave::Saw;
    if (name == "triangle") return Wave::Triangle;
    if (name == "noise") return Wave::Noise;
    if (name == "voice") return Wave::Voice;
    throw std::invalid_argument("unknown wave \"" + name + "\"");
}

// Mixes the layer in at its start time, growing the buffers if they are too short. Both must have
// the same size on entry, since only the left one is measured. A negative start time counts as 0.
void renderLayer(const Layer& layer, std::vector<float>& left, std::vector<float>& right) {
    const auto start = static_cast<std::size_t>(std::max(0.0, layer.at) * SAMPLE_RATE);
    const double length = layer.env.length(layer.dur);
    const auto count = static_cast<std::size_t>(length * SAMPLE_RATE);
    if (left.size() < start + count) {
        left.resize(start + count, 0.0f);
        right.resize(start + count, 0.0f);
    }
    // Equal-power panning scaled so that the centre has gain 1 on both sides; hard left gives
    // about 1.414 and 0.
    const double panAngle = (std::clamp(layer.pan, -1.0, 1.0) + 1.0) * PI / 4.0;
    const double gainL = std::cos(panAngle) * std::sqrt(2.0) * layer.gain;
    const double gainR = std::sin(panAngle) * std::sqrt(2.0) * layer.gain;

    Noise noise(layer.seed);
    Biquad filter;
    std::array<Biquad, 3> formant;
    Biquad voiceTop;  // keeps the breath noise from hissing above the formants
    voiceTop.set(FilterType::Lowpass, 4500.0 * layer.formantShift, 0.707);
    static constexpr std::array<double, 3> FORMANT_GAIN{1.0, 1.1, 0.6};
    static constexpr std::array<double, 3> FORMANT_Q{5.0, 9.0, 12.0};
    double phase = 0.0;
    double modPhase = 0.0;
    double lastNoise = 0.0;
    // Keeps the division for u valid when the duration is zero.
    const double gate = std::max(layer.dur, 1e-4);

    for (std::size_t n = 0; n < count; ++n) {
        const double t = static_cast<double>(n) / SAMPLE_RATE;
        // Passes 1 during the release; the paths and vowels clamp it, so they hold their last
        // value there.
        const double u = t / gate;
        // True for the first sample too, so the filters are set before they process anything.
        if (n % CONTROL_STEP == 0) {
            if (layer.filter != FilterType::None)
                filter.set(layer.filter, layer.cutoff.at(u), layer.q);
            if (layer.wave == Wave::Voice) {
                const Formants f = formantsAt(layer.vowels, u);
                for (int k = 0; k < 3; ++k) {
                    formant[k].set(FilterType::Bandpass, f.f[k] * layer.formantShift, FORMANT_Q[k]);
                }
            }
        }
        double freq = layer.freq.at(u);
        if (layer.vibratoRate > 0) {
            // Depth is in semitones either way: 12 swings a full octave up and down.
            freq *= std::pow(
                2.0, layer.vibratoDepth / 12.0 * std::sin(2.0 * PI * layer.vibratoRate * t));
        }
        double s = 0.0;
        if (layer.wave == Wave::Noise) {
            // Noise "freq" sets a sample-and-hold rate: low values give a grainy rumble.
            const double hold = std::clamp(freq / SAMPLE_RATE, 0.0, 1.0);
            // At 11025 the hold is 0.25, so a new random value is drawn every fourth sample and
            // repeated in between.
            phase += hold;
            if (phase >= 1.0 || hold >= 1.0) {
                phase -= std::floor(phase);
                lastNoise = noise.next();
            }
            s = lastNoise;
        } else {
            double p = phase;
            if (layer.fmRatio > 0) {
                // The index is in radians, hence the division by 2 pi to get cycles. The offset
                // goes into p rather than `phase`, so the modulation never builds up in the
                // carrier.
                p += layer.fmIndex.at(u) * std::sin(2.0 * PI * modPhase) / (2.0 * PI);
                modPhase += freq * layer.fmRatio / SAMPLE_RATE;
                modPhase -= std::floor(modPhase);
            }
            p -= std::floor(p);
            // The cap of 0.5 keeps the correction zones on the two sides of a jump from
            // overlapping at very high pitches.
            s = oscillator(layer.wave, p, layer.duty, std::min(0.5, std::fabs(freq) / SAMPLE_RATE));
            phase += freq / SAMPLE_RATE;
            phase -= std::floor(phase);
        }
        if (layer.wave == Wave::Voice) {
            // Breath draws from the generator on each sample, even at zero breath.
            const double src = s + layer.breath * noise.next() * 2.0;
            double v = 0.0;
            for (int k = 0; k < 3; ++k) v += formant[k].process(src) * FORMANT_GAIN[k];
            s = voiceTop.process(v * 2.0);
        }
        s = filter.process(s);
        double amp = layer.env.level(t, layer.dur);
        if (layer.tremoloRate > 0) {
            // Only ever lowers the level: a depth of 0.4 moves it between 1 and 0.6.
            amp *=
                1.0 - layer.tremoloDepth * 0.5 * (1.0 + std::sin(2.0 * PI * layer.tremoloRate * t));
        }
        s *= amp;
        left[start + n] += static_cast<float>(s * gainL);
        right[start + n] += static_cast<float>(s * gainR);
    }
}

}  // namespace iq::sound
