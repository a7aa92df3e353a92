// The monster catalogue of the gallery and the game-over card: for each of the sixteen
// kinds the episode and round where it is first met, its gallery place and its shown hits.
#pragma once

#include <array>
#include <string_view>

namespace iq {

struct MonsterEntry {
    std::string_view kind;
    int episode = 0;  // 1 to 4
    int round = 0;    // 1 to 9
    int order = 0;    // gallery place, 1 to 16
    int hits = 0;     // shown on the gallery card only

    // Rounds played before the kind is met, counting from episode 1 round 1; the gallery
    // opens its card once this is not greater than the store's completedRound.
    int roundsBefore() const { return (episode - 1) * 9 + round - 1; }
    // Cell of the 4 × 4 gallery grid, both counted from 1.
    int galleryColumn() const { return order % 4 == 0 ? 4 : order % 4; }
    int galleryRow() const { return (order + 3) / 4; }
};

class Monsters {
public:
    static constexpr int COUNT = 16;

    // Every entry, in gallery order.
    static const std::array<MonsterEntry, COUNT>& entries();
    // The kind's entry; nothing for Bouncer, the power-ups and unknown names.
    static const MonsterEntry* find(std::string_view kind);
    // The kind the game-over card shows: the latest one met in this episode up to this
    // round, Brown when there is none (always in episode 0).
    static std::string_view gameOverKind(int episode, int round);
};

}  // namespace iq
