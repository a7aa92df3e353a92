// The play field of the monster kind tests: blocks of a kind placed in the play group, a
// touch that ends at once or a ball that rests on a block, the effect sounds playing, and
// the grid on small layouts for the kinds the grid moves or converts.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "controller/BlockFactory.hpp"
#include "controller/GridFixture.hpp"
#include "platform/Audio.hpp"
#include "platform/Engine.hpp"

namespace iq::testing {

using Entry = GridLevels::Entry;

inline Entry with(Entry e, std::initializer_list<std::pair<int, const char*>> cells) {
    for (auto [col, name] : cells) e[static_cast<std::size_t>(col - 1)] = name;
    return e;
}
inline Entry full(const char* name) {
    Entry e{};
    e.fill(name);
    return e;
}

struct MonsterField : GridFixture {
    using GridFixture::GridFixture;

    // Frames, noting every sound heard meanwhile.
    void run(int n = 1) {
        for (int i = 0; i < n; ++i) {
            frames();
            for (const std::string& s : sounds()) heard.insert(s);
        }
    }
    void runMs(double t) { run(static_cast<int>(t / 100 * 3 + 0.5)); }
    bool heardIt(const std::string& path) const { return heard.count(path) > 0; }

    // A ball laid on the block for `restFrames` frames and then taken off it: after the call
    // its contact has just ended (in the last frame's step).
    std::shared_ptr<platform::Circle> touch(const std::string& ball, const Block& b,
                                            int restFrames = 1) {
        auto c = this->ball(ball, b.x, b.y, true);
        run(restFrames);
        c->x = -400;
        run();
        return c;
    }

    // The sounds playing now on every channel.
    std::set<std::string> sounds() const {
        std::set<std::string> out;
        platform::Audio& a = engine->audio();
        for (int ch = 1; ch <= a.channelCount(); ++ch)
            if (auto s = a.soundOn(ch)) out.insert(s->name());
        return out;
    }
    bool playing(const std::string& path) const { return sounds().count(path) > 0; }
    void quiet() { engine->audio().stop(); }

    // A grid whose start rows are the given rows, top first, followed by `more` entries.
    BlockManager& start(std::vector<Entry> top, std::vector<Entry> more = {}, int timer = 100000) {
        std::vector<Entry> entries(top.rbegin(), top.rend());
        entries.insert(entries.end(), more.begin(), more.end());
        auto& g = gridOn(entries, timer);
        g.init(play);
        // The start rows wait 500 ms, then slide in for about a second.
        frames(70);
        return g;
    }
    std::vector<Sent> deaths() const { return events("block", "dead"); }

    std::set<std::string> heard;
};

}  // namespace iq::testing
