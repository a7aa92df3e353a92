// The more-games screen against a loopback web server started by each test: the banners and
// their turns, the rows with their BUY links, scrolling, and every way the feed or its
// pictures can fail or lie.
#include "scene/more.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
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
#include "platform/Native.hpp"
#include "support/FakeWebServer.hpp"
#include "support/MenuFixture.hpp"

namespace iq {
namespace {

namespace fs = std::filesystem;
using testing::findWidget;
using testing::logged;
using testing::MenuFixture;
using test::FakeWebServer;
using R = FakeWebServer::Response;

constexpr int TITLE_LIVE = 81;

// A PNG of one colour with a lighter band across it.
std::string pngBytes(int w, int h, Uint32 rgb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, rgb >> 16, (rgb >> 8) & 0xff, rgb & 0xff));
    SDL_Rect band{0, h / 3, w, h / 3};
    const auto lighter = [](Uint32 c) { return static_cast<Uint8>((c + 255) / 2); };
    SDL_FillRect(s, &band, SDL_MapRGB(s->format, lighter(rgb >> 16), lighter((rgb >> 8) & 0xff),
                                      lighter(rgb & 0xff)));
    // Encoded in memory: a file of a fixed name would be shared by copies of this test
    // running at once.
    std::string png(static_cast<std::size_t>(w) * h * 8 + 4096, '\0');
    SDL_RWops* rw = SDL_RWFromMem(png.data(), static_cast<int>(png.size()));
    const bool ok = rw && IMG_SavePNG_RW(s, rw, 0) == 0;
    png.resize(ok ? static_cast<std::size_t>(SDL_RWtell(rw)) : 0);
    if (rw) SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return png;
}

struct Banner {
    std::string img, url, link;
};
struct Game {
    std::string icon, title, tag, url;
};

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
    explicit MoreRun(int totalTimeoutMs = 3000, int width = 320, int height = 480)
        : f({.width = width,
             .height = height,
             .boot = true,
             .settings = "{\"site\": \"" + server.url("") + "\", \"http\": {\"totalTimeoutMs\": " +
                         std::to_string(totalTimeoutMs) + "}}"}) {
        server.route("/blue.png", R(200, pngBytes(300, 100, 0x2f6fb5)));
        server.route("/orange.png", R(200, pngBytes(300, 100, 0xe8892b)));
        server.route("/icon1.png", R(200, pngBytes(64, 64, 0x6bbf3a)));
        server.route("/icon2.png", R(200, pngBytes(64, 64, 0xc0392b)));
        server.route("/icon3.png", R(200, pngBytes(64, 64, 0x8e44ad)));
    }
    App& app() { return f.app(); }
    void feed(const std::vector<Banner>& banners, const std::vector<Game>& games, int delayMs = 0) {
        server.route(feedPath(), R(200, feedXml(banners, games)).delay(delayMs));
    }
    // The feed's path and query on the loopback site.
    std::string feedPath() { return MoreGamesMenu::feedUrl(app()).substr(server.url("").size()); }
    std::string pic(const char* name) { return server.url(std::string("/") + name); }
    void open() {
        f.h.step(TITLE_LIVE);
        auto more = findWidget<MenuButton>(f.h, "More");
        ASSERT_TRUE(more);
        f.tapOn(*more);
        f.h.step(10);
        ASSERT_EQ(logged(f.h, "render ended com.scene.more"), 1);
    }
    MoreScene* scene() { return View::of(app()).latest<MoreScene>().get(); }
    MoreGamesMenuPtr menu() {
        auto* s = scene();
        return s ? s->menu() : nullptr;
    }
    // Runs frames until the condition holds (the loopback answers on its own threads).
    bool until(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            f.h.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    bool settled() {
        auto m = menu();
        return m && m->phase() != MoreGamesMenu::Phase::Loading;
    }
    const std::vector<std::string>& opened() { return f.h.engine().native().openedUrls(); }

    FakeWebServer server;
    MenuFixture f;
};

std::vector<Game> threeGames(MoreRun& r) {
    return {{r.pic("icon1.png"), "Ball Bash", "Smash every block", "https://games.test/ball"},
            {r.pic("icon2.png"), "Ink Racer", "Draw the road", "https://games.test/racer"},
            {r.pic("icon3.png"), "Sky Sweeper", "Clear the clouds", "https://games.test/sky"}};
}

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
    ASSERT_EQ(feed->banners.size(), 2u);
    EXPECT_EQ(feed->banners[0].img, "http://a.test/b1.png");
    EXPECT_EQ(feed->banners[0].link, "http://a.test/1");  // url before link
    EXPECT_EQ(feed->banners[1].link, "http://a.test/2");  // link when there is no url
    ASSERT_EQ(feed->games.size(), 2u);                     // the last games element counts
    EXPECT_EQ(feed->games[0].title, "Tom & Ann");
    EXPECT_EQ(feed->games[0].tag, "Fun <3");
    EXPECT_EQ(feed->games[0].url, "http://a.test/buy");
    EXPECT_EQ(feed->games[1].title, "Two");
    EXPECT_EQ(feed->games[1].icon, "");
}

TEST(MoreGamesFeed, RefusesWhatIsNoFeedAndReadsNoEntities) {
    EXPECT_FALSE(MoreGamesFeed::parse(""));
    EXPECT_FALSE(MoreGamesFeed::parse("<feed><banner></feed>"));
    EXPECT_FALSE(MoreGamesFeed::parse("just text"));
    EXPECT_FALSE(MoreGamesFeed::parse("<feed>" + std::string(MoreGamesFeed::MAX_BYTES, ' ') + "</feed>"));
    // A document type with an external entity: nothing is fetched or expanded.
    const auto f = MoreGamesFeed::parse(
        "<?xml version=\"1.0\"?><!DOCTYPE f [<!ENTITY x SYSTEM \"file:///etc/passwd\">"
        "<!ENTITY y \"yyyyyyyyyy\">]><f><games><g><title>&x;&y;</title></g></games></f>");
    if (f) {
        ASSERT_EQ(f->games.size(), 1u);
        EXPECT_EQ(f->games[0].title.find("root"), std::string::npos);
        EXPECT_EQ(f->games[0].title.find("yyyy"), std::string::npos);
    }
    // Far more games than a list shows are cut at the cap.
    std::string many = "<f><games>";
    for (int i = 0; i < 500; ++i) many += "<g><title>t</title></g>";
    many += "</games></f>";
    EXPECT_EQ(MoreGamesFeed::parse(many)->games.size(), MoreGamesFeed::MAX_GAMES);
}

TEST(MoreGamesFeed, OnlySaneWebAddressesOpen) {
    struct Case {
        std::string url;
        bool opens;
    };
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
    const std::string a = MoreGamesMenu::pictureCacheName("http://x.test/../x.png");
    const std::string b = MoreGamesMenu::pictureCacheName("http://x.test/a/data.txt");
    const std::string c = MoreGamesMenu::pictureCacheName("http://y.test/b/data.txt");
    for (const auto& n : {a, b, c}) {
        EXPECT_TRUE(platform::Http::isCacheName(n)) << n;
        EXPECT_EQ(n.find('/'), std::string::npos);
        EXPECT_EQ(n.rfind("more-", 0), 0u) << n;
    }
    EXPECT_NE(b, c) << "the same last characters, different pictures";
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
    EXPECT_FALSE(m->getTimer().isActive());
    EXPECT_EQ(m->bannerLink(), "https://games.test/banner");
    EXPECT_EQ(m->rows()->numChildren(), 3 + 2);  // three rows and two separators
    EXPECT_NEAR(m->bannerGroup()->contentBounds().w, m->listWidth(), 1e-6);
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
    EXPECT_EQ(m->bannerGroup()->child(m->bannerGroup()->numChildren()), first) << "on top";
    r.f.h.step(20);
    EXPECT_NEAR(first->alpha, 1, 1e-9);
    r.f.tapOn(*m->bannerGroup());
    r.f.h.step(1);
    ASSERT_EQ(r.opened().size(), 1u);
    EXPECT_EQ(r.opened().back(), firstLink);
    r.f.h.step(90);  // the first turn
    auto second = m->currentBanner();
    EXPECT_NE(second, first);
    r.f.h.step(20);
    EXPECT_NEAR(first->alpha, 0, 1e-9);
    EXPECT_NEAR(second->alpha, 1, 1e-9);
    r.f.tapOn(*m->bannerGroup());
    r.f.h.step(1);
    ASSERT_EQ(r.opened().size(), 2u);
    EXPECT_NE(r.opened().back(), firstLink);
    const std::set<std::string> links = {r.opened()[0], r.opened()[1]};
    EXPECT_EQ(links, (std::set<std::string>{"https://games.test/one", "https://games.test/two-by-link"}));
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
    ASSERT_LT(m->contentHeight(), m->listHeight());
    r.f.h.step(20);
    const platform::Rect c = m->container()->contentBounds();
    const double x = c.x + 100, y = c.y + 30;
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
    r.feed({}, games);  // no banner: the rows are built at once
    r.open();
    ASSERT_TRUE(r.until([&] { return r.settled(); }));
    auto m = r.menu();
    ASSERT_EQ(m->phase(), MoreGamesMenu::Phase::Shown);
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
    r.f.h.touch(platform::TouchPhase::Moved, x, y - 900);
    r.f.h.step();
    const double past = m->rows()->y;
    EXPECT_LT(past, end);
    EXPECT_GT(past, end - 34) << "it gives less and less";
    r.f.h.touch(platform::TouchPhase::Ended, x, y - 900);
    r.f.h.step(9);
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
    const double windowBottom = m->container()->localToContent(0, m->listHeight()).y;
    const ScreenMetrics& sm = Display::of(r.app()).metrics();
    std::size_t hidden = m->buyButtons().size();
    for (std::size_t i = 0; i < m->buyButtons().size(); ++i) {
        const platform::Rect b = m->buyButtons()[i]->contentBounds();
        if (b.y > windowBottom && b.y + b.h < sm.screenBottom) {
            hidden = i;
            break;
        }
    }
    ASSERT_LT(hidden, m->buyButtons().size()) << "a button below the window " << c.y << " " << windowBottom;
    r.f.tapOn(*m->buyButtons()[hidden]);
    ASSERT_FALSE(r.opened().empty());
    EXPECT_EQ(r.opened().back(), "https://games.test/" + std::to_string(hidden));
}

TEST(MoreGames, ANarrowListShowsWrappedTitlesWithoutTagLines) {
    MoreRun r;
    r.feed({}, {{r.pic("icon1.png"), "A very long game title here", "Never shown", "https://games.test/x"}});
    r.f.h.step(TITLE_LIVE);
    auto m = MoreGamesMenu::init(r.app(), 180, 150);
    ASSERT_TRUE(r.until([&] { return m->phase() != MoreGamesMenu::Phase::Loading; }));
    ASSERT_EQ(m->phase(), MoreGamesMenu::Phase::Shown);
    auto row = std::dynamic_pointer_cast<platform::Group>(m->rows()->child(1));
    ASSERT_TRUE(row);
    std::vector<std::string> texts;
    std::function<void(const platform::Group&)> walk = [&](const platform::Group& g) {
        for (const auto& c : g.children()) {
            if (auto t = std::dynamic_pointer_cast<TextObject>(c)) texts.push_back(t->text());
            if (auto sub = std::dynamic_pointer_cast<platform::Group>(c)) walk(*sub);
        }
    };
    walk(*row);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string("Never shown")), 0);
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
    EXPECT_EQ(logged(r.f.h, "render ended com.scene.title"), 2);
    EXPECT_EQ(m->phase(), MoreGamesMenu::Phase::Removed);
    EXPECT_FALSE(m->panel()->onStage());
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
        std::function<void(MoreRun&)> serve;
    };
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
        MoreRun r(600);
        c.serve(r);
        r.open();
        ASSERT_TRUE(r.until([&] { return r.settled(); }, 900));
        auto m = r.menu();
        EXPECT_EQ(m->phase(), MoreGamesMenu::Phase::Unavailable);
        ASSERT_TRUE(m->message());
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
    r.app().data().set("hudShown", Value(true));
    r.app().data().set("completedRound", Value(5), true);
    r.app().data().save();
    std::string before = platform::Files::read(docs / "data.txt").text;
    ASSERT_FALSE(before.empty());
    // Pictures whose addresses end like the game's own files, and titles that look like paths.
    r.server.route("/a/data.txt", R(200, pngBytes(300, 100, 0x2f6fb5)));
    r.server.route("/x.png", R(200, pngBytes(64, 64, 0x6bbf3a)));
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
    EXPECT_FALSE(fs::exists(docs / "cache" / "../x.png_icon.png"));
    for (const auto& e : fs::directory_iterator(docs / "cache")) {
        const std::string name = e.path().filename().string();
        EXPECT_TRUE(name == MoreGamesMenu::FEED_FILE || name.rfind("more-", 0) == 0) << name;
    }
    r.f.h.step(20);
    for (const auto& buy : m->buyButtons()) {
        r.f.tapOn(*buy);
        r.f.h.step(1);
    }
    r.f.tapOn(*m->currentBanner());
    r.f.h.step(1);
    EXPECT_TRUE(r.opened().empty()) << r.opened().front();
}

TEST(MoreGames, TheFeedFileIsReplacedWholeOrNotAtAll) {
    MoreRun r;
    r.feed({}, threeGames(r));
    r.open();
    ASSERT_TRUE(r.until([&] { return r.settled(); }));
    const fs::path feedFile = r.f.h.engine().files().documentsDir() / "cache" / MoreGamesMenu::FEED_FILE;
    const std::string first = platform::Files::read(feedFile).text;
    EXPECT_NE(first.find("Ink Racer"), std::string::npos);
    r.f.h.key("back");
    r.f.h.step(11);
    // The next visit's download breaks off: the old file stays as it was.
    r.server.route(r.feedPath(), R(404, "gone"));
    r.f.h.step(30);
    auto more = findWidget<MenuButton>(r.f.h, "More");
    ASSERT_TRUE(more);
    r.f.tapOn(*more);
    r.f.h.step(10);
    ASSERT_TRUE(r.until([&] { return r.settled(); }));
    EXPECT_EQ(r.menu()->phase(), MoreGamesMenu::Phase::Unavailable);
    EXPECT_EQ(platform::Files::read(feedFile).text, first);
    for (const auto& e : fs::directory_iterator(feedFile.parent_path()))
        EXPECT_NE(e.path().filename().string()[0], '.') << "no half-written file is left";
}

// The list at 640 x 960 as a player sees it, kept in <build>/captures.
TEST(MoreGamesCaptures, TheListAgainstTheLoopbackFeed) {
    MoreRun r(3000, 640, 960);
    r.feed({{r.pic("blue.png"), "https://games.test/one", ""}, {r.pic("orange.png"), "https://games.test/two", ""}},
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
    const auto blue = shot.average(static_cast<int>(buy.x * 2 + 4), static_cast<int>(buy.y * 2 + 4), 8, 8);
    EXPECT_GT(blue.b, blue.r + 60);
}

}  // namespace
}  // namespace iq
