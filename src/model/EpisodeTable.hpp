// One episode's level data: its score sheet (the star fractions of its goal) and the layouts
// of its nine rounds, each a list of entries of seven slots that arrive as grid rows.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace iq {

inline constexpr int ROW_SLOTS = 7;
inline constexpr int ROUNDS_PER_EPISODE = 9;
inline constexpr int FIRST_EPISODE = 0;  // "Dod E"
inline constexpr int LAST_EPISODE = 4;

// One entry (row) of a round layout. slots[0] is grid column 1, slots[6] column 7; an empty
// string is an empty cell. An entry with no block is an empty row.
struct LayoutEntry {
    std::array<std::string, ROW_SLOTS> slots{};

    int blocks() const;
    bool isEmpty() const { return blocks() == 0; }
    bool operator==(const LayoutEntry&) const = default;
};

// A round's entries in order of arrival.
using RoundLayout = std::vector<LayoutEntry>;

struct ScoreSheet {
    // Star i is earned at TENTHS[i-1] tenths of the goal; the first needs no points at all.
    // Whole tenths, so that exactly 70 % and 90 % of any goal earn their stars.
    static constexpr std::array<int, 3> TENTHS = {0, 7, 9};
    int goal = 0;

    // The highest star (1 to 3) a base score earns.
    int starsFor(double baseScore) const;
    // A base score of at least the goal itself records 4 stars.
    bool goalReached(double baseScore) const { return baseScore >= goal; }
};

class EpisodeTable {
public:
    EpisodeTable(int episode, ScoreSheet sheet, std::array<RoundLayout, ROUNDS_PER_EPISODE> rounds);

    int episode() const { return episode_; }
    const ScoreSheet& scoreSheet() const { return sheet_; }
    // The layout of round k (1 to 9); any other k is a programming error (AppError).
    const RoundLayout& round(int k) const;

private:
    int episode_;
    ScoreSheet sheet_;
    std::array<RoundLayout, ROUNDS_PER_EPISODE> rounds_;
};

}  // namespace iq
