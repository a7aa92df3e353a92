/*
 * Turns a round layout into fixed-width text. formatRound counts blocks, empty entries and
 * power-ups in a first pass for the legend, then prints a line per entry, passing each slot
 * through shortName. The name tests from the model decide what counts as a power-up in both
 * places, so the legend and the '+' and '~' marks agree.
 */
#include "Grid.hpp"

#include <array>
#include <cstdio>
#include <utility>

#include "model/LevelNames.hpp"

namespace iq::levels {

namespace {

// Matched on the whole stem, so the order of the pairs does not matter and "BombBall" is never
// taken for "Bomb". Keep short names to four letters, since formatRound pads its columns for that.
constexpr std::array<std::pair<std::string_view, std::string_view>, 30> SHORT = {{
    {"Brick", "Brik"},      {"Brown", "Brwn"},     {"FaceMask", "Mask"},  {"Splitter", "Splt"},
    {"Bouncer", "Bnce"},    {"Ghost", "Ghst"},     {"Green", "Gren"},     {"Mouth", "Mout"},
    {"Ogre", "Ogre"},       {"Orange", "Orng"},    {"Red", "Red"},        {"Robot", "Robo"},
    {"Skull", "Skul"},      {"Sleeper", "Slep"},   {"Spider", "Spid"},    {"Uno", "Uno"},
    {"Zombie", "Zomb"},     {"AcidBall", "Acid"},  {"BombBall", "BBal"},  {"Bomb", "Bomb"},
    {"Bumper", "Bump"},     {"Life", "Life"},      {"Line", "Line"},      {"MultiBall", "Mult"},
    {"PointsBall", "Pnts"}, {"SlowMo", "Slow"},    {"SmallBall", "Smal"}, {"StrongBall", "Strg"},
    {"SuperBall", "Supr"},  {"Mystery", "Myst"},
}};

constexpr std::string_view POWERUP = "Powerup";
constexpr std::string_view TIMED = "Timed";

}  // namespace

// An empty slot becomes ".". A timed power-up called "TimedLifePowerup" loses both affixes, finds
// "Life" and returns "~Life". A stem missing from the table falls back to its first four
// characters, or fewer if it is shorter.
std::string shortName(std::string_view name) {
    if (name.empty()) return ".";
    std::string prefix;
    std::string_view stem = name;
    if (isPowerupName(name)) {
        prefix = isTimedPowerupName(name) ? "~" : "+";
        if (stem.starts_with(TIMED)) stem.remove_prefix(TIMED.size());
        if (stem.ends_with(POWERUP)) stem.remove_suffix(POWERUP.size());
    }
    for (const auto& [full, brief] : SHORT)
        if (full == stem) return prefix + std::string(brief);
    return prefix + std::string(stem.substr(0, 4));
}

std::string formatRound(const RoundLayout& layout, int episode, int round) {
    int blocks = 0, empty = 0, powerups = 0;
    for (const auto& e : layout) {
        blocks += e.blocks();
        empty += e.isEmpty() ? 1 : 0;
        for (const auto& s : e.slots) powerups += isPowerupName(s) ? 1 : 0;
    }
    char line[160];
    std::snprintf(line, sizeof line,
                  "episode %d round %d: %zu entries, %d blocks, %d empty, %d power-ups\n",
                  episode, round, layout.size(), blocks, empty, powerups);
    std::string out = line;
    for (std::size_t i = 0; i < layout.size(); ++i) {
        // '=' marks an entry equal to the one before it, which makes repeats easy to spot; the
        // first entry has nothing to compare with.
        std::snprintf(line, sizeof line, "%3zu%c", i + 1, i > 0 && layout[i] == layout[i - 1] ? '=' : ' ');
        out += line;
        for (const auto& s : layout[i].slots) {
            // Five columns hold one prefix sign and four letters.
            std::snprintf(line, sizeof line, " %-5s", shortName(s).c_str());
            out += line;
        }
        std::snprintf(line, sizeof line, " |%d\n", layout[i].blocks());
        out += line;
    }
    return out;
}

}  // namespace iq::levels
