// The power-up catalogue: every power-up name the level data may hold, the `powerup` event
// type it sends when collected, what its event names as target, and the sound played just
// before the event.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "framework/u.hpp"

namespace iq {

struct PowerupEffect {
    std::string_view name;   // base name in the level data ("LinePowerup")
    std::string_view type;   // `type` of its `powerup` event; empty: no event ("LifePowerup")
    bool ballTarget = false;  // the event's target is the ball that collected it
    std::string_view sound{};  // played just before the event
};

inline constexpr std::array<PowerupEffect, 12> POWERUPS = {{
    {"LifePowerup", ""},
    {"StrongBallPowerup", "strongBall"},
    {"AcidBallPowerup", "acidBall"},
    {"SmallBallPowerup", "smallBall"},
    {"BombBallPowerup", "bombBall"},
    {"PointsBallPowerup", "pointsBall", false, "sfx/pointsBallPowerup.mp3"},
    {"SlowMoPowerup", "slowmo", false, "sfx/slowmo.mp3"},
    {"SuperBallPowerup", "superBall", true},
    {"MultiBallPowerup", "multiBall", true},
    {"BombPowerup", "bomb"},
    {"BumperPowerup", "bumper"},
    {"LinePowerup", "line"},
}};

// What a Mystery power-up may hold, each equally likely.
inline constexpr std::array<std::string_view, 9> MYSTERY_POWERUPS = {
    "LifePowerup",   "PointsBallPowerup", "StrongBallPowerup", "SlowMoPowerup",   "BombBallPowerup",
    "BombPowerup",   "BumperPowerup",     "LinePowerup",       "MultiBallPowerup"};

// The entry of a base name; nullptr for a name outside the catalogue.
const PowerupEffect* findPowerup(std::string_view name);

// The power-up a level-data name holds: the name without its "Timed" prefix, or for a Mystery
// one drawn now (in the last round of an episode a drawn bumper becomes a bomb).
std::string resolvePowerup(App& app, std::string_view levelName);

}  // namespace iq
