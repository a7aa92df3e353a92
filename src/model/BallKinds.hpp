// The ball kinds: what sets each apart (body, picture, trail, the regulator's pull and its
// speed, what its killing hit does to a block), in one table the ball, its picture and the
// blocks all read. A kind's name is parsed into its entry where it comes in (a contact, a
// `powerup` event) and printed back from it where it goes out (event payloads).
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "model/Tables.hpp"

namespace iq {

enum class BallTrail { None, Fire, Acid, Stars };

// The kinds, in the order of `BALL_KINDS`.
enum class BallKindId { Ball, SmallBall, FireBall, AcidBall, PointsBall, StrongBall, BombBall };

// What a ball's killing hit does to a block. Every kind but the plain one (ball, small
// ball, points ball) is special: it takes all of a block's hits at once.
enum class BallKill {
    Plain,   // the blow-up with "sfx/explode.mp3"
    Strong,  // the blow-up with "sfx/strong.mp3"
    Burn,    // `block`/`burnArea`, then the block burns
    Bomb,    // `block`/`bombArea` and "sfx/bomb.mp3", then the blow-up
    Acid,    // the blow-up, or the acid's dissolving for kinds that ask for it
};

struct BallKind {
    BallKindId id;
    std::string_view name;  // also the picture's frame in the global sheet
    double radius;          // of the body, content points
    double width;           // of the picture
    BallTrail trail;
    bool overlay;     // a plain-ball picture over it, shown as a power-up runs out
    bool dot;         // the bomb ball's blinking red dot
    double gain;      // the speed regulator's pull
    bool feverSpeed;  // its speed grows with the episode (fire balls)
    BallKill kill;

    constexpr bool special() const { return kill != BallKill::Plain; }
};

inline constexpr std::array<BallKind, 7> BALL_KINDS = {{
    {BallKindId::Ball, "ball", 15, 36, BallTrail::None, false, false, 0.01, false, BallKill::Plain},
    {BallKindId::SmallBall, "smallBall", 7, 18, BallTrail::None, false, false, 0.005, false,
     BallKill::Plain},
    {BallKindId::FireBall, "fireBall", 15, 36, BallTrail::Fire, true, false, 0.01, true,
     BallKill::Burn},
    {BallKindId::AcidBall, "acidBall", 15, 36, BallTrail::Acid, true, false, 0.01, false,
     BallKill::Acid},
    {BallKindId::PointsBall, "pointsBall", 15, 36, BallTrail::Stars, true, false, 0.01, false,
     BallKill::Plain},
    {BallKindId::StrongBall, "strongBall", 15, 36, BallTrail::None, true, false, 0.01, false,
     BallKill::Strong},
    {BallKindId::BombBall, "bombBall", 15, 36, BallTrail::None, true, true, 0.01, false,
     BallKill::Bomb},
}};

// The entry of a kind.
constexpr const BallKind& ballKind(BallKindId id) {
    return BALL_KINDS[static_cast<std::size_t>(id)];
}

// The kind of a name; nullptr for a name that is no ball kind.
inline const BallKind* findBallKind(std::string_view name) {
    return findEntry(BALL_KINDS, &BallKind::name, name);
}

static_assert(inIdOrder(BALL_KINDS), "BALL_KINDS follows the order of BallKindId");

}  // namespace iq
