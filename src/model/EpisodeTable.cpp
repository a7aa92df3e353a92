/*
 * Turns a base score into stars and hands out round layouts by their number from 1, refusing a
 * number outside the table before it can index the array.
 */
#include "model/EpisodeTable.hpp"

#include <algorithm>
#include <utility>

#include "framework/core/AppError.hpp"

namespace iq {

int LayoutEntry::blocks() const {
    return static_cast<int>(
        std::count_if(slots.begin(), slots.end(), [](const std::string& s) { return !s.empty(); }));
}

// Star 1 is the starting value, so even a zero or negative score earns it. With goal 83000, 58100
// gives 581000 >= 581000 and earns star 2; star 3 starts at 74700.
int ScoreSheet::starsFor(double baseScore) const {
    int stars = 1;
    for (int i = 1; i < static_cast<int>(TENTHS.size()); ++i)
        if (baseScore * 10 >= static_cast<double>(goal) * TENTHS[i]) stars = i + 1;
    return stars;
}

EpisodeTable::EpisodeTable(int episode, ScoreSheet sheet,
                           std::array<RoundLayout, ROUNDS_PER_EPISODE> rounds)
    : episode_(episode), sheet_(sheet), rounds_(std::move(rounds)) {}

const RoundLayout& EpisodeTable::round(int k) const {
    if (k < 1 || k > ROUNDS_PER_EPISODE)
        throw AppError("Episode" + std::to_string(episode_) + " has no round " +
                       std::to_string(k));
    return rounds_[k - 1];
}

}  // namespace iq
