/*
 * Plays background music on two alternating channels and sound effects that can lower that music
 * while they sound. A cross-fade records the requested path in the app's data store, fades out the
 * current channel and starts a fresh stream on the other one. Effects go from playSFX through
 * start, which may wait on a timer, to startNow, which may duck the music first. Ducking writes
 * the store's volume, which the next cross-fade reads for its own level. Timers and completions
 * hold the module weakly and do nothing to it once it is gone.
 */
#include "framework/util/Audio.hpp"

#include "framework/core/AppError.hpp"
#include "framework/core/Data.hpp"
#include "framework/core/Timer.hpp"
#include "platform/Engine.hpp"
#include "platform/Timers.hpp"

namespace iq {

namespace {

// Callbacks reach the module weakly: a timer or a completion may outlive it.
std::shared_ptr<Audio> lockAudio(const std::weak_ptr<Module>& w) {
    // The cast is unchecked, so the pointer passed in must come from an Audio's own
    // weak_from_this. An expired one gives null, which callers test.
    return std::static_pointer_cast<Audio>(w.lock());
}

}  // namespace

Audio::Audio(App& app, std::string key) : Module(app, std::move(key)) {
    device().reserveChannels(MUSIC_CHANNELS);
}

Audio::~Audio() = default;

platform::Audio& Audio::device() const { return app().engine().audio(); }

// The path is recorded before the music setting is checked, so a later call without a path can
// start music that was asked for while music was off.
bool Audio::crossFadeBackground(std::optional<std::string> path, MusicOptions options) {
    Data& data = app().data();
    if (!path) {
        Value recorded = data.get("musicPath");
        if (recorded.isText()) path = recorded.asText();
    }
    if (!path || path->empty()) return true;  // nothing was ever asked for
    data.set("musicPath", Value(*path));
    if (!data.get("music").truthy()) return true;

    platform::Audio& dev = device();
    // Music that a caller stopped is not playing, whatever level its channel
    // kept.
    if (lastPath_ == *path && dev.isChannelActive(current_) &&
        dev.volume(current_) > AUDIBLE_VOLUME)
        return false;

    // An inactive channel means the old stream has already stopped, and its completion left it
    // alone because it was still stream_. It has to be released here, before current_ and stream_
    // move on. A stream still playing is released by its own completion after the fade.
    if (!dev.isChannelActive(current_)) releaseStream(stream_);
    dev.fadeOut(current_, CROSS_FADE_MS);
    current_ = current_ == 1 ? 2 : 1;
    // Music started during a duck begins at the ducked level, 0.3, and the duck's end then raises
    // whichever channel is current by that time.
    dev.setVolume(current_, data.get("volume").asNumber(1));

    platform::SoundPtr music = dev.loadStream(*path);
    std::weak_ptr<Module> self = weak_from_this();
    platform::PlayOptions play;
    play.channel = current_;
    play.loops = options.loops;
    play.fadeInMs = CROSS_FADE_MS;
    // The callback holds the stream itself, so it can compare it with stream_ even after a newer
    // one took its place.
    play.onComplete = [self, music,
                       done = std::move(options.onComplete)](const platform::AudioCompletion& c) {
        if (done) done(c);
        // A stream that has stopped (faded out, replaced) is let go unless it is
        // still the current music, which the next cross-fade releases.
        if (auto a = lockAudio(self); a && a->stream_ != music) a->releaseStream(music);
    };
    dev.play(music, std::move(play));
    stream_ = music;
    lastPath_ = *path;
    return true;
}

void Audio::releaseStream(const platform::SoundPtr& s) {
    // Every music start opens its own stream, so a stream that stopped plays
    // nowhere else.
    if (s && !s->disposed()) device().dispose(s);
}

void Audio::duck(double volume, double timeMs) {
    app().data().set("volume", Value(volume), true);
    device().fade(current_, timeMs, volume);
}

platform::SoundPtr Audio::effect(const std::string& path) {
    // A disposed entry is loaded again and replaced. A failed load is not cached, so the next call
    // tries again.
    if (auto it = effects_.find(path); it != effects_.end() && !it->second->disposed())
        return it->second;
    platform::SoundPtr s = device().loadSound(path);
    if (s) effects_[path] = s;
    return s;
}

std::optional<int> Audio::playSFX(const std::string& path, SfxOptions options) {
    if (!app().data().get("sfx").truthy()) return std::nullopt;
    return start(effect(path), std::move(options));
}

std::optional<int> Audio::playSFX(const platform::SoundPtr& sound, SfxOptions options) {
    if (!app().data().get("sfx").truthy()) return std::nullopt;
    return start(sound, std::move(options));
}

// The sfx setting was checked by playSFX and is not read again when the delay ends. A delay of 0
// still goes through the timer and so returns no channel.
std::optional<int> Audio::start(const platform::SoundPtr& sound, SfxOptions options) {
    if (!options.delay) return startNow(sound, std::move(options));
    const double delay = *options.delay;
    options.delay.reset();
    std::weak_ptr<Module> self = weak_from_this();
    auto timer = app().module<TimerModule>("Timer");
    if (!timer) throw AppError("Module Timer is not available");
    timer->performWithDelay(delay, [self, sound, options = std::move(options)]() mutable {
        if (auto a = lockAudio(self)) a->startNow(sound, std::move(options));
    });
    return std::nullopt;
}

// With duck set, the music starts fading to 0.3 over 500 ms, the sound starts at 250 ms, about
// halfway down, and its completion brings the music back to 1 over 750 ms.
std::optional<int> Audio::startNow(const platform::SoundPtr& sound, SfxOptions options) {
    if (!options.duck) {
        const int ch = device().play(sound, std::move(options.play));
        return ch > 0 ? std::optional<int>(ch) : std::nullopt;
    }
    std::weak_ptr<Module> self = weak_from_this();
    platform::AudioCallback own = std::move(options.play.onComplete);
    options.play.onComplete = [self, own = std::move(own)](const platform::AudioCompletion& c) {
        // The caller's callback was moved out above, so it must be called from here or it would be
        // lost.
        if (own) own(c);
        if (auto a = lockAudio(self)) a->duck(1, DUCK_UP_MS);
    };
    duck(DUCK_VOLUME, DUCK_DOWN_MS);
    app().engine().timers().performWithDelay(
        DUCK_PLAY_AFTER_MS,
        [self, sound, play = std::move(options.play)](const platform::TimerEvent&) {
            auto a = lockAudio(self);
            // A sound that cannot start never completes: bring the music back up at
            // once.
            if (a && a->device().play(sound, play) == 0) a->duck(1, DUCK_UP_MS);
        });
    return std::nullopt;
}

}  // namespace iq
