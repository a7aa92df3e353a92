// Popup windows over whatever is showing: "web" shows a page in the platform's web popup
// inside a black frame (without an address, the game being offline, a note that says so); "facebook" and "twitter" show a small panel whose button opens the
// page in the system browser. Only the window's close button ends it.
#pragma once

#include <memory>
#include <string>

#include "framework/u.hpp"
#include "view/PopupWindowView.hpp"

namespace iq {

class PopupWindow {
public:
    static constexpr double CLOSE_FADE_MS = 200;

    // Builds, wires and shows the window of a kind on an address; for "web" the platform
    // web popup shows the address over the web area. Returns the window's picture (callers
    // need not keep it: the stage holds it until it closes).
    static std::shared_ptr<PopupWindowView> open(App& app, const std::string& kind,
                                                 const std::string& url);
};

}  // namespace iq
