// Turns note patterns, songs and babbled voice phrases into layers. A pattern is one token
// per step: a note ("C5", "F#4"), a chord ("C4+E4+G4"), a hit ("x", "X" accented), "-" to
// hold the previous note, "." for silence, "|" as a bar line that takes no time.
#pragma once

#include "Layer.hpp"

#include <map>
#include <string>
#include <vector>

namespace iq::sound {

struct NoteEvent {
    double start = 0.0;  // seconds
    double gate = 0.0;   // seconds held
    double freq = 0.0;   // 0 for a hit token
    double velocity = 1.0;
};

// An instrument layer: played at the note's pitch times 2^(pitch/12), unless it has a fixed
// frequency (drums); its own duration, when set, replaces the note's gate.
struct InstrumentLayer {
    Layer layer;
    Path pitch{{0.0}, false};  // semitones relative to the note, along the gate
    bool fixedFreq = false;
    bool fixedDur = false;
};
using Instrument = std::vector<InstrumentLayer>;

// Parses a pattern into events; `stepSeconds` is the length of one token. Swing (0..0.5)
// delays every second step by that fraction of a step, for a bouncier groove.
std::vector<NoteEvent> parsePattern(const std::string& pattern, double stepSeconds,
                                    double swing = 0.0);
int patternSteps(const std::string& pattern);

void playEvents(const Instrument& inst, const std::vector<NoteEvent>& events, double offset,
                double gain, double pan, double transpose, std::vector<Layer>& out);

struct Track {
    std::string instrument;
    std::vector<std::string> play;  // pattern names ("riff@5": transposed); repeated to fill
    double gain = 1.0;
    double pan = 0.0;
    double transpose = 0.0;
};

struct Song {
    double tempo = 120.0;  // beats a minute
    int stepsPerBeat = 4;
    int beatsPerBar = 4;
    int bars = 0;  // 0: as long as the longest track
    double swing = 0.0;
    std::map<std::string, Instrument> instruments;
    std::map<std::string, std::string> patterns;
    std::vector<Track> tracks;
    double stepSeconds() const { return 60.0 / tempo / stepsPerBeat; }
};

// Length of one pass of the song in seconds (whole steps).
double songLength(const Song& song);
// Layers of `passes` back-to-back passes of the song.
std::vector<Layer> songLayers(const Song& song, int passes);

// A gibberish phrase of syllables on a cheerful scale: how monsters and the professor talk.
struct Babble {
    double pitch = 220.0;  // base pitch, Hz
    std::vector<int> scale{0, 2, 4, 7, 9, 12};
    int minSyllables = 3;
    int maxSyllables = 6;
    double rate = 7.0;             // syllables a second
    double shift = 1.0;            // formant shift: above 1 a smaller mouth
    std::string contour = "arch";  // rise, fall, arch, question, excited, flat
    int phrases = 1;               // phrases separated by short pauses
    double pause = 0.25;
    double vibrato = 0.25;  // semitones
    double breath = 0.03;
    double gain = 1.0;
    double pan = 0.0;
    std::uint32_t seed = 1;
    std::string consonants = "bdgkmnptlwy";
};

std::vector<Layer> babbleLayers(const Babble& babble);

}  // namespace iq::sound
