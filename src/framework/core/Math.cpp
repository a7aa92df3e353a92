/*
 * Rounds angles and distances up to whole numbers, and turns stored numbers into bounded ints.
 */
#include "framework/core/Math.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace iq {

int angle(double x1, double y1, double x2, double y2) {
    return static_cast<int>(std::ceil(std::atan2(y2 - y1, x2 - x1) * 180.0 / std::numbers::pi));
}

int storedCount(double v, int lo, int hi, int fallback) {
    if (!std::isfinite(v)) return fallback;
    // Clamping comes before the cast, which would otherwise be undefined for huge values; `lo`
    // must not exceed `hi`. -2.7 truncates to -2.
    return static_cast<int>(std::clamp(std::trunc(v), static_cast<double>(lo), static_cast<double>(hi)));
}

double distance(double x1, double y1, double x2, double y2) {
    return std::ceil(std::hypot(x2 - x1, y2 - y1));
}

}  // namespace iq
