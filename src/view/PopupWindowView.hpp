// The look of a popup window: a veil over the screen and either a black frame round the web
// area with a close button at its corner ("web"), or a small panel with a message and a
// button that leads to the social page ("facebook", "twitter").
#pragma once

#include <memory>
#include <string>

#include "framework/u.hpp"
#include "platform/Geometry.hpp"
#include "platform/Group.hpp"
#include "platform/Image.hpp"

namespace iq {

class PopupWindowView : public platform::Group {
public:
    static constexpr double VEIL_ALPHA = 150;  // of 255, in the veil's fill
    static constexpr double WEB_MARGIN = 60;
    static constexpr double FRAME = 5;
    static constexpr double PANEL_W = 240, PANEL_H = 140;
    static constexpr double BUTTON_W = 175, BUTTON_H = 34;

    // Throws AppError for a kind other than "web", "facebook" and "twitter".
    static std::shared_ptr<PopupWindowView> make(App& app, const std::string& kind);
    // Where the web page shows: screenWidth - 60 by screenHeight - 60, 30 in from the left
    // and 0.55 of the free height (33) below the top.
    static platform::Rect webArea(App& app);
    // The web area's word for a page that cannot be shown (the game is offline): in the
    // player's language, white on the frame, in front of the close button's corner.
    void showOffline(App& app);

    const std::string& kind() const { return kind_; }
    platform::DisplayPtr black;  // the veil
    std::shared_ptr<platform::Image> closeButton;
    platform::GroupPtr button;  // facebook and twitter: the button group
    std::shared_ptr<platform::Image> buttonUp, buttonDown;
    platform::DisplayPtr frame, panel, message, label;  // message: also a web window's note

private:
    std::string kind_;
};

}  // namespace iq
