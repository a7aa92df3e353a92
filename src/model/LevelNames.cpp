/*
 * Sorts block names by exact list lookup and by the "Powerup" substring, without keeping any
 * state.
 */
#include "model/LevelNames.hpp"

#include <algorithm>

namespace iq {

bool isLevelBlockName(std::string_view name) {
    return std::find(LEVEL_BLOCK_NAMES.begin(), LEVEL_BLOCK_NAMES.end(), name) !=
           LEVEL_BLOCK_NAMES.end();
}

bool isPowerupName(std::string_view name) { return name.find("Powerup") != std::string_view::npos; }

bool isTimedPowerupName(std::string_view name) {
    return isPowerupName(name) && name.starts_with("Timed");
}

// Does not validate: an unknown or empty name also comes out as Plain, so use isLevelBlockName
// first where that matters.
BlockFamily blockFamily(std::string_view name) {
    if (isPowerupName(name)) return BlockFamily::Powerup;
    if (std::find(MONSTER_KIND_NAMES.begin(), MONSTER_KIND_NAMES.end(), name) !=
        MONSTER_KIND_NAMES.end())
        return BlockFamily::Monster;
    return BlockFamily::Plain;
}

}  // namespace iq
