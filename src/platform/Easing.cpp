#include "platform/Easing.hpp"

#include <cmath>
#include <utility>

namespace iq::platform::easing {

// The classic curves in their normalised form (start 0, change 1, duration 1).

double linear(double t) { return t; }

double inQuad(double t) { return t * t; }

double outQuad(double t) { return -t * (t - 2); }

double inOutQuad(double t) {
    t *= 2;
    if (t < 1) return 0.5 * t * t;
    t -= 1;
    return -0.5 * (t * (t - 2) - 1);
}

// The exponential curves jump to their end points exactly at 0 and 1; between they follow
// 2^(10 (t - 1)), which would otherwise start a thousandth above 0.
double inExpo(double t) { return t <= 0 ? 0 : std::pow(2.0, 10 * (t - 1)); }

double outExpo(double t) { return t >= 1 ? 1 : 1 - std::pow(2.0, -10 * t); }

double outBounce(double t) {
    constexpr double k = 7.5625;
    if (t < 1 / 2.75) return k * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return k * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return k * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return k * t * t + 0.984375;
}

std::optional<EasingFn> byName(std::string_view name) {
    static constexpr std::pair<std::string_view, EasingFn> NAMES[] = {
        {"linear", linear},       {"inQuad", inQuad},   {"outQuad", outQuad},
        {"inOutQuad", inOutQuad}, {"inExpo", inExpo},   {"outExpo", outExpo},
        {"outBounce", outBounce},
    };
    for (const auto& [n, fn] : NAMES)
        if (n == name) return fn;
    return std::nullopt;
}

}  // namespace iq::platform::easing
