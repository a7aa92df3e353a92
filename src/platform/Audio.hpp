// The audio service: sounds loaded from the resource folder, played on numbered channels
// (1..channelCount()) with loops, fades, per-channel and master volume, pause and resume;
// completion callbacks arrive at the start of a frame, never from the mixer's thread.
// Music is loaded whole as well (through loadStream) so that channels 1 and 2 can cross-fade.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/AudioBackend.hpp"
#include "platform/Clock.hpp"
#include "platform/Value.hpp"

namespace iq::platform {

class Engine;

class Sound : public Object {
public:
    const std::string& name() const { return name_; }
    bool isStream() const { return stream_; }
    bool disposed() const { return !device_; }
    double lengthMs() const { return device_ ? device_->lengthMs : 0; }

private:
    friend class Audio;
    std::string name_;
    bool stream_ = false;
    std::unique_ptr<DeviceSound> device_;
    const AudioBackend* owner_ = nullptr;
};
using SoundPtr = std::shared_ptr<Sound>;

struct AudioCompletion {
    int channel = 0;
    SoundPtr sound;
    bool completed = false;  // true: played to its end; false: stopped, replaced or disposed
};
using AudioCallback = std::function<void(const AudioCompletion&)>;

struct PlayOptions {
    int channel = 0;  // 0: the first free channel from startChannel, above the reserved ones
    int startChannel = 1;
    int loops = 0;        // 0 plays once, n plays n more times, -1 endlessly
    double fadeInMs = 0;  // from silence up to the channel's volume
    AudioCallback onComplete{};
};

class Audio {
public:
    static constexpr int CHANNELS = 40;

    // Headless runs get the silent device; a window the mixer (silent if no device opens).
    explicit Audio(Engine& e);
    Audio(const Clock& clock, std::filesystem::path resourceDir,
          std::unique_ptr<AudioBackend> device);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    const char* deviceName() const { return device_->name(); }
    int channelCount() const { return static_cast<int>(channels_.size()) - 1; }

    // A path relative to the resource folder; null (with a log line) when it cannot be used.
    SoundPtr loadSound(const std::string& name);
    SoundPtr loadStream(const std::string& name);
    // A sound file held in memory (a WAV); name only names it in messages.
    SoundPtr loadSoundBytes(const std::string& name, const std::string& bytes);
    // Stops the channels playing the sound and releases it; later plays of it do nothing.
    void dispose(const SoundPtr& s);

    // The channel the sound started on, or 0 when it did not start (no free channel, no
    // sound). A sound asked on a busy channel replaces what plays there.
    int play(const SoundPtr& s, PlayOptions opts = {});
    // The lowest free channel at or above start that is not reserved, or 0.
    int findFreeChannel(int start = 1) const;
    // Channels 1..n are only used when asked for by number. Returns the number reserved.
    int reserveChannels(int n);
    int reservedChannels() const { return reserved_; }

    // Channel 0 means every channel; each returns how many channels it acted on.
    int stop(int channel = 0);
    int pause(int channel = 0);
    int resume(int channel = 0);
    // Fades the channel's volume to a level; the channel keeps that level afterwards.
    int fade(int channel, double ms, double toVolume);
    // Fades to silence, then stops the channel.
    int fadeOut(int channel, double ms);

    bool isChannelPlaying(int channel) const;  // playing and not paused
    bool isChannelPaused(int channel) const;
    bool isChannelActive(int channel) const;  // playing or paused
    // The sound a channel plays or holds paused; null when the channel is free.
    SoundPtr soundOn(int channel) const;

    // 0..1. volume(0) is the master volume; setVolume(0, v) sets every channel.
    double volume(int channel) const;
    void setVolume(int channel, double v);
    double masterVolume() const { return master_; }
    void setMasterVolume(double v);

    // Start of a frame: channels that ran out, fades, volumes, then the callbacks due.
    void update(Ticks now);

private:
    enum class State { Free, Playing, Paused };
    struct Fade {
        bool on = false;
        double from = 0, to = 0;
        Ticks start = 0, length = 0;
        bool stopAtEnd = false;
    };
    struct Channel {
        State state = State::Free;
        SoundPtr sound;
        std::uint64_t play = 0;
        AudioCallback onComplete;
        double level = 1;  // the channel's volume when no fade runs
        Fade fade;
        double sent = -1;  // last volume given to the device
    };

    SoundPtr load(const std::string& name, bool stream);
    SoundPtr wrap(const std::string& name, bool stream, std::unique_ptr<DeviceSound> dev,
                  const std::string& why);
    bool valid(int ch) const { return ch >= 1 && ch < static_cast<int>(channels_.size()); }
    double levelAt(const Channel& c, Ticks now) const;
    void startFade(int ch, double ms, double to, bool stopAtEnd);
    void finish(int ch, bool completed);
    void pushVolume(int ch, Ticks now);
    template <class F>
    int each(int channel, F&& f);

    const Clock& clock_;
    std::filesystem::path resourceDir_;
    std::unique_ptr<AudioBackend> device_;
    std::vector<Channel> channels_;  // [0] unused: channels count from 1
    std::vector<std::pair<AudioCallback, AudioCompletion>> due_;
    std::vector<std::pair<int, std::uint64_t>> finished_;
    int reserved_ = 0;
    double master_ = 1;
    std::uint64_t nextPlay_ = 1;
};

}  // namespace iq::platform
