// Geometry helpers of the framework (the `Math` extension).
#pragma once

#include "framework/u.hpp"

namespace iq {

// Direction from the first point to the second in whole degrees (-180..180), rounded up.
int angle(double x1, double y1, double x2, double y2);
// Euclidean distance, rounded up.
double distance(double x1, double y1, double x2, double y2);

class MathModule : public Module {
public:
    using Module::Module;
};

}  // namespace iq
