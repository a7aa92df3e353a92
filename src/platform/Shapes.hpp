// Vector shapes: rectangles, rounded rectangles, circles and lines, painted with a fill
// (flat or a linear gradient) and an optional stroke centred on the outline.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/DisplayObject.hpp"
#include "platform/Paint.hpp"
#include "platform/Renderer.hpp"

struct SDL_Vertex;

namespace iq::platform {

class Shape : public DisplayObject {
public:
    Color fill{255, 255, 255, 255};
    std::optional<Gradient> gradient;  // painted instead of fill when set
    Color stroke{0, 0, 0, 255};
    double strokeWidth = 0;

    void setFillColor(const Color& c) {
        fill = c;
        gradient.reset();
    }
    void setFillGradient(const Gradient& g) { gradient = g; }
    void setStrokeColor(const Color& c) { stroke = c; }

    double get(Prop p) const override;
    void set(Prop p, double v) override;
    void draw(Renderer& r, const Affine& parentTransform, double parentAlpha) override;

    // Signed distance from a point of the own coordinates to the outline, in points:
    // negative inside. Filled shapes are drawn from it, with smooth edges.
    virtual double distance(double lx, double ly) const = 0;

protected:
    // Filled shapes are painted once into a texture at the screen's pixel density and drawn
    // from it until their geometry or paint changes.
    struct Look {
        double w = 0, h = 0, radius = 0, pixelsPerPoint = 0, strokeWidth = 0;
        Color fill, stroke;
        std::optional<Gradient> gradient;
        bool operator==(const Look&) const = default;
    };
    virtual Look look() const;
    void drawCached(Renderer& r, const Affine& t, double alpha);
    TexturePtr cache_;
    Look cached_;
    Rect cachedRect_;  // the part of the own coordinates the texture covers
};

class Rectangle : public Shape {
public:
    // From the left, top, width and height; x and y become the centre.
    static std::shared_ptr<Rectangle> make(double left, double top, double w, double h);
    Rect localBounds() const override { return {-w_ / 2, -h_ / 2, w_, h_}; }
    void setWidth(double w) override { w_ = w; }
    void setHeight(double h) override { h_ = h; }
    double distance(double lx, double ly) const override;
    void draw(Renderer& r, const Affine& parentTransform, double parentAlpha) override;
    bool covers(const Affine& parentTransform, double parentAlpha, const Rect& area) const override;

protected:
    double w_ = 0, h_ = 0;
};

class RoundedRectangle : public Rectangle {
public:
    static std::shared_ptr<RoundedRectangle> make(double left, double top, double w, double h,
                                                  double radius);
    double cornerRadius = 0;
    double distance(double lx, double ly) const override;

protected:
    Look look() const override;
};

class Circle : public Shape {
public:
    static std::shared_ptr<Circle> make(double cx, double cy, double radius);
    double radius() const { return r_; }
    void setRadius(double r) { r_ = r; }
    Rect localBounds() const override { return {-r_, -r_, 2 * r_, 2 * r_}; }
    void setWidth(double w) override { r_ = w / 2; }
    void setHeight(double h) override { r_ = h / 2; }
    double distance(double lx, double ly) const override;

protected:
    double r_ = 0;
};

// A polyline: its colour is the stroke colour and its width the stroke width. Points are
// kept relative to the centre of the first segment, which is where x and y put it.
class Line : public Shape {
public:
    static std::shared_ptr<Line> make(double x1, double y1, double x2, double y2);
    // Adds a segment to (px, py), given in the same coordinates as the first two points.
    void append(double px, double py);
    void setColor(const Color& c) { stroke = c; }
    const std::vector<Point>& points() const { return points_; }
    Rect localBounds() const override;
    double distance(double, double) const override { return 0; }
    void draw(Renderer& r, const Affine& parentTransform, double parentAlpha) override;

private:
    std::vector<Point> points_;
    Point origin_;
};

}  // namespace iq::platform
