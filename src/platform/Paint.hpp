// Colours and fills that shapes and texts paint with: flat colours (0..255 per component,
// kept as doubles so tweens move them smoothly) and two-colour linear gradients.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

namespace iq::platform {

struct Color {
    double r = 255, g = 255, b = 255, a = 255;

    bool operator==(const Color&) const = default;
    static std::uint8_t byte(double v) {
        return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0) + 0.5);
    }
    // Straight interpolation from this colour (t = 0) to o (t = 1).
    Color mix(const Color& o, double t) const {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
    }
};

// The direction a gradient runs in: from its first colour to its second.
enum class GradientDirection { Down, Up, Left, Right };

// "down", "up", "left" and "right"; anything else is nothing.
std::optional<GradientDirection> gradientDirectionFromName(std::string_view name);

struct Gradient {
    Color from, to;
    GradientDirection direction = GradientDirection::Down;

    bool operator==(const Gradient&) const = default;
    // The colour at (fx, fy), fractions of the painted box (0 = left/top, 1 = right/bottom).
    Color at(double fx, double fy) const {
        double t = 0;
        switch (direction) {
            case GradientDirection::Down: t = fy; break;
            case GradientDirection::Up: t = 1 - fy; break;
            case GradientDirection::Right: t = fx; break;
            case GradientDirection::Left: t = 1 - fx; break;
        }
        return from.mix(to, std::clamp(t, 0.0, 1.0));
    }
};

inline std::optional<GradientDirection> gradientDirectionFromName(std::string_view name) {
    if (name == "down") return GradientDirection::Down;
    if (name == "up") return GradientDirection::Up;
    if (name == "left") return GradientDirection::Left;
    if (name == "right") return GradientDirection::Right;
    return std::nullopt;
}

}  // namespace iq::platform
