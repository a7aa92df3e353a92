// The size a game window opens at: the largest of 2x, 1.5x and 1x the content area that fits
// the desktop's usable area (1x when none does, the window stays resizable).
#pragma once

namespace iq::platform {

struct WindowSize {
    int width = 0, height = 0;
};

WindowSize fittingWindowSize(int usableWidth, int usableHeight, int contentWidth = 320,
                             int contentHeight = 480);

// The usable area of the display the window opens on (without panels and docks); asks the
// video subsystem, which must be running. Zero sizes when it cannot tell.
WindowSize usableDesktopArea();

}  // namespace iq::platform
