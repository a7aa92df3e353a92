// What a sound device must do for the audio service: load whole files, start, stop, pause
// and resume numbered channels, set their volume, and report channels that ran out. The
// channel rules (free channels, reservation, fades, callbacks) live in Audio, so that both
// devices follow them alike.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Clock.hpp"

namespace iq::platform {

// A sound as the device holds it.
class DeviceSound {
public:
    virtual ~DeviceSound() = default;
    double lengthMs = 0;  // one pass
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    virtual int channelCount() const = 0;

    // The whole file, decoded or measured; null with a reason when it cannot be used.
    virtual std::unique_ptr<DeviceSound> load(const std::filesystem::path& file,
                                              std::string& why) = 0;
    // A whole sound file held in memory (a WAV the video player made of a video's sound).
    virtual std::unique_ptr<DeviceSound> loadBytes(const std::string& bytes, std::string& why) = 0;

    // Channels count from 1. loops: 0 once, n further passes, -1 endless. play is a number
    // the device hands back with the channel when the sound runs out by itself.
    virtual bool start(int channel, DeviceSound& s, int loops, double volume, std::uint64_t play,
                       Ticks now) = 0;
    // Silences the channel; it reports nothing afterwards.
    virtual void stop(int channel, Ticks now) = 0;
    virtual void pause(int channel, Ticks now) = 0;
    virtual void resume(int channel, Ticks now) = 0;
    virtual void setVolume(int channel, double volume) = 0;  // 0..1

    // (channel, play) of every sound that ran out since the last call, in the order they did.
    virtual void collectFinished(Ticks now, std::vector<std::pair<int, std::uint64_t>>& out) = 0;
};

// The device chosen for a run: the mixer in a window, the silent one headless (or when no
// sound device at all can be opened).
std::unique_ptr<AudioBackend> makeSilentAudio(int channels);
std::unique_ptr<AudioBackend> makeMixerAudio(int channels, std::string& why);

}  // namespace iq::platform
