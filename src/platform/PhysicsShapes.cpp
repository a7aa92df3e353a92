/*
 * Converts points to metres and checks them before a Box2D shape is filled; on refusal the output
 * shape stays untouched and the reason goes to the caller.
 */
#include "platform/PhysicsShapes.hpp"

#include <algorithm>
#include <cmath>

#include "platform/PhysicsBody.hpp"

namespace iq::platform {

namespace {

// Twice the signed area of the triangle o, a, b: for (0,0), (1,0), (0,1) it is 1, and swapping a
// and b gives -1.
double cross(const b2Vec2& o, const b2Vec2& a, const b2Vec2& b) {
    return double(a.x - o.x) * double(b.y - o.y) - double(a.y - o.y) * double(b.x - o.x);
}

}  // namespace

bool makePolygon(const std::vector<Point>& points, b2PolygonShape& out, std::string& why) {
    std::vector<b2Vec2> v;
    // The same distance at which b2PolygonShape::Set merges corners, so the count checked below is
    // the count it will keep.
    const float weld = 0.5f * b2_linearSlop;
    for (const Point& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            why = "polygon corner is not a number";
            return false;
        }
        b2Vec2 m(float(p.x / POINTS_PER_METRE), float(p.y / POINTS_PER_METRE));
        bool near = std::any_of(v.begin(), v.end(), [&](const b2Vec2& q) {
            return b2DistanceSquared(m, q) < weld * weld;
        });
        if (!near) v.push_back(m);
    }
    if (v.size() < 3) {
        why = "polygon needs at least 3 distinct corners";
        return false;
    }
    // Monotone chain; collinear points are dropped so the hull is strictly convex.
    std::sort(v.begin(), v.end(), [](const b2Vec2& a, const b2Vec2& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    std::vector<b2Vec2> h(2 * v.size());
    size_t k = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], v[i]) <= 0) --k;
        h[k++] = v[i];
    }
    // Walks back for the other side of the hull; t keeps the finished lower chain from being
    // popped.
    for (size_t i = v.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(h[k - 2], h[k - 1], v[i - 1]) <= 0) --k;
        h[k++] = v[i - 1];
    }
    // The walk ends on its starting corner, which is dropped: a square leaves k at 5 and keeps 4
    // corners.
    h.resize(k > 0 ? k - 1 : 0);
    if (h.size() < 3) {
        why = "polygon has no area";
        return false;
    }
    if (h.size() > static_cast<size_t>(b2_maxPolygonVertices)) {
        why = "polygon has more than 8 corners";
        return false;
    }
    double area = 0;
    // A fan of triangles from h[0]; the hull's winding makes every term positive.
    for (size_t i = 1; i + 1 < h.size(); ++i) area += cross(h[0], h[i], h[i + 1]) * 0.5;
    if (area < double(b2_linearSlop) * b2_linearSlop) {
        why = "polygon is too thin";
        return false;
    }
    out.Set(h.data(), static_cast<int32>(h.size()));
    return true;
}

bool makeCircle(double radius, Point center, b2CircleShape& out, std::string& why) {
    // A zero or negative radius fails this comparison too.
    if (!std::isfinite(radius) || radius / POINTS_PER_METRE < b2_linearSlop ||
        !std::isfinite(center.x) || !std::isfinite(center.y)) {
        why = "circle radius is too small";
        return false;
    }
    out.m_radius = float(radius / POINTS_PER_METRE);
    out.m_p.Set(float(center.x / POINTS_PER_METRE), float(center.y / POINTS_PER_METRE));
    return true;
}

}  // namespace iq::platform
