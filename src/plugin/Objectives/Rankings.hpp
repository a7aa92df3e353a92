// The rank ladder: the player's rank is the number of the objective set they are on, each
// rank has a title (a key of the language table; ranks 2 to 10 are also achievements on
// the game network) and a badge, and reaching a rank sets the score multiplier.
#pragma once

#include <array>
#include <string>

namespace iq::Rankings {

constexpr int COUNT = 10;
// From this rank on the shade shows the mastered layout instead of a list.
constexpr int MASTERED = 10;
constexpr const char* MULTIPLIER_KEY = "multiplier";
constexpr int FIRST_MULTIPLIER = 10;  // the value of rank 1

inline constexpr std::array<const char*, COUNT> TITLES = {
    "Square One",         "Block Star",         "Square Dancer",    "Cube Crusher",
    "Square Devil",       "Rectangle Wrangler", "Block Buster",     "Polygon Pulverizer",
    "Rhombus Wrassler",   "Block Belt"};

// The title key of a rank; ranks past the ladder's ends take the nearest end.
std::string title(int rank);
// The multiplier a rank-up to this rank gives: 2 N + 8 (12 at rank 2, 28 at rank 10).
int multiplierFor(int rank);
// "img/rank" + N + ".png", with N held to the ladder.
std::string badge(int rank);

}  // namespace iq::Rankings
