// The frame group of round play. The grid, the blocks, the balls, the lines, the bumpers and
// the HUD run their frame work in it; the game pauses, slows and drops it, and the HUD counts
// the round time in its runs.
#pragma once

namespace iq {

inline constexpr const char* GAME_GROUP = "game";

}  // namespace iq
