// Geometry helpers of the framework (the `Math` extension).
#pragma once

#include "framework/u.hpp"

namespace iq {

// Direction from the first point to the second in whole degrees (-180..180), rounded up.
int angle(double x1, double y1, double x2, double y2);
// Euclidean distance, rounded up.
double distance(double x1, double y1, double x2, double y2);
// A number read from the store as a whole count: its whole part (as a cast takes it) held
// within lo..hi, the fallback when it is not finite. A progress file may hold any number;
// converting one outside the int range would be undefined.
int storedCount(double v, int lo, int hi, int fallback);

class MathModule : public Module {
public:
    using Module::Module;
};

}  // namespace iq
