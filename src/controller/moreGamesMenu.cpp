/*
 * Downloads an XML feed of banners and games and shows it as a panel with turning banners above a
 * list that scrolls by dragging. The steps run in a chain: the feed, then the banners, then the
 * rows, then their icons, and showList() reveals the list when the last icon is in. The phase
 * guards that chain: late answers do nothing to the panel once it has left Loading, and one failed
 * step replaces the whole panel with a message. Callbacks hold weak pointers to the menu, while
 * scope_ and timer_ hold what must stop when it fails or goes.
 */
#include "controller/moreGamesMenu.hpp"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "framework/core/Comm.hpp"
#include "framework/core/Constants.hpp"
#include "framework/core/Platform.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/display/Transition.hpp"
#include "helpers/util/Url.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Files.hpp"
#include "platform/Input.hpp"
#include "platform/Mask.hpp"
#include "platform/Native.hpp"
#include "platform/PictureFile.hpp"
#include "platform/Settings.hpp"
#include "platform/Stage.hpp"
#include "view/PictureParts.hpp"
#include "view/menu/MenuText.hpp"

namespace iq {

namespace {

using platform::Prop;

std::string trimmed(std::string_view s) {
    // These four are the characters XML itself counts as white space.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return std::string(s);
}

// The first text inside the named child element.
std::string field(const pugi::xml_node& parent, const char* name) {
    // An absent element and an empty one both give an empty string, so callers that must tell them
    // apart ask for the child themselves, as parse() does for "url".
    const pugi::xml_node f = parent.child(name);
    if (!f) return {};
    for (const pugi::xml_node& n : f.children())
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata)
            return trimmed(n.value());
    return {};
}

// Only `s` is folded to lower case, and only for A to Z, so the prefix has to be given in lower
// case.
bool startsWithNoCase(const std::string& s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        if (c != prefix[i]) return false;
    }
    return true;
}

// The feed's pictures stay in the cache folder under this prefix.
constexpr const char* PICTURE_PREFIX = "more-";

// Where a cut at or before `at` keeps whole characters.
std::size_t characterStart(std::string_view s, std::size_t at) {
    // In UTF-8 the bytes after a character's first have the form 10xxxxxx, so the cut steps back
    // over them. In "aé", 3 bytes long, a cut at 2 falls inside the é and moves to 1.
    at = std::min(at, s.size());
    while (at > 0 && at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) --at;
    return at;
}

// One line of at most maxBytes: blanks and control characters in runs become one space.
std::string oneLine(std::string_view s, std::size_t maxBytes) {
    std::string out;
    bool blank = false;
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) {
            // A run of blanks is only remembered here and written as one space before the next
            // visible character. So blanks at either end vanish: "  a \n b " becomes "a b".
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += c;
        // Stops soon after the limit is passed, so a very long text is not copied whole. The cut
        // below brings the length back to the limit.
        if (out.size() > maxBytes) break;
    }
    if (out.size() > maxBytes) out.resize(characterStart(out, maxBytes));
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

constexpr const char* ELLIPSIS = "...";

// Cuts a one-line text, ending it with "...", until it is at most `room` wide; its anchor
// is set again for the new size, so it keeps its place.
void fitWidth(TextObject& t, double room, platform::Anchor anchor) {
    // Measured in the row's units, since localBounds() leaves out the text's own scale.
    const auto width = [&t] { return t.localBounds().w * std::abs(t.xScale); };  // in the row
    if (width() <= room) return;
    const std::string full = t.text();
    std::vector<std::size_t> starts;  // where each character starts, and the end
    for (std::size_t i = 0; i < full.size(); ++i)
        if ((static_cast<unsigned char>(full[i]) & 0xC0) != 0x80) starts.push_back(i);
    // The extra entry lets withCharacters(n) cut at starts[n] for every n from 0 up to the full
    // count.
    starts.push_back(full.size());
    if (starts.size() < 2) return;
    const auto withCharacters = [&](std::size_t n) {
        // Cuts at a character's start, then drops spaces so that the dots follow a word directly.
        std::string cut = full.substr(0, starts[n]);
        while (!cut.empty() && cut.back() == ' ') cut.pop_back();
        return cut + ELLIPSIS;
    };
    // The most characters that fit with the ellipsis, found by halving.
    std::size_t lo = 0, hi = starts.size() - 2;
    // hi starts one below the full count, because the whole text is already known to be too wide.
    // Ten characters give lo = 0 and hi = 9, and the first try is 5.
    while (lo < hi) {
        // Rounded up, or lo = 4 and hi = 5 would try 4 again and again without end.
        const std::size_t mid = (lo + hi + 1) / 2;
        t.setText(withCharacters(mid));
        if (width() <= room)
            lo = mid;
        else
            hi = mid - 1;
    }
    // The last width tried may have been one that did not fit, so the answer is set once more.
    // With lo = 0 only the dots remain.
    t.setText(withCharacters(lo));
    const double x = t.x, y = t.y;
    t.setReferencePoint(anchor);
    t.x = x;
    t.y = y;
}

// A title cut to the lines a narrow row shows, ending with "..." when it was cut.
std::string narrowTitle(const std::string& title, std::size_t wrap, std::size_t lines) {
    // A title that already fits comes back unchanged, without dots.
    if (Display::wrapParagraph(title, wrap).size() <= lines) return title;
    std::string cut = title;
    while (!cut.empty()) {
        // Takes off one whole character at a time, however many bytes it has. The title gets
        // shorter on each pass, so the loop ends even if no cut ever fits; then only the dots are
        // left.
        cut.resize(characterStart(cut, cut.size() - 1));
        while (!cut.empty() && cut.back() == ' ') cut.pop_back();
        if (Display::wrapParagraph(cut + ELLIPSIS, wrap).size() <= lines) break;
    }
    return cut + ELLIPSIS;
}

}  // namespace

// --- the feed -------------------------------------------------------------------------------

std::optional<MoreGamesFeed> MoreGamesFeed::parse(const std::string& text) {
    // Checked before parsing, so an oversized text costs no parse at all.
    if (text.size() > MAX_BYTES) return std::nullopt;
    pugi::xml_document doc;
    // The default parse reads no document type declaration and expands only the predefined
    // and numeric character references: nothing outside the text is ever fetched.
    const unsigned options = pugi::parse_default & ~pugi::parse_doctype;
    // Text that is not well formed gives no feed, unlike a sound document without entries, which
    // gives an empty one. onFeed() reports the two differently.
    if (!doc.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8)) return std::nullopt;
    const pugi::xml_node root = doc.document_element();
    if (!root) return std::nullopt;
    MoreGamesFeed feed;
    pugi::xml_node games;
    for (const pugi::xml_node& child : root.children()) {
        if (child.type() != pugi::node_element) continue;
        const std::string name = child.name();
        // Banners past the limit are passed over and reading goes on, so a "games" element after
        // them is still found.
        if (name == "banner" && feed.banners.size() < MAX_BANNERS) {
            Banner b;
            b.img = field(child, "img");
            // A "url" element wins over "link" even when it is empty, since its presence is what
            // is tested.
            b.link = child.child("url") ? field(child, "url") : field(child, "link");
            feed.banners.push_back(std::move(b));
        } else if (name == "games") {
            games = child;  // the last one counts
        }
    }
    if (games)
        for (const pugi::xml_node& g : games.children()) {
            if (g.type() != pugi::node_element) continue;
            // Only entries kept so far count towards the limit, so text and comments between the
            // elements use up none of it.
            if (feed.games.size() >= MAX_GAMES) break;
            // Title and tag are made one line because the rows measure and cut them as such. The
            // two addresses stay as trimmed text; the game's link is checked when it is tapped.
            feed.games.push_back({field(g, "icon"), oneLine(field(g, "title"), MAX_TEXT_BYTES),
                                  oneLine(field(g, "tag"), MAX_TEXT_BYTES), field(g, "url")});
        }
    return feed;
}

// --- addresses and names --------------------------------------------------------------------

std::string MoreGamesMenu::feedUrl(App& app) {
    const PlatformRecord& p = app.platform().record();
    const auto c = app.constants();
    std::string platform;
    // The first match wins: Apple systems come before the two store constants, and the platform's
    // own name is used only when none of these apply.
    if (p.ios || p.mac)
        platform = "ios";
    else if (c.get("NOOK").truthy())
        platform = "nook";
    else if (c.get("AMAZON").truthy())
        platform = "amazon";
    else
        platform = p.name.value_or("android");
    return url::build(app.engine().settings().site(), FEED_PATH, {{"platform", platform}});
}

bool MoreGamesMenu::isOpenableUrl(const std::string& url) {
    if (url.size() > MAX_URL_BYTES) return false;
    std::size_t rest = 0;
    if (startsWithNoCase(url, "https://"))
        rest = 8;
    else if (startsWithNoCase(url, "http://"))
        rest = 7;
    else
        return false;
    // `rest` is the index of the first character after the scheme, where the host must begin.
    if (url.size() == rest || url[rest] == '/') return false;  // no host
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

// The same address gives the same name each time, and nothing of the address itself gets into the
// file name, whatever characters it holds.
std::string MoreGamesMenu::pictureCacheName(const std::string& url) {
    // FNV-1a, 64 bits: two addresses sharing a name is as likely as a collision of it.
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : url) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char buf[40];
    // Prefix, 16 hex digits and ".img" make 25 characters, so the buffer has room to spare.
    std::snprintf(buf, sizeof buf, "%s%016llx.img", PICTURE_PREFIX,
                  static_cast<unsigned long long>(h));
    return buf;
}

// --- the panel ------------------------------------------------------------------------------

MoreGamesMenu::~MoreGamesMenu() {
    // Callbacks would find their weak pointer empty anyway; this stops the work behind them. The
    // display objects are taken down by remove(), not here.
    cancelDownloads();
    timer_.cancel();
}

// Creation takes two steps because start() needs weak_from_this(), which works only once a shared
// pointer owns the menu. The width is set before it as well, since start() places things by it.
std::shared_ptr<MoreGamesMenu> MoreGamesMenu::init(App& app, double width, double listHeight) {
    auto menu = std::make_shared<MoreGamesMenu>(app);
    menu->width_ = width;
    menu->height_ = std::max(0.0, listHeight);
    menu->start();
    return menu;
}

void MoreGamesMenu::start() {
    Display& d = Display::of(app_);
    panel_ = d.newGroup();
    // The panel's own coordinates run from 0 to the list width; it is placed by its top
    // centre.
    panel_->xReference = width_ / 2;
    panel_->yReference = 0;
    auto loading = d.newText(nullptr, translate(app_, "Loading") + "...", width_ / 2, 60,
                             storeFont(app_, "handFont"), 36, "c");
    // The game's navy ink: the list's panel is white.
    loading->setTextColor(0, 38, 76);
    loading_ = loading;
    panel_->insert(loading_);

    std::weak_ptr<MoreGamesMenu> weak = weak_from_this();
    const std::string address = feedUrl(app_);
    const auto id = app_.engine().http().download(
        address, FEED_FILE, [weak](bool error, const std::filesystem::path& path) {
            if (auto self = weak.lock()) self->onFeed(error, path);
        });
    // The id is kept so that cancelDownloads() can stop the request.
    requests_.push_back(id);
}

void MoreGamesMenu::onFeed(bool error, const std::filesystem::path& path) {
    // An answer that comes after a failure or a kill is dropped here.
    if (phase_ != Phase::Loading) return;
    if (error) return fail("the feed could not be downloaded");
    // The read is given the same byte limit that parse() checks.
    const platform::ReadResult r = platform::Files::read(path, MoreGamesFeed::MAX_BYTES, true);
    if (!r.ok()) return fail("the feed could not be read");
    auto feed = MoreGamesFeed::parse(r.text);
    if (!feed) return fail("the feed is no feed");
    // Either list alone is enough to go on; only when both are empty is there nothing to show.
    if (feed->banners.empty() && feed->games.empty()) return fail("the feed lists nothing");
    build(std::move(*feed));
}

void MoreGamesMenu::build(MoreGamesFeed feed) {
    feed_ = std::move(feed);
    Display& d = Display::of(app_);
    // Both counts are set in full before the first request starts, so no early answer can bring
    // them to zero too soon.
    pendingIcons_ = feed_->games.size();
    pendingBanners_ = feed_->banners.size();
    rows_ = d.newGroup();
    container_ = d.newGroup({rows_});
    container_->alpha = 0;
    panel_->insert(container_);
    // Kept out of the panel until buildList(), which is why fail() and remove() take it down by
    // itself.
    banners_ = d.newGroup();
    banners_->isVisible = false;
    arrived_.clear();
    // With no banners, no onBanner() call would ever lead on to the list.
    if (feed_->banners.empty()) return buildList();
    std::weak_ptr<MoreGamesMenu> weak = weak_from_this();
    for (std::size_t i = 0; i < feed_->banners.size(); ++i)
        loadPicture(feed_->banners[i].img, [weak, i](std::shared_ptr<platform::Image> picture) {
            if (auto self = weak.lock()) self->onBanner(i, std::move(picture));
        });
}

void MoreGamesMenu::loadPicture(const std::string& address,
                                std::function<void(std::shared_ptr<platform::Image>)> done) {
    std::weak_ptr<MoreGamesMenu> weak = weak_from_this();
    // Stored under a name made from the address, with a size limit handed to the download itself;
    // the limit on the whole feed is kept by withinFileBudget().
    const auto id = app_.engine().http().loadRemoteImage(
        address, pictureCacheName(address),
        [weak, done = std::move(done)](bool error, const std::filesystem::path& path) {
            auto self = weak.lock();
            if (!self) return;
            // Every file that lands counts, also one that comes in after the list gave up.
            if (!error && !self->withinFileBudget(path)) {
                if (self->phase_ == Phase::Loading) self->fail("the feed's pictures are too large");
                return;
            }
            if (self->phase_ != Phase::Loading) return;
            // The general reason; decodePicture() replaces it only when a size limit is what
            // stopped the picture.
            std::string why = "a picture of the feed could not be loaded";
            auto picture = error ? nullptr : self->decodePicture(path, why);
            if (!picture) return self->fail(why);
            done(std::move(picture));
        },
        static_cast<std::int64_t>(MAX_PICTURE_FILE_BYTES));
    requests_.push_back(id);
}

bool MoreGamesMenu::withinFileBudget(const std::filesystem::path& path) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // A file whose size cannot be read adds nothing. The sum is never lowered here, so once it is
    // over the limit each later file that adds to it is removed too.
    fileBytes_ += ec ? 0 : size;
    if (fileBytes_ <= MAX_FEED_FILE_BYTES) return true;
    std::filesystem::remove(path, ec);  // one of this feed's own downloads
    return false;
}

// The picture is read once and checked at the size that will be decoded, against what one
// picture and the whole feed may take, before its decoder sees it.
std::shared_ptr<platform::Image> MoreGamesMenu::decodePicture(const std::filesystem::path& path,
                                                              std::string& why) {
    const platform::ReadResult file = platform::Files::read(path, MAX_PICTURE_FILE_BYTES, true);
    if (!file.ok()) return nullptr;
    const auto info = platform::PictureFile::inspect(file.text);
    if (!info) return nullptr;
    // Both limits are needed: a long thin strip can have few pixels and still too long a side.
    if (info->largestSide > MAX_PICTURE_SIDE || info->largestPixels > MAX_PICTURE_PIXELS) {
        why = "a picture of the feed is too large";
        return nullptr;
    }
    // Reckoned at 4 bytes a pixel: a picture of 1000 by 500 needs 2,000,000 bytes. The test uses
    // the size promised by inspect(), before anything is decoded.
    if (decodedBytes_ + 4 * info->largestPixels > MAX_FEED_DECODED_BYTES) {
        why = "the feed's pictures are too large";
        return nullptr;
    }
    auto texture = info->decode(app_.engine().renderer(), file.text);
    if (!texture) return nullptr;
    // Adds what the decoded texture really takes, so the next picture is tested against actual
    // use.
    decodedBytes_ += 4 * static_cast<std::uint64_t>(texture->width()) *
                     static_cast<std::uint64_t>(texture->height());
    // One frame covers the whole texture, so a single picture can be shown as frame 1 of a sheet.
    const platform::SheetFrame whole{0, 0, texture->width(), texture->height()};
    return platform::Image::make(platform::ImageSheet::fromTexture(std::move(texture), {whole}), 1);
}

void MoreGamesMenu::onBanner(std::size_t index, std::shared_ptr<platform::Image> picture) {
    app_.get<DisplayMethods>().set(picture);
    // A picture without width is left unscaled.
    if (picture->width() > 0) picture::fitWidth(*picture, width_);
    picture::placeTopLeft(*picture, 0, 0);
    picture->alpha = 0;  // every banner waits hidden until its turn
    banners_->insert(picture);
    // Kept in order of arrival, which may differ from the feed's order, so the link is stored
    // beside its picture.
    arrived_.push_back({picture, feed_->banners[index].link});
    // Until the last banner is in, nothing is shown.
    if (--pendingBanners_ > 0) return;
    // The last one has come: the banners fade in and the list is built.
    banners_->isVisible = true;
    app_.get<DisplayMethods>().fadeIn(banners_, FADE_MS);
    buildList();
}

platform::DisplayPtr MoreGamesMenu::currentBanner() const {
    if (arrived_.empty()) return nullptr;
    // The modulo keeps the index within the list whatever counter_ holds.
    return arrived_[counter_ % arrived_.size()].picture;
}

void MoreGamesMenu::buildList() {
    Display& d = Display::of(app_);
    Transition& tr = Transition::of(app_);
    std::weak_ptr<MoreGamesMenu> weak = weak_from_this();
    if (!arrived_.empty()) {
        banners_->x = 0;
        banners_->y = 0;
        panel_->insert(banners_);
        // The banner in view is the one a tap opens: the last to arrive with two or more,
        // the only one otherwise.
        counter_ = arrived_.size() >= 2 ? 1 : 0;
        const Arrived& shown = arrived_[counter_];
        platform::TweenParams in;
        in.time = FADE_MS;
        in.set(Prop::Alpha, 1);
        tr.to(scope_, shown.picture, in);
        // Kept apart from the picture because all the banners share one listener on their group;
        // turn() changes it.
        bannerLink_ = shown.link;
        const auto tap = banners_->addTouchListener([weak](const platform::TouchEvent& e) {
            auto self = weak.lock();
            if (self && e.phase == platform::TouchPhase::Ended) self->open(self->bannerLink_);
            return true;
        });
        std::weak_ptr<platform::Group> group = banners_;
        scope_.defer([group, tap] {
            // The scope undoes the listener when it is cleared. It holds the group weakly, so
            // waiting to clean up does not keep the group alive.
            if (auto g = group.lock()) g->removeTouchListener(tap);
        });
        if (arrived_.size() >= 2)
            timer_ = app_.engine().timers().performWithDelay(
                TURN_EVERY_MS,
                [weak](const platform::TimerEvent&) {
                    if (auto self = weak.lock()) self->turn();
                },
                0);
    }

    const bool wide = width_ > WIDE_LIST;
    // Texts end before the BUY button.
    const double room = std::max(0.0, width_ - 2 - BUY_WIDTH - TEXT_GAP - TEXT_X);
    const auto& games = feed_->games;
    for (std::size_t i = 0; i < games.size(); ++i) {
        const auto& game = games[i];
        auto row = d.newGroup();
        row->y = ROW_PITCH * static_cast<double>(i);
        if (wide) {
            auto title = d.newText(nullptr, game.title, TEXT_X, 5, storeFont(app_, "medFont"), 18, "tl");
            title->setTextColor(0, 38, 76);
            auto tag = d.newText(nullptr, game.tag, TEXT_X, 27, storeFont(app_, "handFont"), 12, "tl");
            tag->setTextColor(90, 90, 90);
            fitWidth(*title, room, platform::Anchor::TopLeft);
            fitWidth(*tag, room, platform::Anchor::TopLeft);
            row->insert(title);
            row->insert(tag);
        } else {
            ParagraphOptions po;
            po.size = 14;
            po.lineHeight = 1.2;
            po.align = "left";
            po.font = storeFont(app_, "medFont");
            po.color = Value(Table::list({Value(0), Value(38), Value(76)}));
            // Two lines fit a row.
            auto title = d.newParagraph(narrowTitle(game.title, NARROW_WRAP, 2), NARROW_WRAP, po);
            // Wrapping counts characters, not width, so a line of wide letters can still be too
            // long and is cut by itself.
            for (const auto& line : title->children())
                if (auto t = std::dynamic_pointer_cast<TextObject>(line))
                    fitWidth(*t, room, platform::Anchor::CenterLeft);
            title->setReferencePoint(platform::Anchor::CenterLeft);
            title->x = TEXT_X;
            title->y = 20;
            row->insert(title);
        }
        auto buy = d.newRoundedRect(nullptr, width_ - 2 - BUY_WIDTH / 2, 20, BUY_WIDTH, BUY_HEIGHT, 3, "c");
        DisplayMethods::setFillColor(buy, BUY_COLOUR);
        auto label = d.newText(nullptr, "BUY", width_ - 8, 20, storeFont(app_, "blackFont"), 14, "cr");
        label->setTextColor(255, 255, 255);
        row->insert(buy);
        row->insert(label);
        // Copied into the listener, so the button does not depend on feed_ staying as it is.
        const std::string address = game.url;
        const auto tap = buy->addTouchListener([weak, address](const platform::TouchEvent& e) {
            auto self = weak.lock();
            if (self && e.phase == platform::TouchPhase::Ended) self->open(address);
            return true;
        });
        std::weak_ptr<platform::RoundedRectangle> b = buy;
        scope_.defer([b, tap] {
            if (auto o = b.lock()) o->removeTouchListener(tap);
        });
        buy_.push_back(buy);
        rows_->insert(row);
        // Rows go in by game index, and onIcon() relies on that to find the row for its picture.
        rowGroups_.push_back(row);
        // Lines go between rows only: three games get two lines.
        if (i + 1 < games.size()) {
            auto line = d.newLine(nullptr, 0, row->y + SEPARATOR_AT, width_ - 2, row->y + SEPARATOR_AT);
            line->setColor({200, 205, 212, 255});
            line->strokeWidth = 1;
            rows_->insert(line);
        }
    }

    // The rows show through the list's window picture; it is sized and placed once the
    // rows are in (showList).
    const std::string base = app_.constants().get("BASE_DIRECTORY").textOr("");
    container_->mask = platform::Mask::load(app_.engine().files().resourceDir() / base /
                                            MASK_FILE);
    container_->isHitTestMasked = false;  // taps reach rows the window hides

    // Without games no icon would come to call showList().
    if (games.empty()) return showList();
    for (std::size_t i = 0; i < games.size(); ++i)
        loadPicture(games[i].icon, [weak, i](std::shared_ptr<platform::Image> picture) {
            if (auto self = weak.lock()) self->onIcon(i, std::move(picture));
        });
}

void MoreGamesMenu::onIcon(std::size_t row, std::shared_ptr<platform::Image> picture) {
    app_.get<DisplayMethods>().set(picture);
    if (picture->width() > 0) picture::fitWidth(*picture, ICON_WIDTH);
    picture::placeTopLeft(*picture, 0, 0);
    // Icons may land in any order; the index captured with each request takes it to its own row.
    rowGroups_.at(row)->insert(picture);
    if (--pendingIcons_ > 0) return;
    showList();
}

void MoreGamesMenu::showList() {
    phase_ = Phase::Shown;
    // Each picture has arrived by now, so there is nothing left to cancel.
    requests_.clear();
    if (loading_) {
        app_.get<DisplayMethods>().fadeOutRemove(loading_, FADE_MS);
        loading_.reset();
    }
    // Taken only now because the icons count towards the height; onDrag() works out the end of the
    // scroll from it.
    content_ = rows_->numChildren() > 0 ? rows_->localBounds().bottom() : 0;
    Display& d = Display::of(app_);
    const ScreenMetrics& m = d.metrics();
    auto catcher = d.newRect(nullptr, m.screenLeft, m.screenTop, m.screenWidth, m.screenHeight, "tl");
    catcher->alpha = 0;
    // The catcher is fully transparent, so it has to be marked as touchable to receive drags.
    catcher->isHitTestable = true;
    std::weak_ptr<MoreGamesMenu> weak = weak_from_this();
    const auto drag = catcher->addTouchListener([weak](const platform::TouchEvent& e) {
        auto self = weak.lock();
        return self ? self->onDrag(e) : false;
    });
    std::weak_ptr<platform::Rectangle> c = catcher;
    scope_.defer([c, drag] {
        if (auto o = c.lock()) o->removeTouchListener(drag);
    });
    auto& root = app_.engine().stage().root();
    // It goes on the stage and not in the panel, so hiding or removing the panel does not cover
    // it; kill() and remove() deal with it separately.
    root->insertAt(1, catcher);
    catcher_ = catcher;

    const double bannersBottom = arrived_.empty() ? 0 : banners_->y + banners_->contentBounds().h;
    container_->x = 0;
    // Banners 100 high from y = 0 put the rows at 120.
    container_->y = arrived_.empty() ? 0 : bannersBottom + 20;
    if (container_->mask) {
        // The window picture is 120 rows high and centred on the list's left edge, so its
        // right half spans the rows.
        container_->maskScaleX = MASK_STRETCH_X;
        // Stretches the window to the list's height: a height of 240 gives a scale of 2.
        container_->maskScaleY = height_ / MASK_ROWS;
        container_->maskX = 0;
        container_->maskY = container_->y + 10 - 1.2 * m.screenY;
    }
    app_.get<DisplayMethods>().fadeIn(container_, FADE_MS);
}

void MoreGamesMenu::turn() {
    if (arrived_.size() < 2) return;
    auto current = currentBanner();
    // If the banner in view was taken down from outside, the panel is gone too, so the menu ends
    // itself.
    if (!current || current->removed()) return kill();
    Transition& tr = Transition::of(app_);
    platform::TweenParams out;
    out.time = FADE_MS;
    out.set(Prop::Alpha, 0);
    tr.to(scope_, current, out);
    // Wraps round: with three banners, index 2 is followed by 0.
    counter_ = (counter_ + 1) % arrived_.size();
    const Arrived& next = arrived_[counter_];
    platform::TweenParams in;
    in.time = FADE_MS;
    in.set(Prop::Alpha, 1);
    next.picture->alpha = 0;
    tr.to(scope_, next.picture, in);
    // Changed as the fade starts, so a tap during the fade already opens the banner coming in.
    bannerLink_ = next.link;
}

void MoreGamesMenu::fail(const std::string& why) {
    // Several pictures may fail one after another; only the first failure is reported and shown.
    if (phase_ != Phase::Loading) return;
    phase_ = Phase::Unavailable;
    app_.comm().alert("More games: " + why);
    // Downloads, timer and scope are stopped before the display objects go, so none of them works
    // on a removed one. The panel itself stays to carry the message.
    cancelDownloads();
    timer_.cancel();
    scope_.clear();
    Display& d = Display::of(app_);
    if (loading_) Display::remove(loading_);
    loading_.reset();
    if (container_) Display::remove(container_);
    if (banners_) Display::remove(banners_);
    auto text = d.newText(nullptr, translate(app_, "More games unavailable"), width_ / 2, 60,
                          width_ - 20, 0, storeFont(app_, "medFont"), 16, "c");
    text->setTextColor(0, 38, 76);
    message_ = text;
    panel_->insert(message_);
}

void MoreGamesMenu::open(const std::string& address) {
    // Links come from the feed as they are, so each is checked here, the one place where banners
    // and buttons open them.
    if (phase_ != Phase::Shown || !isOpenableUrl(address)) return;
    app_.engine().native().openURL(address);
}

bool MoreGamesMenu::onDrag(const platform::TouchEvent& e) {
    if (phase_ != Phase::Shown || !rows_) return false;
    platform::Input& input = app_.engine().input();
    // A move can come without its beginning, for example when the touch started on something else.
    // The drag then starts from that point, so the rows do not jump.
    if (e.phase == platform::TouchPhase::Began || !dragging_) {
        dragging_ = true;
        input.setFocus(catcher_);
        rowsAtDrag_ = rows_->y;
        touchAtDrag_ = e.y;
        snapTo_.reset();
        if (e.phase == platform::TouchPhase::Began) return true;
    }
    if (e.phase == platform::TouchPhase::Moved) {
        const double H = height_, C = content_;
        // A list shorter than its window does not scroll: it gives at both ends.
        const double end = std::min(0.0, H - C);
        // Measured from where the drag began, not from the last position, so the damping below is
        // not applied to an already damped value.
        double y = rowsAtDrag_ + (e.y - touchAtDrag_);
        snapTo_.reset();
        if (y > 0) {
            // Pulling 40 past the top moves the rows by only 2.
            y = 0.05 * y;
            snapTo_ = 0;
        } else if (y < end) {
            // Beyond the end it gives less and less; y is below a negative end here, so the
            // division never meets zero.
            y = end < 0 ? end + (end - y) / (0.03 * y) : 0.05 * y;
            snapTo_ = end;
        }
        rows_->y = y;
        return true;
    }
    if (e.phase == platform::TouchPhase::Ended || e.phase == platform::TouchPhase::Cancelled) {
        input.setFocus(nullptr);
        dragging_ = false;
        // Set only when the last move was past an end, so a release inside the range leaves the
        // rows where they are.
        if (snapTo_) {
            platform::TweenParams p;
            p.time = SNAP_MS;
            p.easing = platform::easing::outQuad;
            p.set(Prop::Y, *snapTo_);
            Transition::of(app_).to(scope_, rows_, p);
        }
        snapTo_.reset();
    }
    return true;
}

void MoreGamesMenu::cancelDownloads() {
    if (requests_.empty()) return;
    platform::Http& http = app_.engine().http();
    // The list is emptied before the first cancel, so a callback that led back here would find
    // nothing left to do.
    for (auto id : std::exchange(requests_, {})) http.cancel(id);
}

void MoreGamesMenu::kill() {
    // Killing twice does nothing, which matters because turn() can also end the menu by itself.
    if (phase_ == Phase::Killed || phase_ == Phase::Removed) return;
    phase_ = Phase::Killed;
    if (catcher_) {
        // The touch focus is given back while the catcher still exists, or later touches would go
        // on being sent to it.
        if (dragging_) app_.engine().input().setFocus(nullptr);
        dragging_ = false;
        catcher_->isVisible = false;
    }
    if (panel_) panel_->isVisible = false;
    // What is still on its way is stopped, so nothing of it arrives at a killed panel.
    cancelDownloads();
    pendingIcons_ = pendingBanners_ = 0;
    remove();
    // Comes last, when the downloads have been cancelled and the pictures let go.
    app_.engine().http().pruneCache();
}

void MoreGamesMenu::remove() {
    // Timer and scope go first, because their tweens and listeners work on the objects removed
    // below. Unlike kill(), this neither cancels downloads nor gives back the touch focus.
    timer_.cancel();
    scope_.clear();
    if (panel_) Display::remove(panel_);
    if (catcher_) Display::remove(catcher_);
    // The pictures go with the panel, also while this object lives on.
    if (banners_) Display::remove(banners_);
    arrived_.clear();
    rowGroups_.clear();
    buy_.clear();
    // From here on open(), onDrag() and late pictures are turned away by their phase checks.
    phase_ = Phase::Removed;
}

}  // namespace iq
