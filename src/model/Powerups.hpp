// The power-up catalogue: every power-up name the level data may hold, the `powerup` event
// type it sends when collected, what its event names as target, and the sound played just
// before the event. A name or an event type is parsed into its entry where it comes in and
// printed back from it where it goes out.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "model/Tables.hpp"

namespace iq {

// The power-ups, in the order of `POWERUPS`.
enum class PowerupType {
    Life, StrongBall, AcidBall, SmallBall, BombBall, PointsBall, SlowMo, SuperBall, MultiBall,
    Bomb, Bumper, Line,
};

struct PowerupEffect {
    PowerupType id;
    std::string_view name;   // base name in the level data ("LinePowerup")
    std::string_view type;   // `type` of its `powerup` event; empty: no event ("LifePowerup")
    bool ballTarget = false;  // the event's target is the ball that collected it
    bool outInFever = false;  // left out of the rows the grid builds during fever
    std::string_view sound{};  // played just before the event
};

inline constexpr std::array<PowerupEffect, 12> POWERUPS = {{
    {PowerupType::Life, "LifePowerup", ""},
    {PowerupType::StrongBall, "StrongBallPowerup", "strongBall", false, true},
    {PowerupType::AcidBall, "AcidBallPowerup", "acidBall", false, true},
    {PowerupType::SmallBall, "SmallBallPowerup", "smallBall"},
    {PowerupType::BombBall, "BombBallPowerup", "bombBall", false, true},
    {PowerupType::PointsBall, "PointsBallPowerup", "pointsBall", false, true,
     "sfx/pointsBallPowerup.mp3"},
    {PowerupType::SlowMo, "SlowMoPowerup", "slowmo", false, false, "sfx/slowmo.mp3"},
    {PowerupType::SuperBall, "SuperBallPowerup", "superBall", true},
    {PowerupType::MultiBall, "MultiBallPowerup", "multiBall", true},
    {PowerupType::Bomb, "BombPowerup", "bomb"},
    {PowerupType::Bumper, "BumperPowerup", "bumper"},
    {PowerupType::Line, "LinePowerup", "line"},
}};

static_assert(inIdOrder(POWERUPS), "POWERUPS follows the order of PowerupType");

// What a Mystery power-up may hold, each equally likely.
inline constexpr std::array<std::string_view, 9> MYSTERY_POWERUPS = {
    "LifePowerup",   "PointsBallPowerup", "StrongBallPowerup", "SlowMoPowerup",   "BombBallPowerup",
    "BombPowerup",   "BumperPowerup",     "LinePowerup",       "MultiBallPowerup"};

// The entry of a power-up.
constexpr const PowerupEffect& powerup(PowerupType id) {
    return POWERUPS[static_cast<std::size_t>(id)];
}

// The entry of a base name; nullptr for a name outside the catalogue.
inline const PowerupEffect* findPowerup(std::string_view name) {
    return findEntry(POWERUPS, &PowerupEffect::name, name);
}

// The power-up of a base name; none for a name outside the catalogue.
inline std::optional<PowerupType> powerupTypeOf(std::string_view name) {
    if (const PowerupEffect* p = findPowerup(name)) return p->id;
    return std::nullopt;
}

// The entry whose `powerup` event has that `type` ("multiBall"); nullptr for none.
inline const PowerupEffect* findPowerupByEvent(std::string_view type) {
    return type.empty() ? nullptr : findEntry(POWERUPS, &PowerupEffect::type, type);
}

// The power-up whose `powerup` event has that `type`; none for a type no power-up sends.
inline std::optional<PowerupType> powerupTypeOfEvent(std::string_view type) {
    if (const PowerupEffect* p = findPowerupByEvent(type)) return p->id;
    return std::nullopt;
}

}  // namespace iq
