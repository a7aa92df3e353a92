// The visible screen in content points: where its edges and centre stand, worked out once
// from the content size, the content centre and the screen origin the platform reports.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace iq {

struct ScreenMetrics {
    double centerX = 0, centerY = 0;
    double screenX = 0, screenY = 0;
    double screenWidth = 0, screenHeight = 0;
    double screenLeft = 0, screenRight = 0, screenTop = 0, screenBottom = 0;
    // The visible screen's size (not the content area's).
    double contentWidth = 0, contentHeight = 0;

    static ScreenMetrics compute(double contentWidth, double contentHeight, double centerX,
                                 double centerY, double originX, double originY);
    // What game code reads on a Kindle: its bottom 10 points are not usable, and the centre
    // moves up by half of that.
    ScreenMetrics withoutKindleBar() const;
    // Name and value of each metric, in the order they are published.
    std::vector<std::pair<std::string, double>> entries() const;

    static constexpr double KINDLE_BAR = 10;
};

}  // namespace iq
