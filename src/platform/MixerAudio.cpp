// The SDL_mixer device. A channel that runs out is reported from the mixer's thread through
// a per-channel effect's "done" hook into a locked list, which the audio service drains at
// the start of each frame; nothing of the game runs on the mixer's thread, except the limiter
// on the mixed output, which keeps to its own state.
//
// The mixer adds the channels up in floating point, so loud moments that stack many effects
// are not cut off at full scale while they are summed; the limiter then brings the sum down
// with headroom to spare.
#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <cmath>
#include <mutex>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/AudioBackend.hpp"
#include "platform/MixLimiter.hpp"

namespace iq::platform {

namespace {

class MixerSound : public DeviceSound {
public:
    explicit MixerSound(Mix_Chunk* c) : chunk(c) {}
    ~MixerSound() override { Mix_FreeChunk(chunk); }
    MixerSound(const MixerSound&) = delete;
    MixerSound& operator=(const MixerSound&) = delete;
    Mix_Chunk* chunk;
};

class MixerAudio : public AudioBackend {
public:
    struct Slot {
        MixerAudio* owner = nullptr;
        int channel = 0;
        std::atomic<std::uint64_t> play{0};  // 0: nothing to report
    };

    explicit MixerAudio(int channels) : slots_(static_cast<size_t>(channels) + 1) {
        for (size_t i = 0; i < slots_.size(); ++i) {
            slots_[i].owner = this;
            slots_[i].channel = static_cast<int>(i);
        }
    }

    bool open(std::string& why) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
            Mix_OpenAudio(RATE, FORMAT, 2, 1024) != 0) {
            // No usable device: the dummy driver keeps the same timing without a sound card.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            // Override: the environment may name the driver that just failed.
            SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
                Mix_OpenAudio(RATE, FORMAT, 2, 1024) != 0) {
                why = SDL_GetError();
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
                return false;
            }
        }
        opened_ = true;
        Mix_Init(MIX_INIT_MP3);
        Mix_AllocateChannels(static_cast<int>(slots_.size()) - 1);
        Mix_QuerySpec(&rate_, &format_, &outChannels_);
        limiter_ = std::make_unique<MixLimiter>(rate_ > 0 ? rate_ : RATE);
        Mix_SetPostMix(postMix, this);
        return true;
    }

    ~MixerAudio() override {
        if (!opened_) return;
        for (auto& s : slots_) s.play.store(0);
        Mix_SetPostMix(nullptr, nullptr);
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    const char* name() const override { return "mixer"; }
    int channelCount() const override { return static_cast<int>(slots_.size()) - 1; }

    std::unique_ptr<DeviceSound> load(const std::filesystem::path& file,
                                      std::string& why) override {
        return adopt(Mix_LoadWAV(file.string().c_str()), why);
    }

    std::unique_ptr<DeviceSound> loadBytes(const std::string& bytes, std::string& why) override {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        return adopt(rw ? Mix_LoadWAV_RW(rw, 1) : nullptr, why);
    }

    std::unique_ptr<DeviceSound> adopt(Mix_Chunk* c, std::string& why) {
        if (!c) {
            why = Mix_GetError();
            return nullptr;
        }
        auto s = std::make_unique<MixerSound>(c);
        double frameBytes = double(SDL_AUDIO_BITSIZE(format_) / 8) * outChannels_;
        if (rate_ > 0 && frameBytes > 0) s->lengthMs = 1000.0 * c->alen / frameBytes / rate_;
        return s;
    }

    bool start(int ch, DeviceSound& s, int loops, double volume, std::uint64_t play,
               Ticks) override {
        Slot& slot = slots_[static_cast<size_t>(ch)];
        slot.play.store(0);
        Mix_HaltChannel(ch - 1);
        slot.play.store(play);
        if (Mix_RegisterEffect(ch - 1, noEffect, done, &slot) == 0) {
            slot.play.store(0);
            return false;
        }
        Mix_Volume(ch - 1, toMix(volume));
        if (Mix_PlayChannel(ch - 1, static_cast<MixerSound&>(s).chunk, loops) < 0) {
            slot.play.store(0);
            Mix_UnregisterAllEffects(ch - 1);
            return false;
        }
        return true;
    }

    void stop(int ch, Ticks) override {
        slots_[static_cast<size_t>(ch)].play.store(0);
        Mix_HaltChannel(ch - 1);
    }
    void pause(int ch, Ticks) override { Mix_Pause(ch - 1); }
    void resume(int ch, Ticks) override { Mix_Resume(ch - 1); }
    void setVolume(int ch, double v) override { Mix_Volume(ch - 1, toMix(v)); }

    void collectFinished(Ticks, std::vector<std::pair<int, std::uint64_t>>& out) override {
        std::lock_guard<std::mutex> lock(mutex_);
        out.insert(out.end(), finished_.begin(), finished_.end());
        finished_.clear();
    }

private:
    static int toMix(double v) {
        return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * MIX_MAX_VOLUME));
    }

    static void noEffect(int, void*, int, void*) {}

    // Mixer thread: the whole mixed buffer, before the device takes it.
    static void postMix(void* data, Uint8* stream, int len) {
        auto* self = static_cast<MixerAudio*>(data);
        const int channels = std::max(1, self->outChannels_);
        if (self->format_ == AUDIO_F32SYS)
            self->limiter_->process(reinterpret_cast<float*>(stream),
                                    len / static_cast<int>(sizeof(float)) / channels, channels);
        else if (self->format_ == AUDIO_S16SYS)
            self->limiter_->process(reinterpret_cast<short*>(stream),
                                    len / static_cast<int>(sizeof(short)) / channels, channels);
    }

    // Mixer thread (or inside a halt on ours): only records.
    static void done(int, void* data) {
        auto* slot = static_cast<Slot*>(data);
        std::uint64_t play = slot->play.exchange(0);
        if (play == 0) return;
        try {
            std::lock_guard<std::mutex> lock(slot->owner->mutex_);
            slot->owner->finished_.emplace_back(slot->channel, play);
        } catch (...) {
        }
    }

    std::vector<Slot> slots_;
    std::mutex mutex_;
    std::vector<std::pair<int, std::uint64_t>> finished_;
    static constexpr int RATE = 44100;
    static constexpr Uint16 FORMAT = AUDIO_F32SYS;
    std::unique_ptr<MixLimiter> limiter_;
    bool opened_ = false;
    int rate_ = 0, outChannels_ = 0;
    Uint16 format_ = 0;
};

}  // namespace

std::unique_ptr<AudioBackend> makeMixerAudio(int channels, std::string& why) {
    auto m = std::make_unique<MixerAudio>(channels);
    if (!m->open(why)) return nullptr;
    return m;
}

}  // namespace iq::platform
