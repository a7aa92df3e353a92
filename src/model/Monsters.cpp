/*
 * Serves lookups over one constant table by linear search, so the entries and the pointers to them
 * stay valid for the whole run.
 */
#include "model/Monsters.hpp"

namespace iq {

const std::array<MonsterEntry, Monsters::COUNT>& Monsters::entries() {
    static constexpr std::array<MonsterEntry, COUNT> table = {{
        {"Brown", 1, 1, 1, 1},
        {"Green", 1, 1, 2, 1},
        {"Orange", 1, 2, 3, 2},
        {"Brick", 1, 3, 4, 4},
        {"Mouth", 1, 4, 5, 1},
        {"FaceMask", 1, 6, 6, 1},
        {"Robot", 1, 8, 7, 2},
        {"Splitter", 2, 1, 8, 1},
        {"Ogre", 2, 3, 9, 3},
        {"Red", 2, 5, 10, 3},
        {"Spider", 3, 1, 11, 3},
        {"Skull", 3, 4, 12, 3},
        {"Zombie", 3, 7, 13, 4},
        {"Sleeper", 4, 1, 14, 2},
        {"Ghost", 4, 3, 15, 3},
        {"Uno", 4, 7, 16, 2},
    }};
    return table;
}

const MonsterEntry* Monsters::find(std::string_view kind) {
    for (const auto& e : entries())
        if (e.kind == kind) return &e;
    return nullptr;
}

// Keeps the highest first-met round that is not past the given one, so the result does not depend
// on table order. For episode 2, round 4, Splitter (1) gives way to Ogre (3), and Red (5) is still
// ahead.
std::string_view Monsters::gameOverKind(int episode, int round) {
    const MonsterEntry* best = nullptr;
    for (const auto& e : entries())
        if (e.episode == episode && e.round <= round && (!best || e.round > best->round))
            best = &e;
    return best ? best->kind : std::string_view("Brown");
}

}  // namespace iq
