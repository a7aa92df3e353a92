// A round table for grid tests: the same row timer in every round of every episode, or no key
// at all (nothing), so that the grid falls back on its formula.
#pragma once

#include <map>
#include <optional>

#include "model/Rounds.hpp"

namespace iq::testing {

inline Rounds steadyRounds(std::optional<int> timer) {
    std::map<int, Rounds::EpisodeRounds> table;
    if (timer)
        for (int e = FIRST_EPISODE; e <= LAST_EPISODE; ++e) {
            Rounds::EpisodeRounds rounds{};
            for (RoundSettings& r : rounds) r.timer = *timer;
            table[e] = rounds;
        }
    return Rounds(std::move(table));
}

}  // namespace iq::testing
