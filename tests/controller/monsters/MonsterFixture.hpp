// The monster play field with what the death-effect tests add: hits dealt to a block
// directly (a touch that begins and ends at once is one hit, as a ball bouncing off within
// 100 ms), and the deaths sent, by cell and by block.
#pragma once

#include <vector>

#include "controller/monsters/MonsterField.hpp"
#include "events.hpp"
#include "platform/Shapes.hpp"

namespace iq::testing {

using Cell = BlockManager::Cell;

struct KindField : MonsterField {
    using MonsterField::MonsterField;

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

    // The cells of the blocks whose deaths were sent, from the n-th death on.
    std::vector<Cell> deadCells(std::size_t from = 0) const {
        std::vector<Cell> out;
        auto all = deaths();
        for (std::size_t i = from; i < all.size(); ++i)
            if (auto b = all[i].target.as<Block>()) out.push_back(cellOf(*b));
        return out;
    }
    std::vector<Sent> deathsOf(const BlockPtr& b) const {
        std::vector<Sent> out;
        for (const Sent& s : deaths())
            if (s.target.as<Block>() == b) out.push_back(s);
        return out;
    }
    std::int64_t frame() const { return engine->clock().frame(); }
};

}  // namespace iq::testing
