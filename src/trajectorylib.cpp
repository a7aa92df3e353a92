#include "trajectorylib.hpp"

#include <cmath>
#include <numbers>

namespace iq {

namespace {
constexpr double GRAVITY = 0.1;
}

TrajectoryPath calcTrajectoryPoints(double /*x*/, double /*y*/, double speed, double angle,
                                    double step) {
    const double rad = angle * std::numbers::pi / 180.0;
    const double vx = speed * std::cos(rad);
    const double vy = speed * std::sin(rad);
    TrajectoryPath out;
    // Counting steps instead of adding them up keeps the last sample at t = 1 exactly.
    for (int i = 0;; ++i) {
        const double t = step > 0 ? i * step : 0;
        if (t > 1 + 1e-9) break;
        out.points.push_back({vx * t, vy * t - 0.5 * GRAVITY * t * t, t, vx, vy - GRAVITY * t});
        if (step <= 0) break;
    }
    out.range = speed * speed * std::sin(2 * rad) / GRAVITY;
    out.height = vy * vy / (2 * GRAVITY);
    out.flightTime = 2 * vy / GRAVITY;
    return out;
}

}  // namespace iq
