/*
 * Plays sounds on numbered channels of a backend device and keeps each channel's state, level,
 * fade and completion callback. A play claims a channel, and the channel stays taken until
 * finish() frees it, whether the sound ended, was stopped or was replaced. Fades and callbacks
 * advance only in update(), which has to be called regularly: it collects ended sounds, moves the
 * fades on, sends changed volumes and then runs the callbacks queued by finish(). What the device
 * hears is the channel's level times the master volume.
 */
#include "platform/Audio.hpp"

#include <algorithm>
#include <cmath>
#include <exception>

#include <SDL_log.h>

#include "platform/Engine.hpp"
#include "platform/Files.hpp"

namespace iq::platform {

namespace {

// A machine without a working sound device still gets a backend, the silent one, because the
// constructor below asks the device for its channel count at once.
std::unique_ptr<AudioBackend> deviceFor(const Engine& e) {
    if (e.headless()) return makeSilentAudio(Audio::CHANNELS);
    std::string why;
    if (auto mixer = makeMixerAudio(Audio::CHANNELS, why)) return mixer;
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "audio: no sound device (%s), playing silently",
                why.c_str());
    return makeSilentAudio(Audio::CHANNELS);
}

// Infinity and NaN both become 0; std::clamp alone would let a NaN through.
double clamp01(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; }

// A resource name must stay inside the resource folder.
bool safeName(const std::string& name) {
    // The test goes by the parts of the path: "a/../b.wav" is refused although it would end up
    // inside, while "a..b.wav" passes. The root name is checked apart because on Windows "C:x.wav"
    // has one without being absolute.
    std::filesystem::path p(name);
    if (name.empty() || p.is_absolute() || p.has_root_name()) return false;
    return std::none_of(p.begin(), p.end(),
                        [](const std::filesystem::path& part) { return part == ".."; });
}

}  // namespace

Audio::Audio(Engine& e) : Audio(e.clock(), e.files().resourceDir(), deviceFor(e)) {}

Audio::Audio(const Clock& clock, std::filesystem::path resourceDir,
             std::unique_ptr<AudioBackend> device)
    : clock_(clock), resourceDir_(std::move(resourceDir)), device_(std::move(device)) {
    // Channels count from 1, so slot 0 stays unused; as an argument, 0 stands for all channels, a
    // free one or the master volume, depending on the method.
    channels_.resize(static_cast<size_t>(device_->channelCount()) + 1);
}

Audio::~Audio() {
    // Nothing is called back any more; the device stops its channels as it closes.
    for (int ch = 1; ch <= channelCount(); ++ch)
        if (channels_[static_cast<size_t>(ch)].state != State::Free)
            device_->stop(ch, clock_.now());
}

SoundPtr Audio::loadSound(const std::string& name) { return load(name, false); }
SoundPtr Audio::loadStream(const std::string& name) { return load(name, true); }

SoundPtr Audio::load(const std::string& name, bool stream) {
    if (!safeName(name)) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "audio: refused sound name \"%s\"", name.c_str());
        return nullptr;
    }
    std::string why;
    auto dev = device_->load(resourceDir_ / name, why);
    return wrap(name, stream, std::move(dev), why);
}

SoundPtr Audio::loadSoundBytes(const std::string& name, const std::string& bytes) {
    std::string why;
    auto dev = device_->loadBytes(bytes, why);
    return wrap(name, false, std::move(dev), why);
}

// Turns a device's sound into a shared Sound, or logs the reason and returns null. The owner mark
// lets play() and dispose() turn away a sound that was loaded by another Audio.
SoundPtr Audio::wrap(const std::string& name, bool stream, std::unique_ptr<DeviceSound> dev,
                     const std::string& why) {
    if (!dev) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "audio: cannot load %s: %s", name.c_str(),
                    why.c_str());
        return nullptr;
    }
    auto s = std::make_shared<Sound>();
    s->name_ = name;
    s->stream_ = stream;
    s->device_ = std::move(dev);
    s->owner_ = device_.get();
    return s;
}

void Audio::dispose(const SoundPtr& s) {
    if (!s || s->owner_ != device_.get()) return;
    // The channels must let go before the device's data is released below. Whoever still holds the
    // pointer keeps an empty Sound, for which play() returns 0.
    for (int ch = 1; ch <= channelCount(); ++ch)
        if (channels_[static_cast<size_t>(ch)].sound == s) finish(ch, false);
    s->device_.reset();
}

int Audio::findFreeChannel(int start) const {
    // With 2 channels reserved and a start of 1 the search begins at 3. Reserving only affects
    // this search: a play that names its channel can still use a reserved one.
    for (int ch = std::max({start, reserved_ + 1, 1}); ch <= channelCount(); ++ch)
        if (channels_[static_cast<size_t>(ch)].state == State::Free) return ch;
    return 0;
}

int Audio::reserveChannels(int n) {
    reserved_ = std::clamp(n, 0, channelCount());
    return reserved_;
}

int Audio::play(const SoundPtr& s, PlayOptions opts) {
    if (!s || !s->device_ || s->owner_ != device_.get()) return 0;
    int ch = opts.channel == 0 ? findFreeChannel(opts.startChannel) : opts.channel;
    if (!valid(ch)) return 0;
    // Naming a busy channel replaces its sound, whose callback is queued as not completed. This
    // comes before the level is read, since finish() settles a running fade into it.
    if (channels_[static_cast<size_t>(ch)].state != State::Free) finish(ch, false);
    Channel& c = channels_[static_cast<size_t>(ch)];
    const Ticks now = clock_.now();
    // A fresh number for each play lets update() tell this play from an earlier one on the same
    // channel.
    const std::uint64_t id = nextPlay_++;
    c.fade = {};
    bool fadeIn = std::isfinite(opts.fadeInMs) && opts.fadeInMs > 0;
    double startLevel = fadeIn ? 0.0 : c.level;
    int loops = opts.loops < 0 ? -1 : opts.loops;
    // On failure the channel stays free and the new callback is dropped without being called.
    if (!device_->start(ch, *s->device_, loops, startLevel * master_, id, now)) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "audio: %s did not start on channel %d",
                    s->name_.c_str(), ch);
        return 0;
    }
    c.state = State::Playing;
    c.sound = s;
    c.play = id;
    c.onComplete = std::move(opts.onComplete);
    c.sent = startLevel * master_;
    if (fadeIn)
        c.fade = {true, 0.0, c.level, now, std::max<Ticks>(1, msToTicks(opts.fadeInMs)), false};
    return ch;
}

// Runs f on one channel, or on all of them for 0, and returns how many times f reported true.
template <class F>
int Audio::each(int channel, F&& f) {
    if (channel != 0) return valid(channel) && f(channel) ? 1 : 0;
    int n = 0;
    for (int ch = 1; ch <= channelCount(); ++ch) n += f(ch) ? 1 : 0;
    return n;
}

int Audio::stop(int channel) {
    return each(channel, [this](int ch) {
        if (channels_[static_cast<size_t>(ch)].state == State::Free) return false;
        finish(ch, false);
        return true;
    });
}

int Audio::pause(int channel) {
    const Ticks now = clock_.now();
    return each(channel, [this, now](int ch) {
        Channel& c = channels_[static_cast<size_t>(ch)];
        if (c.state != State::Playing) return false;
        if (c.fade.on) {
            // The fade waits with the sound: it goes on from here for what was left of it.
            double at = levelAt(c, now);
            // A fade from 0 to 1 over 1000 ticks, paused after 250, is kept as one from 0.25 to 1
            // with 750 left; resume() only has to set a new start.
            Ticks left = std::max<Ticks>(1, c.fade.start + c.fade.length - now);
            c.fade.from = at;
            c.fade.length = left;
        }
        c.state = State::Paused;
        device_->pause(ch, now);
        return true;
    });
}

int Audio::resume(int channel) {
    const Ticks now = clock_.now();
    return each(channel, [this, now](int ch) {
        Channel& c = channels_[static_cast<size_t>(ch)];
        if (c.state != State::Paused) return false;
        c.fade.start = now;
        c.state = State::Playing;
        device_->resume(ch, now);
        return true;
    });
}

void Audio::startFade(int ch, double ms, double to, bool stopAtEnd) {
    Channel& c = channels_[static_cast<size_t>(ch)];
    const Ticks now = clock_.now();
    // Starting from the present level lets a new fade take over from a running one without a jump.
    double from = levelAt(c, now);
    c.fade = {true, from, to, now, std::max<Ticks>(1, msToTicks(ms)), stopAtEnd};
}

int Audio::fade(int channel, double ms, double toVolume) {
    double to = clamp01(toVolume);
    if (!std::isfinite(ms)) ms = 0;
    return each(channel, [&](int ch) {
        Channel& c = channels_[static_cast<size_t>(ch)];
        if (c.state == State::Free) return false;
        // The device hears of an immediate change at the next update(), through pushVolume().
        if (ms <= 0) {
            c.fade = {};
            c.level = to;
        } else {
            startFade(ch, ms, to, false);
        }
        return true;
    });
}

int Audio::fadeOut(int channel, double ms) {
    if (!std::isfinite(ms)) ms = 0;
    return each(channel, [&](int ch) {
        Channel& c = channels_[static_cast<size_t>(ch)];
        if (c.state == State::Free) return false;
        if (ms <= 0) {
            c.fade = {};
            c.level = 0;
            finish(ch, false);
        } else {
            startFade(ch, ms, 0, true);
        }
        return true;
    });
}

bool Audio::isChannelPlaying(int ch) const {
    return valid(ch) && channels_[static_cast<size_t>(ch)].state == State::Playing;
}
SoundPtr Audio::soundOn(int ch) const {
    if (!valid(ch) || channels_[static_cast<size_t>(ch)].state == State::Free) return nullptr;
    return channels_[static_cast<size_t>(ch)].sound;
}
bool Audio::isChannelPaused(int ch) const {
    return valid(ch) && channels_[static_cast<size_t>(ch)].state == State::Paused;
}
bool Audio::isChannelActive(int ch) const {
    return valid(ch) && channels_[static_cast<size_t>(ch)].state != State::Free;
}

// Halfway through a fade from 0.2 to 0.8 this gives 0.5. A paused channel stays at the fade's
// starting value, because the clock runs on meanwhile. Fade lengths are kept at 1 or more, so the
// division is never by zero.
double Audio::levelAt(const Channel& c, Ticks now) const {
    if (!c.fade.on) return c.level;
    if (c.state == State::Paused) return c.fade.from;
    double t = std::clamp(
        static_cast<double>(now - c.fade.start) / static_cast<double>(c.fade.length), 0.0, 1.0);
    return c.fade.from + (c.fade.to - c.fade.from) * t;
}

double Audio::volume(int ch) const {
    if (ch == 0) return master_;
    return valid(ch) ? levelAt(channels_[static_cast<size_t>(ch)], clock_.now()) : 0;
}

void Audio::setVolume(int channel, double v) {
    if (!std::isfinite(v)) return;
    double level = clamp01(v);
    each(channel, [&](int ch) {
        Channel& c = channels_[static_cast<size_t>(ch)];
        // Dropping the fade also calls off a pending fade-out, so the sound plays on. Free
        // channels take the level too, and their next play uses it.
        c.fade = {};
        c.level = level;
        pushVolume(ch, clock_.now());
        return true;
    });
}

void Audio::setMasterVolume(double v) {
    if (!std::isfinite(v)) return;
    master_ = clamp01(v);
    for (int ch = 1; ch <= channelCount(); ++ch) pushVolume(ch, clock_.now());
}

void Audio::pushVolume(int ch, Ticks now) {
    Channel& c = channels_[static_cast<size_t>(ch)];
    if (c.state == State::Free) return;
    double v = levelAt(c, now) * master_;
    // Differences too small to matter are not sent, which spares the device a call per channel
    // each frame.
    if (std::abs(v - c.sent) < 1e-4) return;
    c.sent = v;
    device_->setVolume(ch, v);
}

// Frees a channel and queues its callback instead of calling it, so no caller is re-entered
// halfway. The device is told to stop only when the sound did not end by itself.
void Audio::finish(int ch, bool completed) {
    Channel& c = channels_[static_cast<size_t>(ch)];
    if (c.state == State::Free) return;
    if (!completed) device_->stop(ch, clock_.now());
    if (c.onComplete)
        due_.push_back({std::move(c.onComplete), AudioCompletion{ch, c.sound, completed}});
    // A fade cut short leaves its momentary level on the channel for the next play.
    if (c.fade.on) c.level = levelAt(c, clock_.now());
    c.state = State::Free;
    c.sound.reset();
    c.onComplete = nullptr;
    c.fade = {};
    c.play = 0;
    c.sent = -1;
}

void Audio::update(Ticks now) {
    finished_.clear();
    device_->collectFinished(now, finished_);
    for (auto [ch, id] : finished_)
        if (valid(ch) && channels_[static_cast<size_t>(ch)].state != State::Free &&
            channels_[static_cast<size_t>(ch)].play == id)
            finish(ch, true);

    for (int ch = 1; ch <= channelCount(); ++ch) {
        Channel& c = channels_[static_cast<size_t>(ch)];
        if (c.state == State::Playing && c.fade.on && now >= c.fade.start + c.fade.length) {
            // The target is stored and the fade cleared first, so that finish() keeps this exact
            // level.
            c.level = c.fade.to;
            bool stopNow = c.fade.stopAtEnd;
            c.fade = {};
            if (stopNow) {
                finish(ch, false);
                continue;
            }
        }
        pushVolume(ch, now);
    }

    // Callbacks may play, stop or dispose; what they cause is delivered next frame.
    auto due = std::move(due_);
    // The loop walks its own list, as a callback that stops a sound adds to due_ meanwhile. An
    // exception is caught per callback, so the remaining ones still run.
    due_.clear();
    for (auto& [fn, done] : due) {
        try {
            fn(done);
        } catch (const std::exception& e) {
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "audio: completion callback failed: %s",
                        e.what());
        }
    }
}

}  // namespace iq::platform
