/*
 * Chooses the opening window size by trying scaled content sizes against the desktop's room.
 */
#include "platform/WindowSize.hpp"

#include <SDL.h>

#include <cmath>
#include <initializer_list>

namespace iq::platform {

WindowSize fittingWindowSize(int usableWidth, int usableHeight, int contentWidth,
                             int contentHeight) {
    // Largest first: for 320x480 content in 1366x728, 640x960 is too tall and 480x720 fits.
    for (double scale : {2.0, 1.5}) {
        const int w = static_cast<int>(std::lround(contentWidth * scale));
        const int h = static_cast<int>(std::lround(contentHeight * scale));
        if (w <= usableWidth && h <= usableHeight) return {w, h};
    }
    return {contentWidth, contentHeight};
}

WindowSize usableDesktopArea() {
    SDL_Rect r{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &r) != 0) return {};
    // The title bar and frame take some of the height too.
    constexpr int FRAME = 40;
    // Heights of 40 or less stay unreduced, so the subtraction never reaches zero.
    return {r.w, r.h > FRAME ? r.h - FRAME : r.h};
}

}  // namespace iq::platform
