/*
 * Paints shapes in two ways. Filled shapes go through drawCached, which turns the signed distance
 * of each pixel centre into smooth coverage, keeps the result as a texture and repaints it only
 * when the Look differs; plain upright rectangles skip the texture and are filled directly. Lines
 * are built as triangles on each draw and use no cache. Geometry is kept in own coordinates around
 * x and y, so moving, turning or fading a shape leaves its texture valid.
 */
#include "platform/Shapes.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/Renderer.hpp"

namespace iq::platform {

namespace {

// The alpha of the object is multiplied into the vertex colour here, as the triangles carry no
// separate alpha. The texture coordinates stay zero because lines are drawn without a texture.
SDL_Vertex vertex(const Point& p, const Color& c, double alpha) {
    return SDL_Vertex{{static_cast<float>(p.x), static_cast<float>(p.y)},
                      {Color::byte(c.r), Color::byte(c.g), Color::byte(c.b),
                       Color::byte(c.a * alpha)},
                      {0, 0}};
}

// Pieces for an arc of the given device radius: short enough to look round.
int arcSteps(double radiusPixels, double turns) {
    // Aims at pieces of about three pixels: a quarter turn at radius 10 is 15.7 pixels long, which
    // gives 6 pieces. The clamp keeps tiny arcs at 2 and huge ones at 64.
    double n = std::ceil(2 * M_PI * std::max(radiusPixels, 0.0) * turns / 3.0);
    return static_cast<int>(std::clamp(n, 2.0, 64.0));
}

// The determinant is the factor by which areas grow, so its root is the mean length scale:
// doubling both axes gives 4, hence 2. The absolute value keeps mirrored transforms from giving a
// negative root.
double devicePixelsPerPoint(const Affine& t) { return std::sqrt(std::abs(t.determinant())); }

}  // namespace

double Shape::get(Prop p) const {
    switch (p) {
        case Prop::FillR: return fill.r;
        case Prop::FillG: return fill.g;
        case Prop::FillB: return fill.b;
        case Prop::FillA: return fill.a;
        case Prop::StrokeR: return stroke.r;
        case Prop::StrokeG: return stroke.g;
        case Prop::StrokeB: return stroke.b;
        case Prop::StrokeA: return stroke.a;
        case Prop::StrokeWidth: return strokeWidth;
        default: return DisplayObject::get(p);
    }
}

// Changing a fill channel here leaves the gradient in place, unlike setFillColor, so the new fill
// shows only once the gradient is gone.
void Shape::set(Prop p, double v) {
    switch (p) {
        case Prop::FillR: fill.r = v; break;
        case Prop::FillG: fill.g = v; break;
        case Prop::FillB: fill.b = v; break;
        case Prop::FillA: fill.a = v; break;
        case Prop::StrokeR: stroke.r = v; break;
        case Prop::StrokeG: stroke.g = v; break;
        case Prop::StrokeB: stroke.b = v; break;
        case Prop::StrokeA: stroke.a = v; break;
        case Prop::StrokeWidth: strokeWidth = std::max(0.0, v); break;
        default: DisplayObject::set(p, v);
    }
}

void Shape::draw(Renderer& r, const Affine& parentTransform, double parentAlpha) {
    if (!isVisible || removed_) return;
    const double a = parentAlpha * alpha;
    if (a <= 0) return;
    drawCached(r, parentTransform * localTransform(), a);
}

// Gathers what decides the texture's pixels. Whatever a subclass adds to its outline must show up
// here, or drawCached would go on using the old picture; RoundedRectangle adds its radius for that
// reason. The pixel density is left at 0 for drawCached to fill in.
Shape::Look Shape::look() const {
    Rect b = localBounds();
    return {b.w, b.h, 0, 0, strokeWidth, fill, stroke, gradient};
}

// The alpha and the transform are applied when the texture is drawn and are not part of the Look,
// so a fade or a scale animation repaints nothing.
void Shape::drawCached(Renderer& r, const Affine& t, double alpha) {
    Look want = look();
    want.pixelsPerPoint = r.pixelsPerPoint();
    // An invisible stroke is reduced to one fixed form, so that changes to its colour or width
    // cause no repaint while it stays invisible.
    if (want.strokeWidth <= 0 || want.stroke.a <= 0) {
        want.strokeWidth = 0;
        want.stroke = {};
    }
    if (!gradient && want.fill.a <= 0 && want.strokeWidth <= 0) return;
    if (!cache_ || !cache_->validFor(r) || !(cached_ == want)) {
        // The old texture goes first: if the surface cannot be made, nothing stale is drawn, and
        // the empty cache_ makes the next draw try again.
        cache_.reset();
        cached_ = want;
        const double ppp = want.pixelsPerPoint;
        const Rect box = localBounds();
        // Room for the outer half of the stroke and a pixel of smoothing.
        const double margin = want.strokeWidth / 2 + 1 / ppp;
        auto pixels = [&](double points) {
            // Rounds up to whole pixels. A box 100 points wide with a stroke of 2 at 2 pixels per
            // point has a margin of 1.5 and needs (100 + 3) * 2 = 206 pixels.
            double n = std::ceil((points + 2 * margin) * ppp);
            return static_cast<int>(std::clamp(n, 1.0, 4096.0));
        };
        const int pw = pixels(box.w), ph = pixels(box.h);
        const double cx = box.x + box.w / 2, cy = box.y + box.h / 2;
        // Worked back from the rounded pixel counts, not from the box, so one texture pixel is
        // exactly 1 / ppp points and the picture stays centred. In the example above the rectangle
        // is 103 points wide and starts 51.5 left of the centre.
        cachedRect_ = {cx - pw / (2 * ppp), cy - ph / (2 * ppp), pw / ppp, ph / ppp};
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, pw, ph, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!s) return;
        const double halfStroke = want.strokeWidth * ppp / 2;
        for (int j = 0; j < ph; ++j) {
            // Rows are found by the pitch, since SDL may pad them beyond four bytes per pixel.
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                                         j * s->pitch);
            // The half pixel samples the centre of each pixel; without it the shape would sit half
            // a pixel off.
            const double ly = cachedRect_.y + (j + 0.5) / ppp;
            for (int i = 0; i < pw; ++i) {
                const double lx = cachedRect_.x + (i + 0.5) / ppp;
                const double d = distance(lx, ly) * ppp;  // pixels, negative inside
                // Coverage falls from 1 to 0 across one pixel around the outline: d = -0.5 gives
                // 1, d = 0 gives 0.5 and d = 0.5 gives 0. This is why the distance was scaled to
                // pixels first.
                double fillCover = std::clamp(0.5 - d, 0.0, 1.0);
                // The same ramp around a band of halfStroke on both sides of the outline: with
                // halfStroke 2, a pixel at |d| = 1.5 is full and one at 2 is half covered.
                double strokeCover =
                    halfStroke > 0 ? std::clamp(0.5 - (std::abs(d) - halfStroke), 0.0, 1.0) : 0;
                if (fillCover <= 0 && strokeCover <= 0) {
                    row[i] = 0;
                    continue;
                }
                Color f = fill;
                if (gradient) {
                    // The gradient runs over the box, not over the larger texture, so the stroke
                    // margin does not shift it. A side of no length takes the middle instead of
                    // dividing by zero.
                    double fx = box.w > 0 ? (lx - box.x) / box.w : 0.5;
                    double fy = box.h > 0 ? (ly - box.y) / box.h : 0.5;
                    f = gradient->at(fx, fy);
                }
                // The stroke lies over the fill.
                const double fa = f.a / 255 * fillCover, sa = want.stroke.a / 255 * strokeCover;
                // Half-covered stroke over a solid fill: sa = 0.5 and fa = 1 give 0.5 + 1 * 0.5 =
                // 1, with the two colours mixed in equal parts.
                const double outA = sa + fa * (1 - sa);
                if (outA <= 0) {
                    row[i] = 0;
                    continue;
                }
                // Dividing by outA stores the colours unmultiplied by alpha; otherwise the smooth
                // edges would come out dark.
                auto mixc = [&](double sc, double fc) {
                    return (sc * sa + fc * fa * (1 - sa)) / outA;
                };
                row[i] = (std::uint32_t{Color::byte(outA * 255)} << 24) |
                         (std::uint32_t{Color::byte(mixc(want.stroke.r, f.r))} << 16) |
                         (std::uint32_t{Color::byte(mixc(want.stroke.g, f.g))} << 8) |
                         std::uint32_t{Color::byte(mixc(want.stroke.b, f.b))};
            }
        }
        cache_ = r.textureFromSurface(s);
        SDL_FreeSurface(s);
    }
    if (cache_) r.drawTexture(*cache_, nullptr, t, cachedRect_, alpha, blendMode);
}

std::shared_ptr<Rectangle> Rectangle::make(double left, double top, double w, double h) {
    auto o = std::make_shared<Rectangle>();
    o->w_ = w;
    o->h_ = h;
    o->x = left + w / 2;
    o->y = top + h / 2;
    return o;
}

// Outside, the overhangs on both axes form a right triangle; inside, the nearer side counts. For a
// 10 by 6 rectangle the point (8, 7) has overhangs 3 and 4, so 5; the point (4, 0) has -1 and -3,
// so -1.
double Rectangle::distance(double lx, double ly) const {
    double dx = std::abs(lx) - w_ / 2, dy = std::abs(ly) - h_ / 2;
    return std::hypot(std::max(dx, 0.0), std::max(dy, 0.0)) + std::min(std::max(dx, dy), 0.0);
}

// A flat rectangle that the screen shows square-on is filled directly: the commonest shape
// (veils, bars, backdrops) then costs no texture at all.
void Rectangle::draw(Renderer& r, const Affine& parentTransform, double parentAlpha) {
    if (!isVisible || removed_) return;
    const double a = parentAlpha * alpha;
    if (a <= 0) return;
    const Affine t = parentTransform * localTransform();
    // look() is virtual, so a rounded rectangle takes the direct fill only when its clamped radius
    // is 0.
    const bool plain = !gradient && (strokeWidth <= 0 || stroke.a <= 0) && look().radius == 0;
    // Without b and c the sides stay parallel to the axes, and mapRect gives the exact shape. A
    // turned rectangle, even by a quarter turn, goes through the texture.
    if (plain && std::abs(t.b) < 1e-9 && std::abs(t.c) < 1e-9) {
        r.fillRect(t.mapRect(localBounds()), fill, a, blendMode);
        return;
    }
    drawCached(r, t, a);
}

// Tells whether nothing behind the rectangle can show within the area. A wrong yes could lose
// visible content, so each doubtful case answers no. The conditions follow those of draw and must
// change together with them.
bool Rectangle::covers(const Affine& parentTransform, double parentAlpha,
                       const Rect& area) const {
    if (!isVisible || removed_ || mask || blendMode != BlendMode::Normal) return false;
    // Only a plain fill drawn opaque as an upright rectangle (as draw does it) hides it all.
    const bool plain = !gradient && (strokeWidth <= 0 || stroke.a <= 0) && look().radius == 0;
    if (!plain || Color::byte(fill.a * parentAlpha * alpha) < 255) return false;
    const Affine t = parentTransform * localTransform();
    if (std::abs(t.b) >= 1e-9 || std::abs(t.c) >= 1e-9) return false;
    const Rect d = t.mapRect(localBounds());
    // A pixel to spare on each side: the renderer cuts a rectangle to whole pixels.
    return d.x <= area.x - 1 && d.y <= area.y - 1 && d.right() >= area.right() + 1 &&
           d.bottom() >= area.bottom() + 1;
}

std::shared_ptr<RoundedRectangle> RoundedRectangle::make(double left, double top, double w,
                                                         double h, double radius) {
    auto o = std::make_shared<RoundedRectangle>();
    o->w_ = w;
    o->h_ = h;
    o->x = left + w / 2;
    o->y = top + h / 2;
    o->cornerRadius = radius;
    return o;
}

Shape::Look RoundedRectangle::look() const {
    Look l = Shape::look();
    // At most half the shorter side, the same limit as in distance, so the Look describes the
    // outline really drawn: a radius of 50 on a 40 by 20 shape counts as 10.
    l.radius = std::clamp(cornerRadius, 0.0, std::min(w_, h_) / 2);
    return l;
}

// Measures to a rectangle shrunk by the radius and then takes the radius off, which rounds the
// corners. With sides of 20 and radius 5, the corner (10, 10) is 7.07 from the inner one and so
// lies 2.07 outside.
double RoundedRectangle::distance(double lx, double ly) const {
    const double rad = std::clamp(cornerRadius, 0.0, std::min(w_, h_) / 2);
    double dx = std::abs(lx) - (w_ / 2 - rad), dy = std::abs(ly) - (h_ / 2 - rad);
    return std::hypot(std::max(dx, 0.0), std::max(dy, 0.0)) + std::min(std::max(dx, dy), 0.0) -
           rad;
}

std::shared_ptr<Circle> Circle::make(double cx, double cy, double radius) {
    auto o = std::make_shared<Circle>();
    o->r_ = radius;
    o->x = cx;
    o->y = cy;
    return o;
}

double Circle::distance(double lx, double ly) const { return std::hypot(lx, ly) - r_; }

std::shared_ptr<Line> Line::make(double x1, double y1, double x2, double y2) {
    auto o = std::make_shared<Line>();
    // The centre is remembered apart from x and y, so append still takes the original coordinates
    // after the line has moved. From (0, 0) to (10, 20) it is (5, 10), and the points become (-5,
    // -10) and (5, 10).
    o->origin_ = {(x1 + x2) / 2, (y1 + y2) / 2};
    o->x = o->origin_.x;
    o->y = o->origin_.y;
    o->points_ = {{x1 - o->origin_.x, y1 - o->origin_.y}, {x2 - o->origin_.x, y2 - o->origin_.y}};
    o->strokeWidth = 1;
    o->stroke = {255, 255, 255, 255};
    return o;
}

void Line::append(double px, double py) { points_.push_back({px - origin_.x, py - origin_.y}); }

// Bounds of the points alone: the stroke's width is not included, and appended points may leave
// the box off centre.
Rect Line::localBounds() const {
    if (points_.empty()) return {};
    double l = points_[0].x, t = points_[0].y, r = l, b = t;
    for (const auto& p : points_) {
        l = std::min(l, p.x);
        t = std::min(t, p.y);
        r = std::max(r, p.x);
        b = std::max(b, p.y);
    }
    return {l, t, r - l, b - t};
}

void Line::draw(Renderer& r, const Affine& parentTransform, double parentAlpha) {
    if (!isVisible || removed_ || points_.size() < 2 || strokeWidth <= 0) return;
    const double a = parentAlpha * alpha;
    if (a <= 0 || stroke.a <= 0) return;
    const Affine t = parentTransform * localTransform();
    const double hw = strokeWidth / 2;
    std::vector<SDL_Vertex> v;
    for (std::size_t i = 0; i + 1 < points_.size(); ++i) {
        const Point& p = points_[i];
        const Point& q = points_[i + 1];
        double dx = q.x - p.x, dy = q.y - p.y, len = std::hypot(dx, dy);
        // Two equal points have no direction, and the normal below would divide by zero.
        if (len <= 0) continue;
        // The normal is half the stroke wide and pushes both ends to either side: a level segment
        // with stroke 4 gets corners 2 above and 2 below. Applying the transform afterwards scales
        // the width along with the line.
        double nx = -dy / len * hw, ny = dx / len * hw;
        SDL_Vertex a0 = vertex(t.apply(p.x + nx, p.y + ny), stroke, a);
        SDL_Vertex a1 = vertex(t.apply(p.x - nx, p.y - ny), stroke, a);
        SDL_Vertex b0 = vertex(t.apply(q.x + nx, q.y + ny), stroke, a);
        SDL_Vertex b1 = vertex(t.apply(q.x - nx, q.y - ny), stroke, a);
        v.insert(v.end(), {a0, b0, b1, a0, b1, a1});
    }
    // Round joints between segments of thick lines, so corners have no notches.
    const double ppp = devicePixelsPerPoint(t);
    if (hw * ppp > 1.5) {
        const int steps = std::max(8, 4 * arcSteps(hw * ppp, 0.25));
        // Inner points only, so both ends of the line stay flat and a line of two points gets no
        // joint. A half width of 10 pixels makes 24 triangles per joint.
        for (std::size_t i = 1; i + 1 < points_.size(); ++i) {
            const Point& c = points_[i];
            SDL_Vertex cv = vertex(t.apply(c), stroke, a);
            for (int k = 0; k < steps; ++k) {
                double a0 = 2 * M_PI * k / steps, a1 = 2 * M_PI * (k + 1) / steps;
                v.push_back(cv);
                auto rim = [&](double ang) {
                    return vertex(t.apply(c.x + hw * std::cos(ang), c.y + hw * std::sin(ang)),
                                  stroke, a);
                };
                v.push_back(rim(a0));
                v.push_back(rim(a1));
            }
        }
    }
    r.drawTriangles(v, nullptr, blendMode);
}

}  // namespace iq::platform
