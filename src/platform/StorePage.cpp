#include "platform/StorePage.hpp"

namespace iq::platform {

bool LocalStorePage::openRatingPage(const std::string& url) {
    requests_.push_back(url);
    if (!url.empty() && open_ && open_(url)) return true;
    if (panel_) panel_(NO_PAGE_TITLE, {NO_PAGE_LINE});
    return false;
}

}  // namespace iq::platform
