/*
 * Notes the request first, then tries the opener; an empty address, no opener or a failed opening
 * leads to the panel.
 */
#include "platform/StorePage.hpp"

namespace iq::platform {

bool LocalStorePage::openRatingPage(const std::string& url) {
    requests_.push_back(url);
    if (!url.empty() && open_ && open_(url)) return true;
    const Wording plain;
    const Wording& w = wording_ ? *wording_ : plain;
    if (panel_) panel_(w.say(NO_PAGE_TITLE), {w.say(NO_PAGE_LINE)});
    return false;
}

}  // namespace iq::platform
