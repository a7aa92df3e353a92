// The start-up's order and what it leaves behind: constants, platform flags, defaults,
// plug-ins, fonts, outside identifiers taken from the settings.
#include <gtest/gtest.h>

#include "Boot.hpp"
#include "Entry.hpp"
#include "config.hpp"
#include "events.hpp"
#include "framework/core/AppError.hpp"
#include "framework/core/Constants.hpp"
#include "framework/core/Data.hpp"
#include "framework/core/Platform.hpp"
#include "framework/u.hpp"
#include "model/Translations.hpp"
#include "platform/Files.hpp"
#include "platform/Services.hpp"
#include "plugin/FacebookConnect/FacebookConnect.hpp"
#include "plugin/Flurry/Flurry.hpp"
#include "plugin/Leaderboard/Leaderboard.hpp"
#include "plugin/Text/Text.hpp"
#include "platform/Settings.hpp"
#include "platform/SystemInfo.hpp"
#include "support/Harness.hpp"

namespace {

using namespace iq;

// For tests that construct an App themselves instead of booting the game: console output is
// dropped, and the game's event table is supplied by hand.
AppOptions quietOptions() {
    AppOptions o;
    o.console = [](const std::string&) {};
    o.applicationEvents = applicationEventTable();
    return o;
}

App& appOf(test::Harness& h) { return dynamic_cast<GameApplication&>(*h.app()).app(); }

TEST(Entry, SetsTheBuildLayoutAndChannelConstants) {
    test::Harness h({.boot = true});
    ConstantTable& c = appOf(h).constants();
    const std::pair<const char*, Value> expected[] = {
        {"NOOK", false},          {"AMAZON", false},        {"VERSION", 1.1},
        {"EPISODE_LIMIT", 4},     {"BASE_DIRECTORY", "android/"},
        {"HD", false},            {"PACKAGE", "com.zumora.controller."},
        {"MENUBLOCKPADDING", 34}, {"MENUTEXTSIZETITLE", 48}, {"MENUTEXTSIZESUBTITLE", 62},
        {"MENUTEXTSIZEARROW", 22}, {"MENUTEXTSIZEBUTTON", 22}, {"MENUTEXTSIZEHOWTO", 18},
        {"HUDHEIGHT", 32},        {"BLOCKWIDTH", 40},       {"SFX_CHANNEL", 25},
        {"BEAM_CHANNEL", 24},     {"ACID_CHANNEL", 23},     {"BOMB_CHANNEL", 22},
        {"SHOCK_CHANNEL", 21},
    };
    // The padding of 34 belongs to a screen 320 wide. GameConstants_test.cpp has it growing by 1
    // for each further 40, as in 35 at 360 and 38 at 480, so this row depends on the harness's
    // screen size.
    for (const auto& [name, value] : expected) EXPECT_EQ(c.get(name), value) << name;
    // Not on iOS: no store identifier; the share link is the maker's site.
    EXPECT_FALSE(c.has("APP_ID"));
    EXPECT_TRUE(c.has("SOCIAL_SHARE_URL"));
}

TEST(Entry, ClaimsAndroidAndSwitchesTheScreenSettings) {
    test::Harness h({.boot = true});
    App& app = appOf(h);
    EXPECT_TRUE(app.platform().record().android);
    EXPECT_TRUE(h.engine().system().statusBarHidden());
    // With the idle timer off the device does not dim or lock the screen while the player is not
    // touching it.
    EXPECT_FALSE(h.engine().system().idleTimer());
}

TEST(Entry, DeclaresTheDefaultsAndCopiesThemIntoTheStore) {
    test::Harness h({.boot = true});
    Data& data = appOf(h).data();
    const std::pair<const char*, Value> expected[] = {
        {"music", true},        {"sfx", true},         {"language", "en"},
        {"bestScore0", 0},      {"bestScore4", 0},     {"stars0", 0},
        {"stars4", 0},          {"completedRound", 1}, {"multiplier", 10},
        {"first", true},        {"feverShown", false}, {"hudShown", false},
        {"ratePrompt", 1},      {"fanPrompt", 0},
    };
    // Two things are checked for each key: the value that readers get, and that the key is marked
    // for saving, since a default could be readable without ever reaching the store.
    for (const auto& [key, value] : expected) {
        EXPECT_EQ(data.get(key), value) << key;
        EXPECT_TRUE(data.isPersisted(key)) << key;
    }
    // The fonts went into the defaults as records.
    TablePtr hand = data.get("handFont").asTable();
    // The table pointer is null when the value is not a table, so the test must stop here before
    // using it.
    ASSERT_TRUE(hand);
    EXPECT_EQ(hand->get("name"), Value("CasinoHand"));
    EXPECT_EQ(data.get("blackFont").asTable()->get("name"), Value("PFDinDisplayPro-Black"));
    EXPECT_EQ(data.get("medFont").asTable()->get("name"), Value("PFDinDisplayPro-Medium"));
    // ... and stand as globals, offsets 0 off iOS.
    TablePtr din = appOf(h).globals().get("din").asTable();
    ASSERT_TRUE(din);
    EXPECT_EQ(din->get("yOffset"), Value(0));
}

TEST(Entry, LoadsThePluginsOfTheBuildInOrderAndSkipsTheOthers) {
    test::Harness h({.boot = true});
    // The plugin events of the record come in the loading order.
    const std::string& log = h.eventLog();
    // Each search starts at the beginning of the record, and the place found must lie beyond the
    // previous one, which is what proves the order.
    std::size_t last = 0;
    // The space after each name ends the match. Without it "Text" would also match the start of
    // "TextDropShadow" and give the wrong place.
    for (const char* name : {"FacebookConnect ", "Leaderboard ", "TextDropShadow ", "Text ", "Flurry "}) {
        auto at = log.find(std::string("plugin - ") + name);
        ASSERT_NE(at, std::string::npos) << name << log;
        EXPECT_GT(at, last) << name;
        last = at;
    }
    for (const char* name : {"FacebookConnect", "Leaderboard", "Text", "Flurry"})
        EXPECT_TRUE(appOf(h).registry().has(name)) << name;
    // A plug-in the build lacks is passed over.
    test::Harness bare;
    // The harness is not booted and only lends its engine, so this App holds nothing but what
    // runEntry puts there. Just one plug-in is handed over, and the run must still finish without
    // an error.
    App app(bare.engine(), quietOptions());
    runEntry(app, {{"Text", textPlugin()}});
    EXPECT_TRUE(app.registry().has("Text"));
    EXPECT_FALSE(app.registry().has("Leaderboard"));
}

TEST(Entry, StartsTheServicePluginsWithTheSettings) {
    test::Harness h({.boot = true});
    App& app = appOf(h);
    auto social = app.registry().get("FacebookConnect").as<FacebookConnect>();
    auto network = app.registry().get("Leaderboard").as<Leaderboard>();
    auto analytics = app.registry().get("Flurry").as<Flurry>();
    // A plug-in registered under the name but of another type gives null here, so the lookup and
    // the type are both checked before use.
    ASSERT_TRUE(social && network && analytics);
    EXPECT_TRUE(social->initialised());
    EXPECT_FALSE(social->loginStatus());  // every run starts logged out
    EXPECT_TRUE(analytics->started());
    EXPECT_TRUE(h.engine().services().analytics().started());
    h.step();  // the application's start signs in to the game network
    EXPECT_TRUE(network->signedIn());
    // The shipped rows reach the local game network by title.
    network->score("Episode2", Value(83000));
    auto& local = dynamic_cast<platform::LocalGameNetwork&>(h.engine().services().gameNetwork());
    EXPECT_EQ(local.bestScore(h.engine().settings().text("gameNetwork.leaderboards.openfeint.Episode2")),
              83000);
}

TEST(Entry, AConstantSetBeforeTheEntryStopsIt) {
    test::Harness h;
    App app(h.engine(), quietOptions());
    // A constant can be set only once. The entry sets VERSION itself, meets the value already
    // there and stops with an error instead of overwriting it.
    app.constants().set("VERSION", Value(9));
    EXPECT_THROW(runEntry(app, {}), AppError);
}

TEST(Entry, AGivenBaseDirectoryIsKept) {
    test::Harness h;
    App app(h.engine(), quietOptions());
    // Unlike VERSION above, this constant may be set in advance: the entry keeps the given value
    // and does not try to set it again.
    app.constants().set("BASE_DIRECTORY", Value("test/"));
    runEntry(app, {});
    EXPECT_EQ(app.constants().get("BASE_DIRECTORY"), Value("test/"));
}

TEST(Entry, UnknownSceneOnTheCommandLineIsAnError) {
    test::Harness h;
    platform::RunOptions run;
    run.headless = true;
    run.scene = "noSuchScene";
    // The bad name is refused during the boot itself, before any frame runs, and as a usage error
    // so that it can be told from a failure inside the game.
    EXPECT_THROW(bootApplication(h.engine(), run), platform::UsageError);
}

TEST(Entry, ASceneNameShowsThatSceneInsteadOfTheSplash) {
    test::Harness h({.boot = true, .scene = "title"});
    h.step();
    auto& game = dynamic_cast<GameApplication&>(*h.app());
    EXPECT_EQ(game.splash(), nullptr);
    EXPECT_NE(game.keyRouter(), nullptr);
    // The title renders at frame 0 here, whereas a run that goes through the splash reaches it at
    // frame 60.
    EXPECT_NE(h.eventLog().find("0 render ended com.scene.title"), std::string::npos)
        << h.eventLog();
    // The chosen scene is also written to the data under "scene", so code that reads the current
    // scene there sees the same name as after a normal start.
    EXPECT_EQ(game.app().data().get("scene"), Value("title"));
}

// Only the environment text depends on the flag; the name and model are passed on unchanged.
PlatformRecord platformOf(const char* name, const char* model, bool simulator = false) {
    return PlatformRecord::detect(name, model, simulator ? "simulator" : "device");
}

// Either edition flag leads to the same amazon/ folder. Without one, the platform decides, and on
// iOS the model separates iPad from iPhone.
TEST(Entry, BaseDirectoryByPlatformAndEdition) {
    PlatformRecord android = platformOf("Android", "Pixel");
    PlatformRecord ipad = platformOf("iPhone OS", "iPad");
    PlatformRecord iphone = platformOf("iPhone OS", "iPhone");
    EXPECT_EQ(baseDirectory(android, {}), "android/");
    EXPECT_EQ(baseDirectory(android, {.nook = true}), "amazon/");
    EXPECT_EQ(baseDirectory(android, {.amazon = true}), "amazon/");
    EXPECT_EQ(baseDirectory(ipad, {}), "iPad/");
    EXPECT_EQ(baseDirectory(iphone, {}), "iPhone/");
}

TEST(Entry, AnalyticsKeyComesFromTheSettingsByPlatform) {
    // The second text is laid over the first key by key: keyOther becomes LOCAL, while the other
    // four keys of the same object keep their values. A replacement of the whole analytics object
    // would lose them.
    platform::Settings s(R"({"analytics": {"keyPad": "PAD", "keyPhone": "PHONE",
        "keyAmazon": "AMAZON", "keyNook": "NOOK", "keyOther": "OTHER"}})",
                         R"({"analytics": {"keyOther": "LOCAL"}})");
    struct Case {
        PlatformRecord platform;
        Edition edition;
        const char* key;
    };
    // The order of the tests shows where two conditions hold at once: iOS comes before the
    // editions, and Amazon before Nook. A platform that is neither iOS nor an edition, such as the
    // simulator on a Mac, falls through to keyOther.
    const Case cases[] = {
        {platformOf("iPhone OS", "iPad"), {}, "PAD"},
        {platformOf("iPhone OS", "iPhone"), {}, "PHONE"},
        // iOS is tested before the editions.
        {platformOf("iPhone OS", "iPhone"), {.amazon = true}, "PHONE"},
        {platformOf("Android", "Pixel"), {.amazon = true}, "AMAZON"},
        {platformOf("Android", "Pixel"), {.nook = true, .amazon = true}, "AMAZON"},
        {platformOf("Android", "Pixel"), {.nook = true}, "NOOK"},
        {platformOf("Android", "Pixel"), {}, "LOCAL"},
        {platformOf("Mac OS X", "", true), {}, "LOCAL"},
    };
    for (const auto& c : cases) EXPECT_EQ(analyticsKey(c.platform, c.edition, s), c.key) << c.key;
}

TEST(Entry, OutsideIdentifiersComeFromTheSettings) {
    test::Harness h;
    auto& files = h.engine().files();
    ASSERT_TRUE(platform::Files::writeFileAtomic(
        files.documentsDir() / "settings.json",
        R"({"site": "https://maker.test", "social": {"appId": "S-1", "appIdHD": "S-HD",
            "facebookPage": "https://social.test/maker", "twitterPage": "https://tw.test/m"}})"));
    // The file was written after the engine had read its settings, so they must be read again.
    // This has to happen before runEntry, which copies the values into constants that cannot be
    // set a second time.
    h.engine().settings().reload(files);
    App app(h.engine(), quietOptions());
    runEntry(app, {});
    ConstantTable& c = app.constants();
    // The settings hold two social identifiers, and the plain one is taken, not the one for HD.
    EXPECT_EQ(c.get("FACEBOOK_APP_ID"), Value("S-1"));
    EXPECT_EQ(c.get("SOCIAL_FACEBOOK_URL"), Value("https://social.test/maker"));
    EXPECT_EQ(c.get("SOCIAL_TWITTER_URL"), Value("https://tw.test/m"));
    EXPECT_EQ(c.get("SOCIAL_SHARE_URL"), Value("https://maker.test"));
}

TEST(Config, ContentAreaAndImageSuffixes) {
    const ContentConfig& c = contentConfig();
    EXPECT_EQ(c.width, 320);
    EXPECT_EQ(c.height, 480);
    EXPECT_EQ(c.fps, 30);
    EXPECT_EQ(c.scale, "letterbox");
    // Both limits belong to the larger suffix: 1.4 already gives @1_5 and 1.8 already gives @2.
    // There is no larger set, so a factor of 3 stays with @2.
    const std::pair<double, const char*> cases[] = {
        {1, ""}, {1.39, ""}, {1.4, "@1_5"}, {1.79, "@1_5"}, {1.8, "@2"}, {3, "@2"}};
    for (const auto& [factor, suffix] : cases) EXPECT_EQ(imageSuffixForFactor(factor), suffix);
}

}  // namespace

namespace {

// The notice of a second game on the documents folder speaks the player's language.
TEST(Entry, TheLockedOutNoticeSpeaksEveryLanguage) {
    test::Harness h({.boot = true});
    App& a = appOf(h);
    // Taken before any language change and kept as a copy, because the English texts serve below
    // both as the keys of the language table and as the texts to differ from.
    const LockedOutNotice english = lockedOutNotice(*h.app());
    EXPECT_EQ(english.title, "Progress is not saved");
    for (std::string_view code : Translations::LANGUAGE_CODES) {
        SCOPED_TRACE(std::string(code));
        a.data().set("language", Value(std::string(code)), true);
        // The notice is asked for again after each change, since it is put together in the
        // language set at the time of the call.
        const LockedOutNotice n = lockedOutNotice(*h.app());
        const LanguageTable& table = Translations::of(a).table();
        for (const std::string* text : {&english.title, &english.message})
            EXPECT_TRUE(table.has(*text, code)) << *text;
        // In English the notice equals the reference, so the two inequality checks would fail.
        if (code == "en") continue;
        EXPECT_NE(n.title, english.title);
        EXPECT_NE(n.message, english.message);
    }
    a.data().set("language", Value("de"), true);
    // The loop accepts any text that differs from the English. This pins one real translation, so
    // a notice in the wrong language would be noticed.
    EXPECT_EQ(lockedOutNotice(*h.app()).title, "Fortschritt wird nicht gespeichert");
}

}  // namespace
