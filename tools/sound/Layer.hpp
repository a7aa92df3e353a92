// One synthesised voice of a sound: an oscillator (or formant voice) with its pitch path,
// envelope, FM, vibrato, filter sweep and pan, rendered into a stereo mix.
#pragma once

#include "Dsp.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace iq::sound {

enum class Wave { Sine, Square, Saw, Triangle, Noise, Voice };

struct Layer {
    Wave wave = Wave::Sine;
    double at = 0.0;   // start, seconds from the start of the sound
    double dur = 0.2;  // gate length, seconds; the release follows
    Path freq{{440.0}, true};
    Adsr env;
    double gain = 1.0;
    double duty = 0.5;  // square only
    double pan = 0.0;   // -1 left .. 1 right
    // Frequency modulation by a sine at ratio × freq, index in radians along its path.
    double fmRatio = 0.0;
    Path fmIndex{{0.0}, false};
    double vibratoRate = 0.0;
    double vibratoDepth = 0.0;  // semitones
    double tremoloRate = 0.0;
    double tremoloDepth = 0.0;  // 0..1
    FilterType filter = FilterType::None;
    Path cutoff{{2000.0}, true};
    double q = 0.707;
    // Voice only: vowels passed through over the gate ("a", "e", "i", "o", "u"), the formant
    // shift (above 1 a smaller creature) and how much breath noise is mixed in.
    std::string vowels = "a";
    double formantShift = 1.0;
    double breath = 0.03;
    std::uint32_t seed = 1;

    double end() const { return at + env.length(dur); }
};

// Adds the layer into left/right; the buffers grow as needed.
void renderLayer(const Layer& layer, std::vector<float>& left, std::vector<float>& right);

Wave waveFromName(const std::string& name);

}  // namespace iq::sound
