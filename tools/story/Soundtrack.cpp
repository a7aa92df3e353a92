/*
 * Decodes the cued sound files to mono and adds them into one buffer that is as long as the story.
 * mixSoundtrack() calls decode() on the first use of each file and keeps the samples for later
 * cues, then applies the cue's gain and fade while adding. A last pass over the finished sum fades
 * the end and limits the peaks, so it has to come after all cues.
 */
#include "Soundtrack.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include "platform/AvSound.hpp"

namespace iq::story {

namespace {

// The whole file as mono samples (channels averaged).
std::vector<float> decode(const std::string& path, int rate) {
    using platform::AvSoundReader;
    AvSoundReader reader;
    switch (reader.open(path)) {
        case AvSoundReader::Opened::Ok: break;
        case AvSoundReader::Opened::NoMemory: throw std::runtime_error(path + ": out of memory");
        case AvSoundReader::Opened::Unreadable: throw std::runtime_error(path + ": cannot be read");
        case AvSoundReader::Opened::NoStreams: throw std::runtime_error(path + ": no streams");
        case AvSoundReader::Opened::NoSound: throw std::runtime_error(path + ": no sound");
        case AvSoundReader::Opened::NoDecoder: throw std::runtime_error(path + ": no decoder");
    }
    // Samples are never resampled; another rate would play at the wrong pitch and speed, so it is
    // refused.
    if (reader.codec().sample_rate != rate) throw std::runtime_error(path + ": not at the story's rate");
    std::vector<float> out;
    reader.decode([&](const AVFrame& f) {
        const int ch = f.ch_layout.nb_channels;
        // Checked before the loop because sampleAt() reads the samples in this format.
        if (f.nb_samples > 0 && ch > 0 && !platform::plainSampleFormat(f.format))
            throw std::runtime_error(path + ": unexpected sample format");
        for (int i = 0; i < f.nb_samples; ++i) {
            float sum = 0;
            for (int c = 0; c < ch; ++c) sum += platform::sampleAt(f, c, i);
            // Averaging keeps the level in range: channels of 0.5 and 0.1 give 0.3. The max avoids
            // a division by zero.
            out.push_back(sum / static_cast<float>(std::max(1, ch)));
        }
        return true;
    });
    return out;
}

}  // namespace

std::vector<float> mixSoundtrack(const std::string& resourceDir, const std::vector<Cue>& cues,
                                 double seconds, int rate) {
    // Starts silent and never grows; whatever a cue plays past the end is cut off.
    std::vector<float> mix(static_cast<std::size_t>(seconds * rate), 0.0f);
    std::map<std::string, std::vector<float>> sounds;
    for (const Cue& cue : cues) {
        auto it = sounds.find(cue.sound);
        if (it == sounds.end()) it = sounds.emplace(cue.sound, decode(resourceDir + "/" + cue.sound, rate)).first;
        const std::vector<float>& s = it->second;
        // `at` must not be negative, since it becomes an unsigned index.
        const auto start = static_cast<std::size_t>(cue.at * rate);
        std::size_t n = s.size();
        if (cue.length > 0) n = std::min(n, static_cast<std::size_t>(cue.length * rate));
        // Half a second in samples, or the whole sound when that is shorter. Only cues with a set
        // length use it; the others play to their natural end.
        const std::size_t fade = std::min<std::size_t>(n, rate / 2);
        for (std::size_t i = 0; i < n && start + i < mix.size(); ++i) {
            float g = static_cast<float>(cue.gain);
            // At 44100 samples a second a one second cue has n = 44100 and fade = 22050; sample
            // 33075 gets 11025 / 22050, half the gain.
            if (cue.length > 0 && i + fade > n) g *= static_cast<float>(n - i) / static_cast<float>(fade);
            mix[start + i] += g * s[i];
        }
    }
    // The last second fades with the picture; nothing ever clips.
    for (std::size_t i = 0; i < mix.size(); ++i) {
        // Seconds left from this sample on: above 1 the gain stays 1, and half a second before the
        // end it is 0.5.
        const double left = static_cast<double>(mix.size() - i) / rate;
        float v = mix[i] * static_cast<float>(std::min(1.0, left));
        mix[i] = std::clamp(v, -0.98f, 0.98f);
    }
    return mix;
}

}  // namespace iq::story
