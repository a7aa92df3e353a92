// The more-games screen against a loopback web server started by each test: the banners and
// their turns, the rows with their BUY links, scrolling, and every way the feed or its
// pictures can fail or lie.
#include "scene/more.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "controller/menu/MenuBlock.hpp"
#include "controller/menu/MenuButton.hpp"
#include "controller/moreGamesMenu.hpp"
#include "framework/core/Data.hpp"
#include "framework/display/Display.hpp"
#include "helpers/View.hpp"
#include "model/Translations.hpp"
#include "platform/Files.hpp"
#include "platform/Mask.hpp"
#include "platform/Native.hpp"
#include "platform/Renderer.hpp"
#include "support/FakeWebServer.hpp"
#include "support/PictureBytes.hpp"
#include "support/MenuFixture.hpp"

namespace iq {
namespace {

namespace fs = std::filesystem;
using testing::findWidget;
using testing::logged;
using testing::MenuFixture;
using test::FakeWebServer;
using test::gifBytes;
using test::jpegBytes;
using test::paddedPng;
using test::pngBytes;
using test::pngChunk;
using test::pngWithLeadingChunk;
using R = FakeWebServer::Response;

// Frames stepped from boot before a test looks for the title's More button or builds a menu
// directly; open() expects the widget to be there right after them.
constexpr int TITLE_LIVE = 81;

// A banner as the feed writes it. url and link are alternatives: feedXml leaves an empty one out,
// so a test can show the parser falling back from url to link.
struct Banner {
    std::string img, url, link;
};
// One entry of the games element. All four fields are written even when empty, unlike a banner's
// url and link.
struct Game {
    std::string icon, title, tag, url;
};

// Joins the values into the XML as they are, without escaping, so a title with & or < in it would
// make the feed malformed. Tests of escaped text hand their own XML to the parser instead.
std::string feedXml(const std::vector<Banner>& banners, const std::vector<Game>& games) {
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<moreGames>\n";
    for (const auto& b : banners) {
        x += "  <banner><img>" + b.img + "</img>";
        if (!b.url.empty()) x += "<url>" + b.url + "</url>";
        if (!b.link.empty()) x += "<link>" + b.link + "</link>";
        x += "</banner>\n";
    }
    x += "  <games>\n";
    for (const auto& g : games)
        x += "    <game><icon>" + g.icon + "</icon><title>" + g.title + "</title><tag>" + g.tag +
             "</tag><url>" + g.url + "</url></game>\n";
    x += "  </games>\n</moreGames>\n";
    return x;
}

// The game booted against a loopback site; More opens the list.
struct MoreRun {
    // The settings point the game at the loopback server and set its download timeout, so the
    // server's address has to exist before the fixture boots. The pictures most tests use are
    // routed here; a name that is not routed, such as nothere.png, stands for a missing picture.
    explicit MoreRun(int totalTimeoutMs = 3000, int width = 320, int height = 480)
        : f({.width = width,
             .height = height,
             .boot = true,
             .settings = "{\"site\": \"" + server.url("") + "\", \"http\": {\"totalTimeoutMs\": " +
                         std::to_string(totalTimeoutMs) + "}}"}) {
        // These banners are 300 x 100, not the list's own width, so a test that uses them also
        // exercises the scaling to that width.
        server.route("/blue.png", R(200, pngBytes(300, 100, 0x2f6fb5)));
        server.route("/orange.png", R(200, pngBytes(300, 100, 0xe8892b)));
        // Banners of the usual 320 x 50 shape, the shape the list's window is laid out for.
        server.route("/stripBlue.png", R(200, pngBytes(320, 50, 0x2f6fb5)));
        server.route("/stripOrange.png", R(200, pngBytes(320, 50, 0xe8892b)));
        server.route("/icon1.png", R(200, pngBytes(64, 64, 0x6bbf3a)));
        server.route("/icon2.png", R(200, pngBytes(64, 64, 0xc0392b)));
        server.route("/icon3.png", R(200, pngBytes(64, 64, 0x8e44ad)));
    }
    App& app() { return f.app(); }
    // Answers the feed's address with these entries, held back by delayMs of real time. Tests call
    // it before the list is opened, since opening starts the download.
    void feed(const std::vector<Banner>& banners, const std::vector<Game>& games, int delayMs = 0) {
        server.route(feedPath(), R(200, feedXml(banners, games)).delay(delayMs));
    }
    // The feed's path and query on the loopback site.
    std::string feedPath() { return MoreGamesMenu::feedUrl(app()).substr(server.url("").size()); }
    std::string pic(const char* name) { return server.url(std::string("/") + name); }
    // Goes from boot to the open list by a tap on the title's More button. A failed ASSERT here
    // leaves only this function, not the test that called it, so callers still check settled() and
    // the phase themselves.
    void open() {
        f.h.step(TITLE_LIVE);
        auto more = findWidget<MenuButton>(f.h, "More");
        ASSERT_TRUE(more);
        f.tapOn(*more);
        f.h.step(10);
        // Exactly one such log line means the tap changed the scene once.
        ASSERT_EQ(logged(f.h, "render ended com.scene.more"), 1);
    }
    // A borrowed pointer: the handle it is taken from ends with this statement, so it holds only
    // while the view keeps the scene.
    MoreScene* scene() { return View::of(app()).latest<MoreScene>().get(); }
    // Null while there is no such scene. The result is a shared handle, so a test can keep the
    // menu and look at its phase after the scene has been left.
    MoreGamesMenuPtr menu() {
        auto* s = scene();
        return s ? s->menu() : nullptr;
    }
    // Runs frames until the condition holds (the loopback answers on its own threads).
    bool until(const std::function<bool()>& done, int maxFrames = 600) {
        // The condition is checked before each frame. The 5 ms sleep gives the server's threads
        // real time to answer, so 600 frames wait at least 3 s and 900 frames at least 4.5 s.
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            f.h.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // One more look, for a condition that the last frame made true.
        return done();
    }
    // Settled means no longer loading: Shown, Unavailable and Removed all count, and a missing
    // menu does not. Tests therefore check which phase it ended in as a second step.
    bool settled() {
        auto m = menu();
        return m && m->phase() != MoreGamesMenu::Phase::Loading;
    }
    // The addresses handed to the system's browser, in the order of the taps. It is a reference to
    // the live list, so each call sees what was added since the last one.
    const std::vector<std::string>& opened() { return f.h.engine().native().openedUrls(); }

    // Members are built in the order they are declared, and f's settings read server.url(""), so
    // server has to stand before f. They are torn down in reverse: the game goes first, while its
    // server still exists.
    FakeWebServer server;
    MenuFixture f;
};

// Takes the run because the icons' addresses contain its server's address. The order matters to
// callers: row 1, counted from 0, is Ink Racer.
std::vector<Game> threeGames(MoreRun& r) {
    return {{r.pic("icon1.png"), "Ball Bash", "Smash every block", "https://games.test/ball"},
            {r.pic("icon2.png"), "Ink Racer", "Draw the road", "https://games.test/racer"},
            {r.pic("icon3.png"), "Sky Sweeper", "Clear the clouds", "https://games.test/sky"}};
}

// The root is called "anything" and the games "g" and "other", so the test also shows that these
// names do not matter, while "banner" and "games" do.
TEST(MoreGamesFeed, ReadsBannersGamesAndTheirFields) {
    const auto feed = MoreGamesFeed::parse(
        "<?xml version=\"1.0\"?>\n<!-- a comment first -->\n<anything>"
        "<banner><img> http://a.test/b1.png </img><url>http://a.test/1</url><link>http://a.test/no</link></banner>"
        "<ignored><img>x</img></ignored>"
        "<banner><img>http://a.test/b2.png</img><link>http://a.test/2</link></banner>"
        "<games><game><title>Old</title></game></games>"
        "<games><g><icon>http://a.test/i.png</icon><title>Tom &amp; Ann</title><tag><![CDATA[Fun <3]]></tag>"
        "<url>http://a.test/buy</url></g><other><title>Two</title></other></games>"
        "</anything>");
    ASSERT_TRUE(feed);
    // Two and not three: the img inside the "ignored" element does not make a banner.
    ASSERT_EQ(feed->banners.size(), 2u);
    // The blanks around the address in the feed are dropped.
    EXPECT_EQ(feed->banners[0].img, "http://a.test/b1.png");
    EXPECT_EQ(feed->banners[0].link, "http://a.test/1");  // url before link
    EXPECT_EQ(feed->banners[1].link, "http://a.test/2");  // link when there is no url
    ASSERT_EQ(feed->games.size(), 2u);                     // the last games element counts
    // The predefined entity &amp; is decoded, and the CDATA section below keeps its < as plain
    // text.
    EXPECT_EQ(feed->games[0].title, "Tom & Ann");
    EXPECT_EQ(feed->games[0].tag, "Fun <3");
    EXPECT_EQ(feed->games[0].url, "http://a.test/buy");
    EXPECT_EQ(feed->games[1].title, "Two");
    // A field the feed leaves out reads as an empty string; the game is still listed.
    EXPECT_EQ(feed->games[1].icon, "");
}

TEST(MoreGamesFeed, RefusesWhatIsNoFeedAndReadsNoEntities) {
    EXPECT_FALSE(MoreGamesFeed::parse(""));
    EXPECT_FALSE(MoreGamesFeed::parse("<feed><banner></feed>"));
    EXPECT_FALSE(MoreGamesFeed::parse("just text"));
    // Well formed, but MAX_BYTES blanks plus 13 characters of tags are over the limit, so the size
    // alone gets it refused.
    EXPECT_FALSE(MoreGamesFeed::parse("<feed>" + std::string(MoreGamesFeed::MAX_BYTES, ' ') + "</feed>"));
    // A document type with an external entity: nothing is fetched or expanded.
    const auto f = MoreGamesFeed::parse(
        "<?xml version=\"1.0\"?><!DOCTYPE f [<!ENTITY x SYSTEM \"file:///etc/passwd\">"
        "<!ENTITY y \"yyyyyyyyyy\">]><f><games><g><title>&x;&y;</title></g></games></f>");
    // Both outcomes are accepted: the parser may refuse the document, or read it with the entities
    // left out. If it reads it, neither the file's text ("root") nor the internal entity's
    // ("yyyy") may turn up in the title.
    if (f) {
        ASSERT_EQ(f->games.size(), 1u);
        EXPECT_EQ(f->games[0].title.find("root"), std::string::npos);
        EXPECT_EQ(f->games[0].title.find("yyyy"), std::string::npos);
    }
    // Far more games than a list shows are cut at the cap.
    std::string many = "<f><games>";
    // 500 small entries stay under the byte limit, so the feed parses and only its list is cut; it
    // is not refused for being long.
    for (int i = 0; i < 500; ++i) many += "<g><title>t</title></g>";
    many += "</games></f>";
    EXPECT_EQ(MoreGamesFeed::parse(many)->games.size(), MoreGamesFeed::MAX_GAMES);
}

// The rule that decides which addresses of a feed may be handed to the browser; the banner and BUY
// taps further down rely on it.
TEST(MoreGamesFeed, OnlySaneWebAddressesOpen) {
    struct Case {
        std::string url;
        bool opens;
    };
    // The scheme is compared without regard to case and must be http or https, the host must not
    // be empty, and blanks or line ends refuse the address. The last case is well formed and fails
    // for its length alone: 19 + 3000 = 3019 characters.
    const Case cases[] = {
        {"https://games.test/buy?id=1", true},
        {"HTTP://games.test/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///path", false},
        {"http://games.test/a b", false},
        {"http://games.test/\n", false},
        {"ftp://games.test/", false},
        {"", false},
        {"https://games.test/" + std::string(3000, 'a'), false},
    };
    for (const Case& c : cases) EXPECT_EQ(MoreGamesMenu::isOpenableUrl(c.url), c.opens) << c.url;
}

TEST(MoreGamesFeed, PictureNamesAreHashesOfTheirAddress) {
    // The ".." and the slashes of an address must not reach the file name, or a feed could choose
    // where its pictures are written.
    const std::string a = MoreGamesMenu::pictureCacheName("http://x.test/../x.png");
    const std::string b = MoreGamesMenu::pictureCacheName("http://x.test/a/data.txt");
    const std::string c = MoreGamesMenu::pictureCacheName("http://y.test/b/data.txt");
    // Each name has to pass the download layer's own check of cache names, hold no slash and start
    // with "more-", the prefix by which the cache tests recognise the list's pictures.
    for (const auto& n : {a, b, c}) {
        EXPECT_TRUE(platform::Http::isCacheName(n)) << n;
        EXPECT_EQ(n.find('/'), std::string::npos);
        EXPECT_EQ(n.rfind("more-", 0), 0u) << n;
    }
    EXPECT_NE(b, c) << "the same last characters, different pictures";
    // The same address gives the same name again: nothing random or time-based goes into it.
    EXPECT_EQ(a, MoreGamesMenu::pictureCacheName("http://x.test/../x.png"));
}

TEST(MoreGames, OneBannerShowsWithoutTurningAndTheRowsBuy) {
    MoreRun r;
    r.feed({{r.pic("blue.png"), "https://games.test/banner", ""}}, threeGames(r));
    r.open();
    ASSERT_TRUE(r.until([&] { return r.settled(); }));
    auto m = r.menu();
    ASSERT_EQ(m->phase(), MoreGamesMenu::Phase::Shown);
    EXPECT_EQ(r.feedPath(), "/more-games-menu/?platform=linux");
    // With a single banner there is nothing to turn to, so the timer must not run.
    EXPECT_FALSE(m->getTimer().isActive());
    EXPECT_EQ(m->bannerLink(), "https://games.test/banner");
    // Separators stand between rows and not after the last one, so n rows make 2n - 1 children: 5
    // for 3 games.
    EXPECT_EQ(m->rows()->numChildren(), 3 + 2);  // three rows and two separators
    // The 300 x 100 picture has been scaled to the list's width.
    EXPECT_NEAR(m->bannerGroup()->contentBounds().w, m->listWidth(), 1e-6);
    // Twenty frames let the fade finish; after that the loading text is gone and the list is fully
    // opaque.
    r.f.h.step(20);
    EXPECT_FALSE(m->loadingText());
    EXPECT_NEAR(m->container()->alpha, 1, 1e-9);
    EXPECT_GT(m->container()->y, m->bannerGroup()->contentBounds().h);

    r.f.tapOn(*m->buyButtons()[1]);
    r.f.h.step(2);
    ASSERT_EQ(r.opened().size(), 1u);
    EXPECT_EQ(r.opened()[0], "https://games.test/racer");
    // A tap on a row away from its BUY button opens nothing.
    const platform::Rect row = m->buyButtons()[0]->contentBounds();
    // 120 points left of the BUY button's edge at half its height: still on the row, but off the
    // button. The count of opened addresses has to stay at 1.
    r.f.h.tap(row.x - 120, row.y + row.h / 2);
    r.f.h.step(2);
    EXPECT_EQ(r.opened().size(), 1u);
    r.f.tapOn(*m->currentBanner());
    r.f.h.step(2);
    ASSERT_EQ(r.opened().size(), 2u);
    EXPECT_EQ(r.opened()[1], "https://games.test/banner");
}

TEST(MoreGames, TwoBannersStartOnTheLastAndTurnEveryThreeSeconds) {
    MoreRun r;
    r.feed({{r.pic("blue.png"), "https://games.test/one", ""},
            {r.pic("orange.png"), "", "https://games.test/two-by-link"}},
           threeGames(r));
    r.open();
    ASSERT_TRUE(r.until([&] { return r.settled(); }));
    auto m = r.menu();
    ASSERT_EQ(m->phase(), MoreGamesMenu::Phase::Shown);
    ASSERT_TRUE(m->getTimer().isActive());
    auto first = m->currentBanner();
    const std::string firstLink = m->bannerLink();
    // Children are numbered from 1, so child(numChildren()) is the last one, which is drawn over
    // the others.
    EXPECT_EQ(m->bannerGroup()->child(m->bannerGroup()->numChildren()), first) << "on top";
    r.f.h.step(20);
    EXPECT_NEAR(first->alpha, 1, 1e-9);
    // The tap goes to the group and not to a certain banner, so what opens shows which banner the
    // group answers for at that moment.
    r.f.tapOn(*m->bannerGroup());
    r.f.h.step(1);
    ASSERT_EQ(r.opened().size(), 1u);
    EXPECT_EQ(r.opened().back(), firstLink);
    // At least 111 frames have now passed since the list settled. A turn comes every 90 frames or
    // so, so the first one is done and the second is still to come.
    r.f.h.step(90);  // the first turn
    auto second = m->currentBanner();
    EXPECT_NE(second, first);
    r.f.h.step(20);
    // The banner that was turned away stays in the group at alpha 0, which is why the taps have to
    // follow the current banner and not the group's contents.
    EXPECT_NEAR(first->alpha, 0, 1e-9);
    EXPECT_NEAR(second->alpha, 1, 1e-9);
    r.f.tapOn(*m->bannerGroup());
    r.f.h.step(1);
    ASSERT_EQ(r.opened().size(), 2u);
    EXPECT_NE(r.opened().back(), firstLink);
    // Compared as a set, so the test does not depend on which of the two banners came first. The
    // second address is given as link and not as url, so this also covers the fallback from end to
    // end.
    const std::set<std::string> links = {r.opened()[0], r.opened()[1]};
    EXPECT_EQ(links, (std::set<std::string>{"https://games.test/one", "https://games.test/two-by-link"}));
    // Another turn with two banners leads back to the one it started with.
    r.f.h.step(90);
    EXPECT_EQ(m->currentBanner(), first) << "and back";
}

TEST(MoreGames, AShortListGivesAtBothEndsAndSpringsBack) {
    MoreRun r;
    auto games = threeGames(r);
    games.resize(2);  // 112 points of rows in a window of 150
    r.feed({{r.pic("blue.png"), "https://games.test/banner", ""}}, games);
    r.open();
    ASSERT_TRUE(r.until([&] { return r.settled(); }));
    auto m = r.menu();
    // What the test rests on: the rows must be shorter than their window, or the drag below would
    // simply scroll.
    ASSERT_LT(m->contentHeight(), m->listHeight());
    r.f.h.step(20);
    const platform::Rect c = m->container()->contentBounds();
    const double x = c.x + 100, y = c.y + 30;
    // One drag down and one up: 80 points move the rows by 4, and -80 by -4. Each has to spring
    // back to 0 before the next one starts, so the second pass also begins from rest.
    for (double dy : {80.0, -80.0}) {
        SCOPED_TRACE(dy);
        r.f.h.touch(platform::TouchPhase::Began, x, y);
        r.f.h.step();
        r.f.h.touch(platform::TouchPhase::Moved, x, y + dy);
        r.f.h.step();
        EXPECT_NEAR(m->rows()->y, 0.05 * dy, 1e-9) << "5 % of the drag";
        r.f.h.touch(platform::TouchPhase::Ended, x, y + dy);
        r.f.h.step(9);  // 250 ms
        EXPECT_NEAR(m->rows()->y, 0, 1e-9);
        EXPECT_TRUE(std::isfinite(m->rows()->y));
    }
}

TEST(MoreGames, ALongListScrollsAndGivesPastItsEnd) {
    MoreRun r;
    std::vector<Game> games;
    for (int i = 0; i < 8; ++i)
        games.push_back({r.pic("icon1.png"), "Game " + std::to_string(i), "Tag", "https://games.test/" + std::to_string(i)});
    // Without banners there is no banner picture to wait for, and the turning of banners plays no
    // part in the drag.
    r.feed({}, games);  // no banner: the rows are built at once
    r.open();
    ASSERT_TRUE(r.until([&] { return r.settled(); }));
    auto m = r.menu();
    ASSERT_EQ(m->phase(), MoreGamesMenu::Phase::Shown);
    // The rows' y at which the last row meets the window's lower edge. It is negative when the
    // rows are taller than the window, so the rows may scroll between end and 0.
    const double end = m->listHeight() - m->contentHeight();
    ASSERT_LT(end, 0);
    r.f.h.step(20);
    const platform::Rect c = m->container()->contentBounds();
    const double x = c.x + 100, y = c.y + 100;
    r.f.h.touch(platform::TouchPhase::Began, x, y);
    r.f.h.step();
    r.f.h.touch(platform::TouchPhase::Moved, x, y - 100);
    r.f.h.step();
    EXPECT_NEAR(m->rows()->y, -100, 1e-9) << "within the list it follows the finger";
    // Far beyond the list's end, measured from where the finger went down. The rows follow past
    // end, but by less than 34 points.
    r.f.h.touch(platform::TouchPhase::Moved, x, y - 900);
    r.f.h.step();
    const double past = m->rows()->y;
    EXPECT_LT(past, end);
    EXPECT_GT(past, end - 34) << "it gives less and less";
    r.f.h.touch(platform::TouchPhase::Ended, x, y - 900);
    r.f.h.step(9);
    // After the finger lifts, the rows rest at end and not back at 0: the nearer limit is the one
    // they return to.
    EXPECT_NEAR(m->rows()->y, end, 1e-9);
}

TEST(MoreGames, ABuyButtonTheWindowHidesStillTakesItsTap) {
    MoreRun r;
    std::vector<Game> games;
    for (int i = 0; i < 8; ++i)
        games.push_back({r.pic("icon1.png"), "Game " + std::to_string(i), "Tag", "https://games.test/" + std::to_string(i)});
    r.feed({}, games);
    r.open();
    ASSERT_TRUE(r.until([&] { return r.settled(); }));
    auto m = r.menu();
    ASSERT_EQ(m->phase(), MoreGamesMenu::Phase::Shown);
    r.f.h.step(20);
    // The first button wholly below the list's window that is still on the screen.
    const platform::Rect c = m->container()->contentBounds();
    // The window's lower edge, turned from the container's own coordinates into those that
    // contentBounds() uses, so that the two can be compared below.
    const double windowBottom = m->container()->localToContent(0, m->listHeight()).y;
    const ScreenMetrics& sm = Display::of(r.app()).metrics();
    // The size stands for "none found", which the ASSERT after the loop checks before the index is
    // used.
    std::size_t hidden = m->buyButtons().size();
    for (std::size_t i = 0; i < m->buyButtons().size(); ++i) {
        const platform::Rect b = m->buyButtons()[i]->contentBounds();
        // The button's top must lie below the window, so that the whole button is hidden, and its
        // bottom above the screen's edge, so that a tap can still land on it.
        if (b.y > windowBottom && b.y + b.h < sm.screenBottom) {
            hidden = i;
            break;
        }
    }
    ASSERT_LT(hidden, m->buyButtons().size()) << "a button below the window " << c.y << " " << windowBottom;
    r.f.tapOn(*m->buyButtons()[hidden]);
    ASSERT_FALSE(r.opened().empty());
    // Game i links to an address that ends in i, so the address tells which button took the tap.
    EXPECT_EQ(r.opened().back(), "https://games.test/" + std::to_string(hidden));
}

TEST(MoreGames, ANarrowListShowsWrappedTitlesWithoutTagLines) {
    MoreRun r;
    r.feed({}, {{r.pic("icon1.png"), "A very long game title here", "Never shown", "https://games.test/x"}});
    r.f.h.step(TITLE_LIVE);
    // The menu is built directly to give it a width of its own, 180 points. No scene owns it, so
    // r.menu() cannot find it and the test removes it itself with kill() at the end.
    auto m = MoreGamesMenu::init(r.app(), 180, 150);
    ASSERT_TRUE(r.until([&] { return m->phase() != MoreGamesMenu::Phase::Loading; }));
    ASSERT_EQ(m->phase(), MoreGamesMenu::Phase::Shown);
    // Child 1 is the first row, since the numbering starts at 1.
    auto row = std::dynamic_pointer_cast<platform::Group>(m->rows()->child(1));
    ASSERT_TRUE(row);
    std::vector<std::string> texts;
    // Collects the texts at every depth of the row. The lambda calls itself through the
    // std::function, which is why it cannot be declared auto.
    std::function<void(const platform::Group&)> walk = [&](const platform::Group& g) {
        for (const auto& c : g.children()) {
            if (auto t = std::dynamic_pointer_cast<TextObject>(c)) texts.push_back(t->text());
            if (auto sub = std::dynamic_pointer_cast<platform::Group>(c)) walk(*sub);
        }
    };
    walk(*row);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string("Never shown")), 0);
    // The title has 27 characters, so lines of 14 need at least two; BUY makes three texts.
    EXPECT_GE(texts.size(), 3u) << "the title in lines of at most 14 characters, and BUY";
    for (const auto& t : texts) EXPECT_LE(t.size(), 15u) << t;
    m->kill();
}

TEST(MoreGames, BackBeforeTheFeedArrivesLeavesAtOnceAndBuildsNothing) {
    MoreRun r;
    r.feed({{r.pic("blue.png"), "https://games.test/banner", ""}}, threeGames(r), 1500);
    r.open();
    auto m = r.menu();
    ASSERT_TRUE(m);
    r.f.h.key("back");
    r.f.h.step(11);
    // The title was drawn once after boot and once more after Back.
    EXPECT_EQ(logged(r.f.h, "render ended com.scene.title"), 2);
    EXPECT_EQ(m->phase(), MoreGamesMenu::Phase::Removed);
    EXPECT_FALSE(m->panel()->onStage());
    // 60 rounds of at least 30 ms are 1.8 s of real time, more than the 1.5 s the answer is held
    // back. The handle m keeps the menu alive meanwhile, so an answer that was still acted on
    // would show in its feed or phase.
    for (int i = 0; i < 60; ++i) {  // past the answer
        r.f.h.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    EXPECT_FALSE(m->feed()) << "nothing is built for a panel that went";
    EXPECT_EQ(m->phase(), MoreGamesMenu::Phase::Removed);
}

TEST(MoreGames, AFailedOrLateFeedOrPictureSaysTheListIsUnavailable) {
    struct Case {
        const char* what;
        // Sets up what the server does wrong. It runs before the list is opened and gets the run,
        // because the routes and addresses depend on its server.
        std::function<void(MoreRun&)> serve;
    };
    // Each case breaks one thing. One bad picture is enough: a missing banner or an unreadable
    // icon makes the whole list unavailable, although the feed itself is fine.
    const Case cases[] = {
        {"a 404", [](MoreRun& r) { r.server.route(r.feedPath(), R(404, "gone")); }},
        {"a hang past the timeout",
         [](MoreRun& r) { r.server.route(r.feedPath(), R(200, "<f/>").delay(3000)); }},
        {"an oversize body",
         [](MoreRun& r) {
             r.server.route(r.feedPath(),
                            R(200, "<f>" + std::string(MoreGamesFeed::MAX_BYTES + 10, ' ') + "</f>"));
         }},
        {"no XML", [](MoreRun& r) { r.server.route(r.feedPath(), R(200, "<html><body>")); }},
        {"a missing banner",
         [](MoreRun& r) { r.feed({{r.pic("nothere.png"), "https://x.test", ""}}, threeGames(r)); }},
        {"an icon that is no picture",
         [](MoreRun& r) {
             r.server.route("/text.png", R(200, "not a picture at all"));
             r.feed({}, {{r.pic("text.png"), "T", "t", "https://x.test"}});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The total timeout is 600 ms here, so the answer held back for 3000 ms fails long before
        // it arrives and long before until() gives up.
        MoreRun r(600);
        c.serve(r);
        r.open();
        ASSERT_TRUE(r.until([&] { return r.settled(); }, 900));
        auto m = r.menu();
        EXPECT_EQ(m->phase(), MoreGamesMenu::Phase::Unavailable);
        ASSERT_TRUE(m->message());
        // Compared with the translated text, so the check does not depend on the language the game
        // runs in.
        EXPECT_EQ(std::dynamic_pointer_cast<TextObject>(m->message())->text(),
                  translate(r.app(), "More games unavailable"));
        EXPECT_FALSE(m->loadingText());
        // Back still leaves, and the panel goes at once.
        r.f.h.key("back");
        r.f.h.step(11);
        EXPECT_EQ(logged(r.f.h, "render ended com.scene.title"), 2);
        EXPECT_EQ(m->phase(), MoreGamesMenu::Phase::Removed);
    }
}

TEST(MoreGames, HostileNamesAndAddressesWriteOnlyHashedPicturesAndOpenNothing) {
    MoreRun r;
    auto& files = r.f.h.engine().files();
    const fs::path docs = files.documentsDir();
    r.f.h.step(2);
    // Gives data.txt real content first; without it, the comparison after the visit would prove
    // nothing.
    r.app().data().set("hudShown", Value(true));
    r.app().data().set("completedRound", Value(5), true);
    r.app().data().save();
    std::string before = platform::Files::read(docs / "data.txt").text;
    ASSERT_FALSE(before.empty());
    // Pictures whose addresses end like the game's own files, and titles that look like paths.
    r.server.route("/a/data.txt", R(200, pngBytes(300, 100, 0x2f6fb5)));
    r.server.route("/x.png", R(200, pngBytes(64, 64, 0x6bbf3a)));
    // The pictures themselves are valid, so the list reaches Shown and their names and links are
    // really put to use. The third game's link is well formed but 4019 characters long.
    r.feed({{r.server.url("/a/data.txt"), "javascript:alert(1)", ""}},
           {{r.server.url("/x.png"), "../x.png", "../../data.txt", "file:///etc/passwd"},
            {r.server.url("/x.png"), "/tmp/evil", "tag", "javascript:alert(1)"},
            {r.server.url("/x.png"), "ok", "tag", "https://games.test/" + std::string(4000, 'a')}});
    r.open();
    ASSERT_TRUE(r.until([&] { return r.settled(); }));
    auto m = r.menu();
    ASSERT_EQ(m->phase(), MoreGamesMenu::Phase::Shown);
    EXPECT_EQ(platform::Files::read(docs / "data.txt").text, before) << "data.txt untouched";
    EXPECT_FALSE(fs::exists(docs / "x.png"));
    EXPECT_FALSE(fs::exists(docs.parent_path() / "x.png"));
    EXPECT_FALSE(fs::exists(docs / "cache" / "data.txt"));
    // This path resolves to x.png_icon.png in the documents folder, where a file named after the
    // title "../x.png" would end up.
    EXPECT_FALSE(fs::exists(docs / "cache" / "../x.png_icon.png"));
    // Looks at it from the other side: whatever lies in the cache folder must be the feed file or
    // a picture with a hashed name.
    for (const auto& e : fs::directory_iterator(docs / "cache")) {
        const std::string name = e.path().filename().string();
        EXPECT_TRUE(name == MoreGamesMenu::FEED_FILE || name.rfind("more-", 0) == 0) << name;
    }
    r.f.h.step(20);
    // The links are in the list, but each is checked when it is tapped: none of the three buttons,
    // nor the banner after them, may open anything.
    for (const auto& buy : m->buyButtons()) {
        r.f.tapOn(*buy);
        r.f.h.step(1);
    }
    r.f.tapOn(*m->currentBanner());
    r.f.h.step(1);
    // The text after << is evaluated only when the check fails, and then the list has a first
    // entry.
    EXPECT_TRUE(r.opened().empty()) << r.opened().front();
}

TEST(MoreGames, TheFeedFileIsReplacedWholeOrNotAtAll) {
    MoreRun r;
    r.feed({}, threeGames(r));
    r.open();
    ASSERT_TRUE(r.until([&] { return r.settled(); }));
    const fs::path feedFile = r.f.h.engine().files().documentsDir() / "cache" / MoreGamesMenu::FEED_FILE;
    const std::string first = platform::Files::read(feedFile).text;
    // Shows that the first visit's feed did reach the disk, so that the comparison at the end has
    // something to compare.
    EXPECT_NE(first.find("Ink Racer"), std::string::npos);
    r.f.h.key("back");
    r.f.h.step(11);
    // The next visit's download breaks off: the old file stays as it was.
    r.server.route(r.feedPath(), R(404, "gone"));
    // Gives the title time to be ready for taps again before the More button is looked up.
    r.f.h.step(30);
    auto more = findWidget<MenuButton>(r.f.h, "More");
    ASSERT_TRUE(more);
    r.f.tapOn(*more);
    r.f.h.step(10);
    ASSERT_TRUE(r.until([&] { return r.settled(); }));
    EXPECT_EQ(r.menu()->phase(), MoreGamesMenu::Phase::Unavailable);
    // The 404 came with a body of its own, "gone"; it must not take the place of the feed kept
    // from the first visit.
    EXPECT_EQ(platform::Files::read(feedFile).text, first);
    for (const auto& e : fs::directory_iterator(feedFile.parent_path()))
        EXPECT_NE(e.path().filename().string()[0], '.') << "no half-written file is left";
}

// What an icon of the feed may be: the pictures the list shows, and those it refuses before
// decoding them because what would be decoded is larger than it may be, whatever the file's
// first header says.
TEST(MoreGames, PicturesAreCheckedAtTheSizeTheyDecodeTo) {
    using test::be32;
    // Makes a real BMP in memory with SDL. 8 x 8 pixels of 3 bytes and the headers take 246 bytes,
    // well within the 4096 of the buffer.
    SDL_Surface* bmp = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 24, SDL_PIXELFORMAT_RGB24);
    std::string bmpFile(4096, '\0');
    SDL_RWops* rw = SDL_RWFromMem(bmpFile.data(), static_cast<int>(bmpFile.size()));
    SDL_SaveBMP_RW(bmp, rw, 0);
    // The stream's position after saving is the file's length. It has to be read before the stream
    // is closed, which is why the save was told not to close it.
    bmpFile.resize(static_cast<std::size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(bmp);
    struct Case {
        const char* what;
        std::string bytes;
        bool shown;
    };
    // The first four are shown. 4100 x 8 is few pixels but one side is too long; 2100 x 2100 has
    // sides within the limit but 4,410,000 pixels. The leading PNG chunk puts 16 and 16 where a
    // reader trusting fixed offsets would look for the width and height, while the real picture is
    // 5000 x 1000.
    const Case cases[] = {
        {"a PNG", pngBytes(64, 64, 0x6bbf3a), true},
        {"a JPEG", jpegBytes(64, 64), true},
        {"a GIF", gifBytes(2, 2, {{2, 2}}), true},
        {"a GIF of two frames", gifBytes(8, 8, {{8, 8}, {4, 4}}), true},
        {"the 35-byte GIF whose frame is 65535 x 65535 on a 16 x 16 screen",
         gifBytes(16, 16, {{65535, 65535}}), false},
        {"a GIF frame far larger than its screen", gifBytes(16, 16, {{4000, 4000}}), false},
        {"a GIF whose second frame is huge", gifBytes(16, 16, {{16, 16}, {65535, 65535}}), false},
        {"a GIF hiding a wide frame behind stray bytes", gifBytes(16, 16, {{5000, 16}}, "xx"), false},
        {"a PNG whose real header follows a chunk that looks small",
         pngWithLeadingChunk(pngBytes(5000, 1000, 0x2f6fb5), pngChunk("prVt", be32(16) + be32(16))), false},
        {"a PNG wider than a side may be", pngBytes(4100, 8, 0x2f6fb5), false},
        {"a PNG of too many pixels", pngBytes(2100, 2100, 0x2f6fb5), false},
        {"a JPEG wider than a side may be", jpegBytes(4100, 8), false},
        {"a BMP", bmpFile, false},
    };
    // Ties the case's description to its bytes. Index 4 is its place in the table, so a case added
    // before it has to change the index too.
    ASSERT_EQ(cases[4].bytes.size(), 35u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MoreRun r;
        r.server.route("/pic", R(200, c.bytes));
        // The address has no file ending, so it gives no hint of the format; the bytes have to
        // decide.
        r.feed({}, {{r.pic("pic"), "One", "tag", "https://games.test/one"}});
        r.open();
        ASSERT_TRUE(r.until([&] { return r.settled(); }));
        EXPECT_EQ(r.menu()->phase(), c.shown ? MoreGamesMenu::Phase::Shown : MoreGamesMenu::Phase::Unavailable);
    }
}

// The pictures of one feed together stay within what a feed may cost, decoded and on disk.
TEST(MoreGames, AFeedsPicturesStayWithinItsBudget) {
    struct Case {
        const char* what;
        int icons;
        std::string icon;
        bool shown;
    };
    // Six icons of 2048 x 2048 at 4 bytes a pixel would decode to 96 MB. Twelve files of 1.5 MB
    // are too much together at 18 MB, while three, 4.5 MB, are fine. One file of 3 MB is refused
    // although it is less than those three, so a single file has a limit of its own.
    const Case cases[] = {
        {"six icons of four million pixels", 6, pngBytes(2048, 2048, 0x2f6fb5), false},
        {"twelve icons of 1.5 MB files", 12, paddedPng(1536 * 1024), false},
        {"one icon of a 3 MB file", 1, paddedPng(3 * 1024 * 1024), false},
        {"three icons of 1.5 MB files", 3, paddedPng(1536 * 1024), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MoreRun r;
        std::vector<Game> games;
        for (int i = 0; i < c.icons; ++i) {
            const std::string path = "/big" + std::to_string(i) + ".png";
            // Every icon gets its own address and so its own cache name; one address used again
            // would not count as several pictures.
            r.server.route(path, R(200, c.icon));
            games.push_back({r.server.url(path), "Game", "tag", "https://games.test/g"});
        }
        r.feed({}, games);
        platform::Renderer& renderer = r.f.h.engine().renderer();
        r.f.h.step(TITLE_LIVE);
        // Measured with the title already up, so the difference further down counts what the list
        // adds.
        const std::uint64_t base = renderer.textureBytes();
        std::uint64_t peak = base;
        r.open();
        ASSERT_TRUE(r.until([&] {
            // until() calls this before each frame, so the peak is sampled all through the loading
            // and also catches pictures that are freed again before the list gives up.
            peak = std::max(peak, renderer.textureBytes());
            return r.settled();
        }));
        EXPECT_EQ(r.menu()->phase(), c.shown ? MoreGamesMenu::Phase::Shown : MoreGamesMenu::Phase::Unavailable);
        // 4 MB are allowed on top for textures that are not the feed's pictures.
        EXPECT_LE(peak - base, MoreGamesMenu::MAX_FEED_DECODED_BYTES + 4 * 1024 * 1024);
        std::uintmax_t onDisk = 0;
        for (const auto& e : fs::directory_iterator(r.f.h.engine().files().documentsDir() / "cache"))
            onDisk += e.file_size();
        // The folder holds the feed file besides the pictures; the extra 64 KB make room for it.
        EXPECT_LE(onDisk, MoreGamesMenu::MAX_FEED_FILE_BYTES + 64 * 1024);
    }
}

// Back frees every picture the list decoded, and the cache folder is cut back to its bound,
// the oldest files going first.
TEST(MoreGames, LeavingFreesThePicturesAndBoundsTheCache) {
    MoreRun r;
    r.server.route("/wide.png", R(200, pngBytes(1000, 600, 0x2f6fb5)));
    r.server.route("/wide2.png", R(200, pngBytes(1000, 600, 0xe8892b)));
    r.server.route("/big.png", R(200, pngBytes(512, 512, 0x6bbf3a)));
    r.feed({{r.pic("wide.png"), "https://games.test/one", ""}, {r.pic("wide2.png"), "https://games.test/two", ""}},
           {{r.pic("big.png"), "A", "a", "https://games.test/a"},
            {r.pic("icon2.png"), "B", "b", "https://games.test/b"}});
    const fs::path cache = r.f.h.engine().files().documentsDir() / "cache";
    // The old files are laid down before the list's first visit, so the folder may not exist yet.
    fs::create_directories(cache);
    // Forty files of 1 MB from earlier visits, file 0 the oldest.
    const auto now = fs::file_time_type::clock::now();
    for (int i = 0; i < 40; ++i) {
        // Adding 100 keeps every number at three digits. The prefix is the one the list's own
        // pictures carry.
        const fs::path p = cache / ("more-old" + std::to_string(100 + i) + ".img");
        ASSERT_TRUE(platform::Files::writeFileDirect(p, std::string(1024 * 1024, 'x')));
        // File 0 is dated 100 hours back and file 39 is dated 61, so all forty are older than
        // anything this visit downloads.
        fs::last_write_time(p, now - std::chrono::hours(100 - i));
    }
    platform::Renderer& renderer = r.f.h.engine().renderer();
    r.f.h.step(TITLE_LIVE);
    const std::uint64_t base = renderer.textureBytes();
    r.open();
    ASSERT_TRUE(r.until([&] { return r.settled(); }));
    auto m = r.menu();
    ASSERT_EQ(m->phase(), MoreGamesMenu::Phase::Shown);
    // One banner decodes to 1000 x 600 x 4 = 2,400,000 bytes. More than that must be in use, or
    // there would be nothing to see freed later.
    EXPECT_GT(renderer.textureBytes(), base + 4 * 1000 * 600);
    // A weak handle, so the test does not keep the banner alive itself. The menu is still held
    // through m, so the banner can expire only if the menu lets go of its pictures when it is
    // left.
    std::weak_ptr<platform::DisplayObject> banner = m->currentBanner();
    r.f.h.key("back");
    r.f.h.step(40);
    EXPECT_EQ(logged(r.f.h, "render ended com.scene.title"), 2);
    EXPECT_TRUE(banner.expired()) << "the list holds no picture once it is gone";
    // The 512 KB of slack are less than any one large picture: the 512 x 512 icon alone is 1 MB
    // decoded, so a single one left behind would show.
    EXPECT_LE(renderer.textureBytes(), base + 512 * 1024) << "nor does the renderer";
    std::uintmax_t total = 0;
    // Start values beyond both ends of 0 to 39: if no file was removed, lastGone stays at -1 and
    // the check for pruning fails.
    int firstKept = 1000, lastGone = -1;
    for (int i = 0; i < 40; ++i) {
        const fs::path p = cache / ("more-old" + std::to_string(100 + i) + ".img");
        if (fs::exists(p))
            firstKept = std::min(firstKept, i);
        else
            lastGone = std::max(lastGone, i);
    }
    for (const auto& e : fs::directory_iterator(cache)) total += e.file_size();
    EXPECT_LE(total, platform::Http::MAX_CACHE_BYTES);
    EXPECT_GE(lastGone, 0) << "the cache was pruned";
    // The newest file removed is still older than the oldest one kept, so there is no gap. With
    // files 0 to 9 gone, for example, file 10 has to be the first one left.
    EXPECT_LT(lastGone, firstKept) << "oldest first";
}

// Titles and tag lines are one line that ends before the BUY button, however long the feed
// makes them.
TEST(MoreGames, LongTitlesAndTagLinesAreCutToTheirRow) {
    // Far longer than a row can show; the tag line takes the first 20,000 characters of it.
    const std::string huge(200000, 'W');
    // Gives a row's texts in the order of its children, the title before the tag line, and leaves
    // out the button's BUY.
    const auto textsOf = [](const platform::Group& row) {
        std::vector<std::shared_ptr<TextObject>> out;
        std::function<void(const platform::Group&)> walk = [&](const platform::Group& g) {
            for (const auto& c : g.children()) {
                if (auto t = std::dynamic_pointer_cast<TextObject>(c); t && t->text() != "BUY") out.push_back(t);
                if (auto sub = std::dynamic_pointer_cast<platform::Group>(c)) walk(*sub);
            }
        };
        walk(row);
        return out;
    };
    struct Case {
        const char* what;
        double width;
    };
    // At 260 points a row has a title and a tag line; at 180 the title wraps and the tag line is
    // dropped.
    for (const Case c : {Case{"a wide list", 260}, Case{"a narrow list", 180}}) {
        SCOPED_TRACE(c.what);
        MoreRun r;
        r.feed({}, {{r.pic("icon1.png"), huge, huge.substr(0, 20000), "https://games.test/1"},
                    {r.pic("icon2.png"), "The Extraordinary Adventures of Captain Longname",
                     "A tag line that goes on and on, far past the end of its row", "https://games.test/2"},
                    {r.pic("icon3.png"), "Two\nLines", "tab\there", "https://games.test/3"},
                    {r.pic("icon3.png"), "Ink", "Short", "https://games.test/4"}});
        r.f.h.step(TITLE_LIVE);
        auto m = MoreGamesMenu::init(r.app(), c.width, 150);
        ASSERT_TRUE(r.until([&] { return m->phase() != MoreGamesMenu::Phase::Loading; }));
        ASSERT_EQ(m->phase(), MoreGamesMenu::Phase::Shown);
        ASSERT_EQ(m->buyButtons().size(), 4u);
        // Counts rows and not children, since separators stand between them; it is also the index
        // of the row's BUY button.
        int row = 0;
        for (const auto& child : m->rows()->children()) {
            auto g = std::dynamic_pointer_cast<platform::Group>(child);
            if (!g) continue;  // a separator
            SCOPED_TRACE(row);
            const double buyLeft = m->buyButtons()[static_cast<std::size_t>(row)]->contentBounds().x;
            const auto texts = textsOf(*g);
            ASSERT_FALSE(texts.empty());
            EXPECT_LE(texts.size(), 2u) << "a title and a tag line, or two lines of a title";
            for (const auto& t : texts) {
                EXPECT_LE(t->text().size(), MoreGamesFeed::MAX_TEXT_BYTES) << t->text().substr(0, 40);
                EXPECT_EQ(t->text().find('\n'), std::string::npos);
                // The text's right edge is compared with the left edge of the button in the same
                // row, both in screen points.
                EXPECT_LE(t->contentBounds().right(), buyLeft) << t->text().substr(0, 40);
            }
            // The first two games have texts too long for their rows at either width, so the last
            // line has to show that it was cut.
            if (row < 2) {
                EXPECT_NE(texts.back()->text().find("..."), std::string::npos) << texts.back()->text();
            }
            // The other side of the rule: texts that fit stay as they are, without dots. Checked
            // only in the wide list, as the narrow one has no tag line.
            if (row == 3 && c.width > 200) {
                EXPECT_EQ(texts[0]->text(), "Ink");
                EXPECT_EQ(texts[1]->text(), "Short");
            }
            ++row;
        }
        // Makes sure the loop met all four rows, so the checks inside it did run.
        EXPECT_EQ(row, 4);
        m->kill();
    }
}

// The list at 640 x 960 as a player sees it, kept in <build>/captures.
TEST(MoreGamesCaptures, TheListAgainstTheLoopbackFeed) {
    // 640 x 960 is twice the 320 x 480 points of the layout, so a point is two pixels; this is
    // where the factors of 2 below come from.
    MoreRun r(3000, 640, 960);
    r.feed({{r.pic("stripBlue.png"), "https://games.test/one", ""},
            {r.pic("stripOrange.png"), "https://games.test/two", ""}},
           threeGames(r));
    r.open();
    ASSERT_TRUE(r.until([&] { return r.settled(); }));
    ASSERT_EQ(r.menu()->phase(), MoreGamesMenu::Phase::Shown);
    r.f.h.step(30);
    const fs::path dir = fs::path(IQ_BINARY_DIR) / "captures";
    fs::create_directories(dir);
    ASSERT_TRUE(r.f.h.capture(dir / "more.png"));
    const auto shot = test::loadPng(dir / "more.png");
    // A BUY button's blue stands on the white box.
    const platform::Rect buy = r.menu()->buyButtons()[0]->contentBounds();
    // An 8 x 8 block that starts 4 pixels inside the button's corner, so that the edge itself is
    // left out of the average.
    const auto blue = shot.average(static_cast<int>(buy.x * 2 + 4), static_cast<int>(buy.y * 2 + 4), 8, 8);
    // White has equal red and blue, so the lead of 60 tells the button from the box behind it.
    EXPECT_GT(blue.b, blue.r + 60);
}

// The rows show through the window picture, stretched to the list's height and hung 10
// points below the container's offset: the first row shows whole, the third is cut where the
// window ends and the fourth is hidden; taps still reach the hidden rows' buttons.
TEST(MoreGamesCaptures, TheRowsShowThroughTheirWindow) {
    MoreRun r(3000, 640, 960);
    r.server.route("/icon4.png", R(200, pngBytes(64, 64, 0x2f6fb5)));
    auto games = threeGames(r);
    games.push_back({r.pic("icon4.png"), "Moon Hop", "Jump the craters", "https://games.test/moon"});
    r.feed({{r.pic("stripOrange.png"), "https://games.test/one", ""}}, games);
    r.open();
    ASSERT_TRUE(r.until([&] { return r.settled(); }));
    auto m = r.menu();
    ASSERT_EQ(m->phase(), MoreGamesMenu::Phase::Shown);
    r.f.h.step(30);
    const auto& c = m->container();
    // The mask is read through in the lines below, so the test stops here if there is none.
    ASSERT_TRUE(c->mask);
    EXPECT_EQ(c->mask->height(), 120);
    EXPECT_DOUBLE_EQ(c->maskScaleX, 2.5);
    // The picture is 120 high and stretched to the list's height: a list of 150 points would give
    // 1.25.
    EXPECT_DOUBLE_EQ(c->maskScaleY, m->listHeight() / 120);
    EXPECT_DOUBLE_EQ(c->maskX, 0);
    EXPECT_DOUBLE_EQ(c->maskY, c->y + 10);  // screenY is 0 at 2:3
    // The mask hides what is drawn but takes no part in finding what was tapped, so buttons
    // outside the window keep answering.
    EXPECT_FALSE(c->isHitTestMasked);

    const fs::path dir = fs::path(IQ_BINARY_DIR) / "captures";
    fs::create_directories(dir);
    ASSERT_TRUE(r.f.h.capture(dir / "more-window.png"));
    const auto shot = test::loadPng(dir / "more-window.png");
    // The window's lower edge on screen: the mask's centre + half the stretched picture (its
    // white ends one row short of the picture's edge).
    const double windowBottom = c->localToContent(0, c->maskY + (120 / 2.0 - 1) * c->maskScaleY).y;
    // Averages a block 6 pixels wide and 4 high, centred on the height y in points and 6 pixels in
    // from the button's left edge.
    const auto colourAt = [&](const platform::DisplayPtr& buy, double y) {
        const platform::Rect b = buy->contentBounds();
        return shot.average(static_cast<int>(b.x * 2 + 6), static_cast<int>(y * 2) - 2, 6, 4);
    };
    const auto isBlue = [](platform::Color p) { return p.b > p.r + 60; };
    const auto& buy = m->buyButtons();
    ASSERT_EQ(buy.size(), 4u);
    const platform::Rect first = buy[0]->contentBounds();
    EXPECT_TRUE(isBlue(colourAt(buy[0], first.y + first.h / 2)));
    const platform::Rect third = buy[2]->contentBounds();
    // The window has to end at least 6 points inside the third button, above and below. The
    // samples 4 points to either side, each reaching 1 point further, then both fall on the
    // button, and only the mask can make them differ.
    ASSERT_GT(windowBottom, third.y + 6);
    ASSERT_LT(windowBottom, third.bottom() - 6);
    EXPECT_TRUE(isBlue(colourAt(buy[2], windowBottom - 4))) << "inside the window";
    EXPECT_FALSE(isBlue(colourAt(buy[2], windowBottom + 4))) << "below the window";
    const platform::Rect fourth = buy[3]->contentBounds();
    // The fourth button is on the stage with its bounds, yet at half its height none of its blue
    // is drawn.
    EXPECT_FALSE(isBlue(colourAt(buy[3], fourth.y + fourth.h / 2)));
    m->kill();
}

// While the feed is on its way the panel's "Loading..." reads on the white box.
TEST(MoreGamesCaptures, TheLoadingTextReadsOnThePanel) {
    MoreRun r(3000, 640, 960);
    // The answer is held back for 1.5 s, so the list must still be loading when the picture is
    // taken; the check of the phase below confirms it.
    r.feed({{r.pic("blue.png"), "https://games.test/one", ""}}, threeGames(r), 1500);
    r.open();
    r.f.h.step(20);
    auto m = r.menu();
    ASSERT_TRUE(m);
    ASSERT_EQ(m->phase(), MoreGamesMenu::Phase::Loading);
    ASSERT_TRUE(m->loadingText());
    const fs::path dir = fs::path(IQ_BINARY_DIR) / "captures";
    fs::create_directories(dir);
    ASSERT_TRUE(r.f.h.capture(dir / "more-loading.png"));
    const auto shot = test::loadPng(dir / "more-loading.png");
    const platform::Rect box = m->loadingText()->contentBounds();
    // The darkest pixel across the text's middle is ink, not the white of the panel.
    int darkest = 255 * 3;
    // Goes along one row of pixels at half the text's height, from its left to its right edge,
    // with points doubled to pixels.
    for (int x = static_cast<int>(box.x * 2); x < static_cast<int>((box.x + box.w) * 2); ++x) {
        const auto c = shot.at(x, static_cast<int>((box.y + box.h / 2) * 2));
        darkest = std::min(darkest, static_cast<int>(c.r + c.g + c.b));
    }
    // Red, green and blue of white add up to 765. A sum below 300 means less than 100 a channel on
    // average, which a light or half-faded text would not reach.
    EXPECT_LT(darkest, 300) << "the loading text is lost on its panel";
    m->kill();
}

}  // namespace
}  // namespace iq
