// The more-games panel: on each visit it downloads the maker's feed of other games, then its
// banners and icons, and shows the banners turning over a scrollable list of rows, each with
// an icon, a title, a tag line and a "BUY" button that opens the game's page in the browser.
// Until every picture has arrived it says "Loading..."; a feed or picture that fails or
// times out ends the wait with a line saying the list is unavailable.
//
// Nothing the feed says names a file: the feed lands as "index.xml" in the download cache,
// and each banner and icon under a hash of its address there. Addresses from the feed open
// only when they are http or https, of sane length and free of blanks and control bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/Scope.hpp"
#include "framework/u.hpp"
#include "platform/Group.hpp"
#include "platform/Http.hpp"
#include "platform/Image.hpp"
#include "platform/Shapes.hpp"
#include "platform/Timers.hpp"
#include "platform/Tweens.hpp"

namespace iq {

// The feed as the panel uses it.
struct MoreGamesFeed {
    struct Banner {
        std::string img;   // picture address
        std::string link;  // `url`, or `link` when there is no `url`
    };
    struct Game {
        std::string icon, title, tag, url;
    };
    std::vector<Banner> banners;
    std::vector<Game> games;

    // The largest feed read, and the most banners and games taken from one.
    static constexpr std::uint64_t MAX_BYTES = 256 * 1024;
    static constexpr std::size_t MAX_BANNERS = 10;
    static constexpr std::size_t MAX_GAMES = 100;
    // The longest title or tag line read (the list cuts them further to end before BUY).
    static constexpr std::size_t MAX_TEXT_BYTES = 200;

    // Reads a feed: the document element's `banner` children in order (`img`, and `url` or
    // `link`), and the game elements inside its last `games` child (`icon`, `title`, `tag`,
    // `url`); a field is the first text inside its element, trimmed; a title and a tag line
    // are made one line (runs of blanks and control characters become one space) of at
    // most MAX_TEXT_BYTES, cut between characters. No document type and
    // no entities beyond the predefined ones are read. Nothing for text that is not
    // well-formed XML, has no document element, or is larger than MAX_BYTES.
    static std::optional<MoreGamesFeed> parse(const std::string& text);
};

class MoreGamesMenu : public std::enable_shared_from_this<MoreGamesMenu> {
public:
    enum class Phase { Loading, Shown, Unavailable, Killed, Removed };

    static constexpr const char* FEED_FILE = "index.xml";
    static constexpr const char* FEED_PATH = "/more-games-menu/";
    static constexpr double ROW_PITCH = 60;
    static constexpr double SEPARATOR_AT = 52;
    static constexpr double ICON_WIDTH = 45;
    static constexpr double TEXT_X = 60;
    static constexpr double TEXT_GAP = 6;  // between a row's texts and its BUY button
    static constexpr double WIDE_LIST = 200;  // wider lists show tag lines
    static constexpr std::size_t NARROW_WRAP = 14;
    static constexpr double BUY_WIDTH = 40, BUY_HEIGHT = 30;
    static constexpr const char* BUY_COLOUR = "49A5EC";
    static constexpr double TURN_EVERY_MS = 3000;
    static constexpr double FADE_MS = 500;
    static constexpr double SNAP_MS = 250;
    static constexpr const char* MASK_FILE = "png_moreGamesMask.png";
    static constexpr double MASK_STRETCH_X = 2.5;
    static constexpr double MASK_ROWS = 120;  // the window picture's height
    static constexpr std::size_t MAX_URL_BYTES = 2048;
    // Pictures larger than this on either side, or of more pixels, are refused before they
    // are decoded (every frame of a GIF counts).
    static constexpr int MAX_PICTURE_SIDE = 4096;
    static constexpr std::uint64_t MAX_PICTURE_PIXELS = 2048 * 2048;
    // What one feed's pictures may take: decoded (four bytes a pixel), and as files.
    static constexpr std::uint64_t MAX_FEED_DECODED_BYTES = 64ull * 1024 * 1024;
    static constexpr std::uint64_t MAX_PICTURE_FILE_BYTES = 2ull * 1024 * 1024;
    static constexpr std::uint64_t MAX_FEED_FILE_BYTES = 16ull * 1024 * 1024;

    explicit MoreGamesMenu(App& app) : app_(app) {}
    ~MoreGamesMenu();

    // Makes the panel (its anchor is its top centre; the host places it) showing the loading
    // text, and starts the feed download.
    static std::shared_ptr<MoreGamesMenu> init(App& app, double width, double listHeight);

    const platform::GroupPtr& panel() const { return panel_; }
    // The banner rotation timer; an inactive handle while there is none.
    platform::TimerHandle getTimer() const { return timer_; }
    // Hides the panel at once, stops whatever is still downloading (no completion of it ever
    // runs), removes the panel and the touch catcher, lets go of every picture of the feed
    // and cuts the download cache back to its bound.
    void kill();

    // The feed address for a site and platform name: site + "/more-games-menu/?platform=...".
    static std::string feedUrl(App& app);
    // Whether an address from the feed may be opened in the browser.
    static bool isOpenableUrl(const std::string& url);
    // The cache name of a downloaded picture: a hash of its address, never a name the feed
    // chose.
    static std::string pictureCacheName(const std::string& url);

    // --- what the panel shows, for tests and the host -------------------------------------
    Phase phase() const { return phase_; }
    const std::optional<MoreGamesFeed>& feed() const { return feed_; }
    const platform::DisplayPtr& loadingText() const { return loading_; }
    const platform::DisplayPtr& message() const { return message_; }
    const platform::GroupPtr& bannerGroup() const { return banners_; }
    const platform::GroupPtr& rows() const { return rows_; }
    const platform::GroupPtr& container() const { return container_; }
    const platform::DisplayPtr& touchCatcher() const { return catcher_; }
    // The BUY buttons by row.
    const std::vector<platform::DisplayPtr>& buyButtons() const { return buy_; }
    // The banner in view and the link a tap on the banner opens.
    platform::DisplayPtr currentBanner() const;
    const std::string& bannerLink() const { return bannerLink_; }
    std::size_t pendingIcons() const { return pendingIcons_; }
    // What the feed's pictures took so far: decoded (four bytes a pixel), and as files.
    std::uint64_t decodedBytes() const { return decodedBytes_; }
    std::uint64_t fileBytes() const { return fileBytes_; }
    std::size_t pendingBanners() const { return pendingBanners_; }
    double listWidth() const { return width_; }
    double listHeight() const { return height_; }
    double contentHeight() const { return content_; }

private:
    struct Arrived {
        std::shared_ptr<platform::Image> picture;
        std::string link;
    };
    void start();
    void onFeed(bool error, const std::filesystem::path& path);
    void build(MoreGamesFeed feed);
    void loadPicture(const std::string& url, std::function<void(std::shared_ptr<platform::Image>)> done);
    std::shared_ptr<platform::Image> decodePicture(const std::filesystem::path& path, std::string& why);
    // Counts a downloaded picture's file; over the feed's bound it is removed and false.
    bool withinFileBudget(const std::filesystem::path& path);
    void onBanner(std::size_t index, std::shared_ptr<platform::Image> picture);
    void buildList();
    void onIcon(std::size_t row, std::shared_ptr<platform::Image> picture);
    void showList();
    void turn();
    void fail(const std::string& why);
    void open(const std::string& url);
    bool onDrag(const platform::TouchEvent& e);
    void cancelDownloads();
    void remove();

    App& app_;
    double width_ = 0, height_ = 0;
    Phase phase_ = Phase::Loading;
    std::optional<MoreGamesFeed> feed_;
    platform::GroupPtr panel_, banners_, rows_, container_;
    platform::DisplayPtr loading_, message_, catcher_;
    std::vector<Arrived> arrived_;  // banners in the order they came
    std::vector<platform::DisplayPtr> buy_;
    std::vector<platform::GroupPtr> rowGroups_;
    std::vector<platform::Http::RequestId> requests_;
    std::size_t pendingIcons_ = 0, pendingBanners_ = 0;
    std::uint64_t decodedBytes_ = 0, fileBytes_ = 0;
    std::size_t counter_ = 0;
    std::string bannerLink_;
    platform::TimerHandle timer_;
    Scope scope_;  // tweens and listeners
    // Scrolling.
    bool dragging_ = false;
    double rowsAtDrag_ = 0, touchAtDrag_ = 0, content_ = 0;
    std::optional<double> snapTo_;
};

using MoreGamesMenuPtr = std::shared_ptr<MoreGamesMenu>;

}  // namespace iq
