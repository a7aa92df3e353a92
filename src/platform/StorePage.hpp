// The store's page of the game, opened when a player agrees to rate it. There is no app
// store on this platform: the local stand-in opens the page named in the settings in the
// system browser (through Native::openURL, outside the game) and, with no page set, says in
// a panel, in the player's language, that the page is not available offline. Every page it
// was asked for is kept, in order.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Wording.hpp"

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
    // The keys of the panel's title and line in the language table.
    static constexpr const char* NO_PAGE_TITLE = "Store";
    static constexpr const char* NO_PAGE_LINE = "Page not available offline";

    LocalStorePage(Opener open, Panel panel, std::shared_ptr<const Wording> wording = nullptr)
        : open_(std::move(open)), panel_(std::move(panel)), wording_(std::move(wording)) {}
    bool openRatingPage(const std::string& url) override;
    const std::vector<std::string>& requests() const override { return requests_; }

private:
    Opener open_;
    Panel panel_;
    std::shared_ptr<const Wording> wording_;
    std::vector<std::string> requests_;
};

}  // namespace iq::platform
