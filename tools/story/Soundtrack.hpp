// The story's sound: the game's own music and effects (the MP3 files the sound maker wrote
// into the resource folder) mixed at the moments the storyboard cues them, as mono samples.
#pragma once

#include <string>
#include <vector>

namespace iq::story {

struct Cue {
    double at = 0;      // seconds into the story
    std::string sound;  // path in the resource folder
    double gain = 1;
    double length = 0;  // seconds kept (0: the whole sound), faded out over its last half second
};

// Throws std::runtime_error naming a sound that cannot be read or is not at `rate`.
std::vector<float> mixSoundtrack(const std::string& resourceDir, const std::vector<Cue>& cues,
                                 double seconds, int rate);

}  // namespace iq::story
