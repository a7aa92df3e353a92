// Reader of a hand-written layout file: a "round K" line before the entries of round K
// (rounds 1 to 9, in order), one entry a line of seven slots separated by blanks, "." for
// an empty slot, "#" starting a comment. A file with any fault yields no layouts at all.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "model/EpisodeTable.hpp"

namespace iq {

struct LevelFileResult {
    std::array<RoundLayout, ROUNDS_PER_EPISODE> rounds{};
    // Each fault names the source, the line, and the round and entry it belongs to.
    std::vector<std::string> errors;

    bool ok() const { return errors.empty(); }
    std::string message() const;  // the faults, one a line
};

// A round needs its starting grid of four entries from the list, and at least one block.
inline constexpr int MIN_ROUND_ENTRIES = 4;

LevelFileResult parseLevelFile(std::string_view text, std::string_view source);

// The layouts in the file's own form, one blank between slots; reads back as the same.
std::string formatLevelFile(const std::array<RoundLayout, ROUNDS_PER_EPISODE>& rounds);

// The reader's promises on any input, for the fuzz target and its corpus: a file read
// whole holds only known names in seven slots and reads back the same once written; a
// refused one keeps no layout and says why. False, with the broken promise, otherwise.
bool checkLevelFileReading(std::string_view text, std::string* why);

}  // namespace iq
