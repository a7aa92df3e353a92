/*
 * Turns a rank into its title key, badge picture and multiplier; the first two clamp the rank to
 * the ladder, the multiplier does not.
 */
#include "plugin/Objectives/Rankings.hpp"

#include <algorithm>

namespace iq::Rankings {

namespace {
int onLadder(int rank) { return std::clamp(rank, 1, COUNT); }
}  // namespace

std::string title(int rank) { return TITLES[static_cast<std::size_t>(onLadder(rank) - 1)]; }

int multiplierFor(int rank) { return 2 * rank + 8; }

std::string badge(int rank) { return "img/rank" + std::to_string(onLadder(rank)) + ".png"; }

}  // namespace iq::Rankings
