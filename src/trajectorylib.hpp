// The flight of a thrown point under a light pull: the sampled path, its range, height and
// time aloft. Launching a ball takes its start velocity from the first sample.
#pragma once

#include <vector>

namespace iq {

struct TrajectoryPoint {
    double x = 0, y = 0;
    double time = 0;
    double velocityx = 0, velocityy = 0;
};

struct TrajectoryPath {
    std::vector<TrajectoryPoint> points;  // t = 0, step, 2 x step ... while t <= 1
    double range = 0;
    double height = 0;
    double flightTime = 0;
};

// The angle is in degrees; the start point plays no part (the path starts at the origin).
// A step of 0 or less gives the single point at t = 0.
TrajectoryPath calcTrajectoryPoints(double x, double y, double speed, double angle,
                                    double step = 0.1);

}  // namespace iq
