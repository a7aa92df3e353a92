/*
 * Derives the visible screen's edges and size from the content size and the screen origin, and can
 * then take a strip off the bottom. The centre is passed through as given, not worked out from the
 * edges.
 */
#include "framework/display/ScreenMetrics.hpp"

namespace iq {

ScreenMetrics ScreenMetrics::compute(double contentWidth, double contentHeight, double centerX,
                                     double centerY, double originX, double originY) {
    ScreenMetrics m;
    m.centerX = centerX;
    m.centerY = centerY;
    m.screenX = originX;
    m.screenY = originY;
    // The origin's margin is taken to be the same on both sides: content width 320 with originX
    // -20 gives 360, from -20 to 340.
    m.screenWidth = contentWidth - 2 * originX;
    m.screenHeight = contentHeight - 2 * originY;
    m.screenLeft = m.screenX;
    m.screenRight = m.screenX + m.screenWidth;
    m.screenTop = m.screenY;
    m.screenBottom = m.screenY + m.screenHeight;
    m.contentWidth = m.screenWidth;
    m.contentHeight = m.screenHeight;
    return m;
}

ScreenMetrics ScreenMetrics::withoutKindleBar() const {
    ScreenMetrics m = *this;
    // With centerY 240 and height 480 the copy has 235 and 470, while the top stays. A second call
    // on the result would subtract again.
    m.centerY -= KINDLE_BAR / 2;
    m.screenHeight -= KINDLE_BAR;
    m.screenBottom -= KINDLE_BAR;
    m.contentHeight -= KINDLE_BAR;
    return m;
}

std::vector<std::pair<std::string, double>> ScreenMetrics::entries() const {
    return {{"centerX", centerX},           {"centerY", centerY},
            {"screenX", screenX},           {"screenY", screenY},
            {"screenWidth", screenWidth},   {"screenHeight", screenHeight},
            {"screenLeft", screenLeft},     {"screenRight", screenRight},
            {"screenTop", screenTop},       {"screenBottom", screenBottom},
            {"contentWidth", contentWidth}, {"contentHeight", contentHeight}};
}

}  // namespace iq
