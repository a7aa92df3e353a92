// The game's audio module: the platform's audio with music on two reserved
// channels that cross-fade, sound effects that honour the player's settings and
// can duck the music, and the ducking itself. Callers reach the platform's own
// operations through the same object.
//
//   auto& audio = app.get<Audio>();
//   audio.crossFadeBackground("theme.mp3");
//   audio.playSFX("sfx/bomb.mp3", {.play = {.channel = 22}});
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "framework/u.hpp"
#include "platform/Audio.hpp"

namespace iq {

struct MusicOptions {
    int loops = -1;  // handed to the platform: -1 loops without end
    platform::AudioCallback onComplete{};
};

struct SfxOptions {
    platform::PlayOptions play{};   // channel, loops, onComplete ... as the platform takes them
    std::optional<double> delay{};  // ms before playing (0 included: through a timer)
    bool duck = false;              // lower the music while the sound plays
};

class Audio : public Module {
public:
    static constexpr const char* KEY = "Audio";
    static constexpr int MUSIC_CHANNELS = 2;
    static constexpr double CROSS_FADE_MS = 500;
    static constexpr double AUDIBLE_VOLUME = 0.1;
    static constexpr double DUCK_VOLUME = 0.3;
    static constexpr double DUCK_DOWN_MS = 500;
    static constexpr double DUCK_PLAY_AFTER_MS = 250;
    static constexpr double DUCK_UP_MS = 750;

    // Reserves the music channels 1 and 2 so that effects never take them
    // unasked.
    Audio(App& app, std::string key);
    ~Audio() override;
    // Kept for callers written before App::get; use app.get<Audio>().
    static Audio& of(App& app) { return app.get<Audio>(); }

    // Starts the music at path (absent: the store's musicPath) on the other music
    // channel, cross-fading from the current one. Returns false, changing
    // nothing, when that music already plays audibly on the current channel; true
    // otherwise (also when music is off, which only records the path).
    bool crossFadeBackground(std::optional<std::string> path = {}, MusicOptions options = {});

    // Plays an effect when the store's sfx is on. The channel comes back only
    // when the sound started within the call (no delay, no duck); nothing
    // otherwise, so a caller never mistakes "not started" for a channel number.
    // Effects are loaded once per path.
    std::optional<int> playSFX(const std::string& path, SfxOptions options = {});
    std::optional<int> playSFX(const platform::SoundPtr& sound, SfxOptions options = {});

    // Sets the store's volume (replacing it) and fades the current music channel
    // to it.
    void duck(double volume, double timeMs);

    int currentBackgroundChannel() const { return current_; }
    const std::optional<std::string>& lastMusicPath() const { return lastPath_; }
    // The stream of the music last started (each start opens its own).
    const platform::SoundPtr& currentStream() const { return stream_; }

    // --- the platform's own operations
    // ----------------------------------------------
    platform::Audio& device() const;
    platform::SoundPtr loadSound(const std::string& path) { return device().loadSound(path); }
    platform::SoundPtr loadStream(const std::string& path) { return device().loadStream(path); }
    void dispose(const platform::SoundPtr& s) { device().dispose(s); }
    int play(const platform::SoundPtr& s, platform::PlayOptions o = {}) {
        return device().play(s, std::move(o));
    }
    int stop(int channel = 0) { return device().stop(channel); }
    int pause(int channel = 0) { return device().pause(channel); }
    int resume(int channel = 0) { return device().resume(channel); }
    int fade(int channel, double ms, double to) { return device().fade(channel, ms, to); }
    int fadeOut(int channel, double ms) { return device().fadeOut(channel, ms); }
    double volume(int channel) const { return device().volume(channel); }
    void setVolume(int channel, double v) { device().setVolume(channel, v); }
    bool isChannelPlaying(int channel) const { return device().isChannelPlaying(channel); }
    bool isChannelActive(int channel) const { return device().isChannelActive(channel); }
    int findFreeChannel(int start = 1) const { return device().findFreeChannel(start); }

    // Effects kept loaded, by path (for tests and diagnostics).
    std::size_t cachedEffects() const { return effects_.size(); }

private:
    std::optional<int> start(const platform::SoundPtr& sound, SfxOptions options);
    std::optional<int> startNow(const platform::SoundPtr& sound, SfxOptions options);
    platform::SoundPtr effect(const std::string& path);
    void releaseStream(const platform::SoundPtr& s);

    int current_ = 1;
    std::optional<std::string> lastPath_;
    platform::SoundPtr stream_;  // the stream of the music last started
    std::map<std::string, platform::SoundPtr> effects_;
};

}  // namespace iq
