// The ball kinds: what sets each apart (body, picture, trail, the regulator's pull and its
// speed), in one table the ball and its picture both read.
#pragma once

#include <array>
#include <string_view>

namespace iq {

enum class BallTrail { None, Fire, Acid, Stars };

struct BallKind {
    std::string_view name;  // also the picture's frame in the global sheet
    double radius;          // of the body, content points
    double width;           // of the picture
    BallTrail trail;
    bool overlay;     // a plain-ball picture over it, shown as a power-up runs out
    bool dot;         // the bomb ball's blinking red dot
    double gain;      // the speed regulator's pull
    bool feverSpeed;  // its speed grows with the episode (fire balls)
};

inline constexpr std::array<BallKind, 7> BALL_KINDS = {{
    {"ball", 15, 36, BallTrail::None, false, false, 0.01, false},
    {"smallBall", 7, 18, BallTrail::None, false, false, 0.005, false},
    {"fireBall", 15, 36, BallTrail::Fire, true, false, 0.01, true},
    {"acidBall", 15, 36, BallTrail::Acid, true, false, 0.01, false},
    {"pointsBall", 15, 36, BallTrail::Stars, true, false, 0.01, false},
    {"strongBall", 15, 36, BallTrail::None, true, false, 0.01, false},
    {"bombBall", 15, 36, BallTrail::None, true, true, 0.01, false},
}};

// The kind of a name; nullptr for a name that is no ball kind.
inline const BallKind* findBallKind(std::string_view name) {
    for (const auto& k : BALL_KINDS)
        if (k.name == name) return &k;
    return nullptr;
}

}  // namespace iq
