// A play field for the monster kinds: single blocks placed on the play group, grids of
// chosen rows with the real resolver, and ball contacts dealt to a block directly (a touch
// that begins and ends at once is one hit, as a ball bouncing off within 100 ms).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/BlockFactory.hpp"
#include "controller/BlockManager.hpp"
#include "controller/GridFixture.hpp"
#include "events.hpp"
#include "platform/Engine.hpp"
#include "platform/Shapes.hpp"

namespace iq::testing {

using Entry = GridLevels::Entry;
using Cell = BlockManager::Cell;

inline Entry full(const char* name) {
    Entry e{};
    e.fill(name);
    return e;
}
inline Entry with(Entry e, std::initializer_list<std::pair<int, const char*>> cells) {
    for (auto [col, name] : cells) e[static_cast<std::size_t>(col - 1)] = name;
    return e;
}

struct MonsterField : GridFixture {
    explicit MonsterField(ScreenOptions o = {}) : GridFixture(o) {}

    // One block of the kind, placed alone on the play group.
    template <class T = Block>
    std::shared_ptr<T> block(const std::string& kind, double x = 160, double y = 200) {
        BlockPtr b = BlockFactory::of(*app).make(kind);
        play->insert(b);
        b->place(x, y);
        return std::dynamic_pointer_cast<T>(b);
    }

    // A grid whose start rows are these, top first (a long row timer: no advance).
    BlockManager& start(std::vector<Entry> top) {
        std::vector<Entry> entries(top.rbegin(), top.rend());
        auto& g = gridOn(entries, 100000);
        g.init(play);
        for (int i = 0; i < 200 && g.rowsMoving(); ++i) frames();
        frames(40);
        return g;
    }

    // One hit of a ball of that kind from where (dx, dy) puts it beside the block.
    void hit(const BlockPtr& b, const std::string& ball = "ball", double dx = 0, double dy = 40) {
        auto c = display().newCircle(play, b->x + dx, b->y + dy, 7);
        c->name = ball;
        platform::Collision k;
        k.other = c;
        k.selfFixture = 1;
        k.phase = platform::ContactPhase::Began;
        b->collision(k);
        k.phase = platform::ContactPhase::Ended;
        b->collision(k);
        c->removeSelf();
    }

    // The cells of the blocks whose deaths were sent from the n-th one on, and their sources.
    std::vector<Cell> deadCells(std::size_t from = 0) const {
        std::vector<Cell> out;
        auto all = events("block", "dead");
        for (std::size_t i = from; i < all.size(); ++i)
            if (auto b = all[i].target.as<Block>()) out.emplace_back(b->row, b->col);
        return out;
    }
    std::vector<Sent> deathsOf(const BlockPtr& b) const {
        std::vector<Sent> out;
        for (const Sent& s : events("block", "dead"))
            if (s.target.as<Block>() == b) out.push_back(s);
        return out;
    }
    std::int64_t frame() const { return engine->clock().frame(); }
};

}  // namespace iq::testing
