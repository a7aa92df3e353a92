// A burst of sparks where a ball strikes something hard: seven short white rays fanned over
// 120 degrees that fly 30 points outwards while the burst fades away, on the stage's top.
#pragma once

#include "framework/u.hpp"
#include "platform/Group.hpp"

namespace iq {

// The rays fan out about the burst's x axis, turned by `rotation` degrees; (x, y) is in
// content coordinates. The burst removes itself when it has faded.
platform::GroupPtr sparkRays(App& app, double x, double y, double rotation);

}  // namespace iq
