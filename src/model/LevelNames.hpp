// The block-kind names that level layouts may use, and how the grid sorts them: power-ups
// (every name containing "Powerup"), kinds with behaviours of their own, and plain blocks.
#pragma once

#include <array>
#include <string_view>

namespace iq {

enum class BlockFamily { Plain, Monster, Powerup };

// Every name a layout may hold, case-sensitive.
inline constexpr std::array<std::string_view, 40> LEVEL_BLOCK_NAMES = {
    // plain kinds of the block object
    "Brick", "Brown", "FaceMask", "Splitter",
    // kinds with behaviours of their own
    "Bouncer", "Ghost", "Green", "Mouth", "Ogre", "Orange", "Red", "Robot", "Skull", "Sleeper",
    "Spider", "Uno", "Zombie",
    // power-ups
    "AcidBallPowerup", "BombBallPowerup", "BombPowerup", "BumperPowerup", "LifePowerup",
    "LinePowerup", "MultiBallPowerup", "PointsBallPowerup", "SlowMoPowerup", "SmallBallPowerup",
    "StrongBallPowerup", "SuperBallPowerup", "MysteryPowerup",
    // timed power-ups
    "TimedAcidBallPowerup", "TimedBombBallPowerup", "TimedBombPowerup", "TimedBumperPowerup",
    "TimedLifePowerup", "TimedLinePowerup", "TimedMultiBallPowerup", "TimedPointsBallPowerup",
    "TimedSlowMoPowerup", "TimedSmallBallPowerup"};

// The kinds the grid builds from their own modules.
inline constexpr std::array<std::string_view, 13> MONSTER_KIND_NAMES = {
    "Bouncer", "Ghost", "Green", "Mouth", "Ogre",  "Orange", "Red",
    "Robot",   "Skull", "Sleeper", "Spider", "Uno", "Zombie"};

bool isLevelBlockName(std::string_view name);
bool isPowerupName(std::string_view name);  // any name containing "Powerup"
bool isTimedPowerupName(std::string_view name);
BlockFamily blockFamily(std::string_view name);

}  // namespace iq
