// Turns fixture descriptions in content points into Box2D shapes in metres, refusing what
// Box2D would assert on (too few or too many corners, slivers, tiny circles).
#pragma once

#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "platform/Geometry.hpp"

namespace iq::platform {

// The convex hull of the points, in metres, with points closer than Box2D's weld distance
// merged; false with a reason when it has fewer than 3 or more than 8 corners or no area.
bool makePolygon(const std::vector<Point>& points, b2PolygonShape& out, std::string& why);
bool makeCircle(double radius, Point center, b2CircleShape& out, std::string& why);

}  // namespace iq::platform
