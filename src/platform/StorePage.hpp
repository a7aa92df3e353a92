// The store's page of the game, opened when a player agrees to rate it. There is no app
// store on this platform: the local stand-in opens the page named in the settings in the
// system browser (through Native::openURL, outside the game) and, with no page set, says so
// in a panel. Every page it was asked for is kept, in order.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace iq::platform {

class StorePage {
public:
    virtual ~StorePage() = default;
    // Opens the rating page at the address; false when it could not be shown.
    virtual bool openRatingPage(const std::string& url) = 0;
    // The addresses asked for so far (an empty one included).
    virtual const std::vector<std::string>& requests() const = 0;
};

class LocalStorePage : public StorePage {
public:
    using Opener = std::function<bool(const std::string& url)>;
    using Panel = std::function<void(const std::string& title, std::vector<std::string> lines)>;
    static constexpr const char* NO_PAGE_TITLE = "Store";
    static constexpr const char* NO_PAGE_LINE = "No store page is set (store in settings.json).";

    LocalStorePage(Opener open, Panel panel) : open_(std::move(open)), panel_(std::move(panel)) {}
    bool openRatingPage(const std::string& url) override;
    const std::vector<std::string>& requests() const override { return requests_; }

private:
    Opener open_;
    Panel panel_;
    std::vector<std::string> requests_;
};

}  // namespace iq::platform
