// A round layout as a grid a designer can read: one line an entry, each slot a short name.
#pragma once

#include <string>
#include <string_view>

#include "model/EpisodeTable.hpp"

namespace iq::levels {

// A few letters for a block name: monsters and plain kinds as they are ("Brwn", "Ogre"),
// power-ups after a '+' ("+Bomb"), timed power-ups after a '~' ("~Life").
std::string shortName(std::string_view name);

// Entry number, the seven short names, and the entry's block count; a legend line of the
// round's counts first.
std::string formatRound(const RoundLayout& layout, int episode, int round);

}  // namespace iq::levels
