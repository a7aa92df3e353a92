// One frame of a block's shake: `reach` points to the right or to the left at random, turned
// back where it would take the block (now at `at`) further than `reach` from `home`.
#pragma once

#include "platform/Random.hpp"

namespace iq {

inline double shakeStep(platform::Random& random, double at, double home, double reach) {
    double step = random.real() > 0.5 ? reach : -reach;
    if (at + step > home + reach) step = -reach;
    else if (at + step < home - reach) step = reach;
    return step;
}

}  // namespace iq
