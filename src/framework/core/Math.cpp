#include "framework/core/Math.hpp"

#include <cmath>
#include <numbers>

namespace iq {

int angle(double x1, double y1, double x2, double y2) {
    return static_cast<int>(std::ceil(std::atan2(y2 - y1, x2 - x1) * 180.0 / std::numbers::pi));
}

double distance(double x1, double y1, double x2, double y2) {
    return std::ceil(std::hypot(x2 - x1, y2 - y1));
}

}  // namespace iq
