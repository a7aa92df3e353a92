// The pieces of the HUD bar: the menu bar, the pause button, the heart, the block marker that
// rides on the round timer, the progress bar and the lives number.
#pragma once

#include <memory>
#include <string_view>

#include "framework/display/TextObject.hpp"
#include "framework/u.hpp"
#include "platform/Group.hpp"

namespace iq {

// The lives number: a black copy under a white one.
class LivesText : public platform::Group {
public:
    TextObjectPtr shadow, white;
    void setText(const std::string& t) {
        if (shadow) shadow->setText(t);
        if (white) white->setText(t);
    }
};

// The bar: the grey bar with the red one above it (hidden).
class ProgressBarPiece : public platform::Group {
public:
    platform::DisplayPtr redBar;
};

class HudView {
public:
    static constexpr double BAR_HEIGHT = 32;
    static constexpr double HIGHLIGHT_WIDTH = 360;
    static constexpr double BUTTON_WIDTH = 22;
    static constexpr double MARKER_WIDTH = 15;
    static constexpr double PROGRESS_WIDTH = 213;
    static constexpr double LIVES_SIZE = 18;

    // "menuBar", "pauseButton", "heart", "block", "progressBar" or "lives"; null for any
    // other kind.
    static platform::DisplayPtr make(App& app, std::string_view kind);
};

}  // namespace iq
