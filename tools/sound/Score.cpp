/*
 * Turns text patterns, songs and babble settings into flat lists of Layer with absolute start
 * times; no audio is made here. A pattern is split into tokens, the tokens become note events, and
 * each event is combined with each layer of an instrument. Songs do this track by track, repeating
 * patterns until the wanted time is filled, while babble draws its syllables from a seeded random
 * generator and builds the layers directly. One token is one step throughout, so lengths and start
 * times agree.
 */
#include "Score.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace iq::sound {
namespace {

// Bar lines are dropped and take no time, but only when they stand alone between spaces; one glued
// to a note stays part of that token.
std::vector<std::string> tokens(const std::string& pattern) {
    std::istringstream in(pattern);
    std::vector<std::string> out;
    std::string t;
    while (in >> t) {
        if (t != "|") out.push_back(t);
    }
    return out;
}

// Splits at each plus sign, so a token with two of them gives three frequencies and one with none
// gives a single note. An empty part, as after a trailing plus, still goes to noteFrequency
// instead of being skipped.
std::vector<double> chord(const std::string& token) {
    std::vector<double> out;
    std::size_t begin = 0;
    while (begin <= token.size()) {
        const std::size_t plus = token.find('+', begin);
        const std::string part =
            token.substr(begin, plus == std::string::npos ? std::string::npos : plus - begin);
        out.push_back(noteFrequency(part));
        if (plus == std::string::npos) break;
        begin = plus + 1;
    }
    return out;
}

}  // namespace

int patternSteps(const std::string& pattern) { return static_cast<int>(tokens(pattern).size()); }

// "." is a rest, "-" holds what sounded before, "x" and "X" are soft and loud hits without pitch,
// and anything else is a note or chord, with a closing "!" for an accent.
std::vector<NoteEvent> parsePattern(const std::string& pattern, double stepSeconds,
                                    double swing) {
    std::vector<NoteEvent> events;
    std::vector<std::size_t> open;  // events that a "-" extends
    const auto list = tokens(pattern);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string& t = list[i];
        // Swing delays every second step by up to half a step: with 0.125 s steps and swing 0.2,
        // step 3 starts at 3.2 × 0.125 = 0.4 s instead of 0.375 s. The gate is not shortened to
        // match.
        const double start =
            (static_cast<double>(i) + (i % 2 == 1 ? std::clamp(swing, 0.0, 0.5) : 0.0)) *
            stepSeconds;
        if (t == "-") {
            // All notes of a chord are extended together, so a chord followed by two "-" lasts
            // three steps. After a rest the list is empty and "-" is simply silence.
            for (auto k : open) events[k].gate += stepSeconds;
            continue;
        }
        open.clear();
        if (t == ".") continue;
        if (t == "x" || t == "X") {
            // Frequency 0 marks a hit without pitch; playEvents puts a default in its place.
            events.push_back({start, stepSeconds, 0.0, t == "X" ? 1.0 : 0.7});
            open.push_back(events.size() - 1);
            continue;
        }
        std::string body = t;
        double velocity = 0.85;
        if (!body.empty() && body.back() == '!') {
            velocity = 1.0;
            body.pop_back();
        }
        for (double f : chord(body)) {
            events.push_back({start, stepSeconds, f, velocity});
            open.push_back(events.size() - 1);
        }
    }
    return events;
}

// Adds one layer for each pairing of event and instrument layer. Gains multiply and pans add up,
// clamped so that 0.6 and 0.7 give 1.
void playEvents(const Instrument& inst, const std::vector<NoteEvent>& events, double offset,
                double gain, double pan, double transpose, std::vector<Layer>& out) {
    const double shift = std::pow(2.0, transpose / 12.0);
    std::uint32_t serial = 0;
    for (const NoteEvent& e : events) {
        ++serial;
        for (const InstrumentLayer& il : inst) {
            Layer l = il.layer;
            l.at += offset + e.start;
            if (!il.fixedDur) l.dur = e.gate;
            l.gain *= gain * e.velocity;
            l.pan = std::clamp(l.pan + pan, -1.0, 1.0);
            // Varies the seed from note to note. serial starts again with each call, so a pattern
            // played a second time gets the same seeds.
            l.seed = il.layer.seed * 2654435761u + serial;
            if (!il.fixedFreq) {
                // The pitch path is laid over the note: semitones of 12 and 0 on a 220 Hz note
                // give a fall from 440 to 220. Transposing also moves the default used for hits
                // without pitch.
                const double base = (e.freq > 0 ? e.freq : 261.6256) * shift;
                Path p{{}, true};
                for (double semis : il.pitch.points)
                    p.points.push_back(base * std::pow(2.0, semis / 12.0));
                l.freq = p;
            }
            out.push_back(std::move(l));
        }
    }
}

// Length of one pass in seconds. Given bars decide it, so 8 bars of 4 beats and 4 steps make 128
// steps; otherwise the longest track does, and shorter ones wrap round in songLayers.
double songLength(const Song& song) {
    int steps = song.bars * song.beatsPerBar * song.stepsPerBeat;
    if (steps == 0) {
        for (const Track& t : song.tracks) {
            int n = 0;
            for (const auto& name : t.play) n += patternSteps(song.patterns.at(name));
            steps = std::max(steps, n);
        }
    }
    return steps * song.stepSeconds();
}

std::vector<Layer> songLayers(const Song& song, int passes) {
    std::vector<Layer> out;
    const double step = song.stepSeconds();
    const double length = songLength(song);
    const double total = length * passes;
    for (const Track& t : song.tracks) {
        const auto inst = song.instruments.find(t.instrument);
        if (inst == song.instruments.end()) {
            throw std::invalid_argument("unknown instrument \"" + t.instrument + "\"");
        }
        // An empty play list would also make the modulo below divide by zero.
        if (t.play.empty()) continue;
        // This sum of step lengths can end a hair short of total through rounding; the 1e-9 slack
        // keeps that from starting one more pattern.
        double at = 0.0;
        std::size_t k = 0;
        // Patterns follow one another, wrapping round, until every pass is filled.
        while (at < total - 1e-9) {
            // "riff@5" plays the pattern "riff" five semitones up.
            const std::string& entry = t.play[k % t.play.size()];
            const auto atSign = entry.find('@');
            const std::string name = entry.substr(0, atSign);
            const double up =
                atSign == std::string::npos ? 0.0 : std::stod(entry.substr(atSign + 1));
            const auto pat = song.patterns.find(name);
            if (pat == song.patterns.end()) {
                throw std::invalid_argument("unknown pattern \"" + name + "\"");
            }
            const int steps = patternSteps(pat->second);
            // A pattern without steps would never move the time on, and the loop would not end.
            if (steps == 0) throw std::invalid_argument("empty pattern \"" + pat->first + "\"");
            auto events = parsePattern(pat->second, step, song.swing);
            // The last pattern may reach past the end: of 48 steps with 32 left, the last 16 are
            // dropped. Notes that start in time keep their full gate.
            std::erase_if(events, [&](const NoteEvent& e) { return at + e.start >= total - 1e-9; });
            playEvents(inst->second, events, at, t.gain, t.pan, t.transpose + up, out);
            at += steps * step;
            ++k;
        }
    }
    return out;
}

// All random choices come from one generator in a fixed order, so adding, removing or moving a
// draw changes every syllable after it.
std::vector<Layer> babbleLayers(const Babble& b) {
    Noise rng(b.seed * 747796405u + 2891336453u);
    std::vector<Layer> out;
    const std::string vowels = "aeiou";
    double at = 0.0;
    for (int phrase = 0; phrase < b.phrases; ++phrase) {
        const int count = rng.range(b.minSyllables, std::max(b.minSyllables, b.maxSyllables));
        for (int s = 0; s < count; ++s) {
            // Position in the phrase from 0 to 1: five syllables sit at 0, 0.25, 0.5, 0.75 and 1,
            // and a lone one in the middle, which avoids dividing by zero.
            const double u = count > 1 ? static_cast<double>(s) / (count - 1) : 0.5;
            const bool last = s == count - 1;
            // The melody walks the scale near a contour that gives the phrase its mood.
            double lift = 0.0;
            // The lift is in semitones: "rise" goes from 0 to 5, "fall" from 3 to -2, "arch" peaks
            // at 6, "excited" climbs from 4 to 7, and "question" jumps to 7 on its last syllable.
            // "flat" stays at 0.
            if (b.contour == "rise")
                lift = 5.0 * u;
            else if (b.contour == "fall")
                lift = 5.0 * (1.0 - u) - 2.0;
            else if (b.contour == "arch")
                lift = 6.0 * std::sin(PI * u);
            else if (b.contour == "question")
                lift = last ? 7.0 : 1.0 * std::sin(PI * u);
            else if (b.contour == "excited")
                lift = 4.0 + 3.0 * u;
            const int degree =
                b.scale.empty() ? 0 : b.scale[rng.range(0, static_cast<int>(b.scale.size()) - 1)];
            // Scale degrees count half, which keeps the wandering small beside the contour: degree
            // 4 with a lift of 5 is 7 semitones, taking a pitch of 300 to about 449.
            const double semis = degree * 0.5 + lift;
            const double f = b.pitch * std::pow(2.0, semis / 12.0);
            double len = (0.75 + 0.5 * rng.uniform()) / b.rate;
            if (last) len *= 1.7;

            const char c =
                b.consonants.empty()
                    ? ' '
                    : b.consonants[rng.range(0, static_cast<int>(b.consonants.size()) - 1)];
            const char v = vowels[rng.range(0, 4)];
            Layer voice;
            voice.wave = Wave::Voice;
            voice.at = at;
            voice.dur = len * 0.8;
            // The gate takes 0.8 of the syllable and the release 0.25, so the voice dies away just
            // after the next syllable starts and the two join up.
            voice.env = {0.012, 0.05, 0.8, len * 0.25};
            voice.gain = b.gain;
            voice.pan = b.pan;
            voice.formantShift = b.shift;
            voice.breath = b.breath;
            voice.vibratoRate = 5.5;
            voice.vibratoDepth = b.vibrato;
            voice.seed = rng.nextInt();
            voice.vowels = std::string(1, v);
            // Each syllable leans a little in pitch; the last one bends with the contour.
            double bend = (rng.uniform() - 0.5) * 1.5;
            // The random bend above is drawn even when it is replaced here, so the contour does
            // not disturb the later draws.
            if (last && (b.contour == "question" || b.contour == "rise")) bend = 3.0;
            if (last && (b.contour == "fall" || b.contour == "arch")) bend = -3.0;
            voice.freq = Path{{f, f * std::pow(2.0, bend / 12.0)}, true};
            switch (c) {
                // Glides and nasals are made by starting on another vowel: "w" before "a" gives
                // "ua". The doubled vowel after "l", "m" and "n" gives the main vowel more of the
                // gate.
                case 'w': voice.vowels = std::string("u") + v; break;
                case 'y': voice.vowels = std::string("i") + v; break;
                case 'l': voice.vowels = std::string("e") + v + v; break;
                case 'm':
                case 'n':
                    voice.vowels = std::string("u") + v + v;
                    voice.env.attack = 0.03;
                    break;
                case 'b':
                case 'd':
                case 'g': voice.env.attack = 0.004; break;
                default: break;
            }
            if (c == 'p' || c == 't' || c == 'k' || c == 's' || c == 'h') {
                // The burst of air in front of the vowel.
                Layer air;
                air.wave = Wave::Noise;
                air.freq = Path{{44100.0}, false};
                // The burst leads the voice by 5 ms, except at the very start, where it cannot go
                // below 0.
                air.at = std::max(0.0, at - 0.005);
                air.dur = c == 's' || c == 'h' ? 0.05 : 0.012;
                air.env = {0.002, 0.01, 0.6, 0.02};
                air.gain = b.gain * (c == 's' ? 0.1 : c == 'h' ? 0.07 : 0.15);
                air.pan = b.pan;
                air.filter = c == 's' ? FilterType::Highpass : FilterType::Bandpass;
                air.cutoff = Path{{c == 'k'   ? 1800.0
                                   : c == 'p' ? 900.0
                                   : c == 'h' ? 1500.0
                                              : 4500.0},
                                  true};
                air.q = c == 's' ? 0.7 : 1.2;
                air.seed = rng.nextInt();
                out.push_back(air);
                // The voice waits for half the burst, 0.025 s after an "s", so the two overlap. at
                // itself is untouched, which keeps the rhythm even.
                voice.at += air.dur * 0.5;
            }
            out.push_back(voice);
            at += len;
        }
        at += b.pause;
    }
    return out;
}

}  // namespace iq::sound
