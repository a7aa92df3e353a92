// The silent device: each sound lasts its real length on the virtual clock, so headless runs
// and tests hear the same completions, in the same frames, every time.
#include <algorithm>
#include <map>

#include "platform/AudioBackend.hpp"
#include "platform/Files.hpp"
#include "platform/SoundLength.hpp"

namespace iq::platform {

namespace {

class SilentAudio : public AudioBackend {
public:
    explicit SilentAudio(int channels) : channels_(static_cast<size_t>(channels) + 1) {}

    const char* name() const override { return "silent"; }
    int channelCount() const override { return static_cast<int>(channels_.size()) - 1; }

    std::unique_ptr<DeviceSound> load(const std::filesystem::path& file,
                                      std::string& why) override {
        auto bytes = Files::readFile(file);
        if (!bytes) {
            why = "cannot read " + file.string();
            return nullptr;
        }
        return loadBytes(*bytes, why);
    }

    std::unique_ptr<DeviceSound> loadBytes(const std::string& bytes, std::string& why) override {
        auto ms = soundLengthMs(bytes, &why);
        if (!ms) return nullptr;
        auto s = std::make_unique<DeviceSound>();
        s->lengthMs = *ms;
        return s;
    }

    bool start(int ch, DeviceSound& s, int loops, double, std::uint64_t play, Ticks now) override {
        Channel& c = channels_[static_cast<size_t>(ch)];
        c = {};
        c.busy = true;
        c.play = play;
        c.endless = loops < 0;
        // A sound of no length still ends on a later frame, never inside the call.
        c.left = std::max<Ticks>(1, msToTicks(s.lengthMs * (loops < 0 ? 1 : loops + 1)));
        c.since = now;
        return true;
    }

    void stop(int ch, Ticks) override { channels_[static_cast<size_t>(ch)] = {}; }

    void pause(int ch, Ticks now) override {
        Channel& c = channels_[static_cast<size_t>(ch)];
        if (!c.busy || c.paused) return;
        c.left -= now - c.since;
        c.paused = true;
    }

    void resume(int ch, Ticks now) override {
        Channel& c = channels_[static_cast<size_t>(ch)];
        if (!c.busy || !c.paused) return;
        c.since = now;
        c.paused = false;
    }

    void setVolume(int, double) override {}

    void collectFinished(Ticks now, std::vector<std::pair<int, std::uint64_t>>& out) override {
        // By end time, then channel, so that two sounds ending in one frame come in a fixed order.
        std::multimap<std::pair<Ticks, int>, std::uint64_t> ended;
        for (size_t i = 1; i < channels_.size(); ++i) {
            Channel& c = channels_[i];
            if (!c.busy || c.paused || c.endless) continue;
            Ticks end = c.since + c.left;
            if (end > now) continue;
            ended.emplace(std::make_pair(end, static_cast<int>(i)), c.play);
            c = {};
        }
        for (auto& [key, play] : ended) out.emplace_back(key.second, play);
    }

private:
    struct Channel {
        bool busy = false, paused = false, endless = false;
        std::uint64_t play = 0;
        Ticks left = 0;   // ticks still to play when last started or resumed
        Ticks since = 0;  // when it was last started or resumed
    };
    std::vector<Channel> channels_;
};

}  // namespace

std::unique_ptr<AudioBackend> makeSilentAudio(int channels) {
    return std::make_unique<SilentAudio>(channels);
}

}  // namespace iq::platform
