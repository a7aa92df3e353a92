// How the fixed content area fits a screen: one uniform scale, centred, the rest of the
// screen still drawn (so the visible screen can reach past the content area on two sides).
#pragma once

#include <algorithm>

#include "platform/Geometry.hpp"

namespace iq::platform {

inline constexpr double CONTENT_WIDTH = 320;
inline constexpr double CONTENT_HEIGHT = 480;

struct Letterbox {
    double pixelsPerPoint = 1;    // device pixels per content point
    double offsetX = 0, offsetY = 0;  // device position of the content area's top left corner

    static Letterbox fit(double pixelWidth, double pixelHeight) {
        Letterbox l;
        if (pixelWidth <= 0 || pixelHeight <= 0) return l;
        l.pixelsPerPoint = std::min(pixelWidth / CONTENT_WIDTH, pixelHeight / CONTENT_HEIGHT);
        l.offsetX = (pixelWidth - CONTENT_WIDTH * l.pixelsPerPoint) / 2;
        l.offsetY = (pixelHeight - CONTENT_HEIGHT * l.pixelsPerPoint) / 2;
        return l;
    }
    // Content points per device pixel: 1 at 320x480, 0.5 at 640x960.
    double contentScale() const { return 1 / pixelsPerPoint; }
    // The visible screen's top left corner in content points (zero or negative).
    double screenOriginX() const { return -offsetX / pixelsPerPoint; }
    double screenOriginY() const { return -offsetY / pixelsPerPoint; }
    Point toContent(double px, double py) const {
        return {(px - offsetX) / pixelsPerPoint, (py - offsetY) / pixelsPerPoint};
    }
    Point toDevice(double cx, double cy) const {
        return {cx * pixelsPerPoint + offsetX, cy * pixelsPerPoint + offsetY};
    }
    Affine contentToDevice() const {
        return Affine::translate(offsetX, offsetY) * Affine::scale(pixelsPerPoint, pixelsPerPoint);
    }
};

}  // namespace iq::platform
