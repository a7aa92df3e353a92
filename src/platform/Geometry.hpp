// Points, rectangles and 2D affine transforms in content points.
#pragma once

#include <algorithm>
#include <cmath>

namespace iq::platform {

struct Point {
    double x = 0, y = 0;
};

struct Rect {
    double x = 0, y = 0, w = 0, h = 0;  // left, top, width, height
    double right() const { return x + w; }
    double bottom() const { return y + h; }
    bool contains(double px, double py) const {
        // All four edges count as inside, so two rectangles that touch both contain a point on the
        // shared edge.
        return px >= x && px <= x + w && py >= y && py <= y + h;
    }
    bool empty() const { return w <= 0 && h <= 0; }
    Rect united(const Rect& o) const {
        // An empty side adds nothing, not even its position, so a default Rect can start a running
        // union without pulling it towards 0,0.
        if (empty()) return o;
        if (o.empty()) return *this;
        double l = std::min(x, o.x), t = std::min(y, o.y);
        double r = std::max(right(), o.right()), b = std::max(bottom(), o.bottom());
        return {l, t, r - l, b - t};
    }
};

// | a c tx |
// | b d ty |
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Affine scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // With y growing downwards a positive angle turns clockwise: 90 degrees takes (1, 0) to (0,
    // 1).
    static Affine rotateDegrees(double deg) {
        double r = deg * M_PI / 180.0;
        double cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
    // this * o : apply o first, then this.
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b,       b * o.a + d * o.b,       a * o.c + c * o.d,
                b * o.c + d * o.d,       a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Point apply(double x, double y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
    Point apply(Point p) const { return apply(p.x, p.y); }
    double determinant() const { return a * d - b * c; }
    Affine inverse() const {
        double det = determinant();
        // A transform that flattens the plane has no inverse; the all-zero result sends every
        // point to (0, 0) and avoids a division by zero.
        if (det == 0) return {0, 0, 0, 0, 0, 0};
        double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        // The offset is undone after the linear part. For scale 2 with tx 10 this gives scale 0.5
        // with tx -5, so 14 goes back to 2.
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    // Bounds of a rectangle after this transform.
    Rect mapRect(const Rect& r) const {
        // All four corners are needed, since a rotation can make any of them the outermost: {0, 0,
        // 2, 1} turned by 90 degrees becomes {-1, 0, 1, 2}.
        Point p[4] = {apply(r.x, r.y), apply(r.right(), r.y), apply(r.x, r.bottom()),
                      apply(r.right(), r.bottom())};
        double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
        for (auto& q : p) {
            l = std::min(l, q.x);
            t = std::min(t, q.y);
            rr = std::max(rr, q.x);
            bb = std::max(bb, q.y);
        }
        return {l, t, rr - l, bb - t};
    }
};

}  // namespace iq::platform
