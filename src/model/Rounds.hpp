// Each round's length and row rhythm, by episode and round, with the formulas the readers
// fall back on for an episode the table has no key for.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <utility>

#include "platform/Clock.hpp"
#include "model/EpisodeTable.hpp"

namespace iq {

struct RoundSettings {
    int goal = 0;   // round time in seconds
    int timer = 0;  // frames of the play group between two row advances
};

class Rounds {
public:
    static constexpr int FRAMES_PER_SECOND = platform::FRAMES_PER_SECOND;
    using EpisodeRounds = std::array<RoundSettings, ROUNDS_PER_EPISODE>;

    // The game's table, with a key for every episode.
    static const Rounds& game();
    explicit Rounds(std::map<int, EpisodeRounds> table) : table_(std::move(table)) {}

    bool has(int episode) const { return table_.count(episode) != 0; }
    // The settings of a round (1 to 9) of an episode with a key; nothing otherwise.
    std::optional<RoundSettings> settings(int episode, int round) const;

    // The HUD's round time in frames: goal × 30, else (30 + 2 × round) × 30.
    int roundTimeFrames(int episode, int round) const;
    // The grid's row timer at a round start, an advance and a refill: timer, else
    // 300 − 5 × round.
    int rowTimer(int episode, int round) const;
    // The reload for a row brought in early: only from the table; without a key the
    // running count goes on.
    std::optional<int> earlyRowTimer(int episode, int round) const;

private:
    std::map<int, EpisodeRounds> table_;
};

}  // namespace iq
