// Measuring and placing the parts of the block and particle pictures: content sizes, even
// scaling to a width, and top-left placement of parts whose reference point is elsewhere.
#pragma once

#include <string_view>

#include "platform/DisplayObject.hpp"

namespace iq::picture {

// Size in the parent's coordinates (own size times own scale).
inline double contentWidth(const platform::DisplayObject& o) {
    return o.width() * o.xScale;
}
inline double contentHeight(const platform::DisplayObject& o) {
    return o.height() * o.yScale;
}

// Scales evenly so that the content width becomes w; an object with no width is left alone.
inline void fitWidth(platform::DisplayObject& o, double w) {
    const double own = o.width();
    if (own <= 0) return;
    o.xScale = o.yScale = w / own;
}

inline void scaleBy(platform::DisplayObject& o, double f) {
    o.xScale *= f;
    o.yScale *= f;
}

// Moves the object so that the top-left corner of its bounds lands on (a, b) of the parent.
inline void placeTopLeft(platform::DisplayObject& o, double a, double b) {
    const platform::Rect r = o.localBounds();
    o.x = a + (o.xReference - r.x) * o.xScale;
    o.y = b + (o.yReference - r.y) * o.yScale;
}

// Case-blind equality of short ASCII names.
inline bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace iq::picture
