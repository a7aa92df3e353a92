// The developer tools: only a --dev run has them; the hold gesture and the debug menu, the
// checked wrappers over the game network and analytics, the toggle and the file loader.
#include <gtest/gtest.h>

#include <algorithm>

#include "Boot.hpp"
#include "events.hpp"
#include "framework/core/AppError.hpp"
#include "framework/core/Data.hpp"
#include "framework/display/Display.hpp"
#include "framework/util/Beta.hpp"
#include "helpers/util/load.hpp"
#include "helpers/util/toggle.hpp"
#include "platform/Analytics.hpp"
#include "platform/Files.hpp"
#include "platform/Services.hpp"
#include "platform/Settings.hpp"
#include "platform/Stage.hpp"
#include "support/Harness.hpp"

namespace {

using namespace iq;
using platform::TouchPhase;

// The cast is to a reference, so a harness running another kind of application throws
// std::bad_cast here instead of yielding null.
App& appOf(test::Harness& h) { return dynamic_cast<GameApplication&>(*h.app()).app(); }

// Compares whole messages, so a test must give the exact text, punctuation included.
bool said(Beta& beta, const std::string& text) {
    const auto& m = beta.messages();
    return std::find(m.begin(), m.end(), text) != m.end();
}

// The finger stays down for the given number of frames. The extra step after the release lets the
// application run a frame before the caller looks at the result.
void hold(test::Harness& h, double x, double y, int frames) {
    h.touch(TouchPhase::Began, x, y);
    h.step(frames);
    h.touch(TouchPhase::Ended, x, y);
    h.step();
}

TEST(DevTools, OnlyADevRunHasThem) {
    test::Harness h({.boot = true});
    h.step(70);
    EXPECT_FALSE(appOf(h).registry().has("Beta"));
    EXPECT_THROW(Beta::of(appOf(h)), std::exception);
}

TEST(DevTools, HoldingAFingerASecondOpensTheMenu) {
    test::Harness h({.boot = true, .dev = true});
    // The program's record has the title scene beginning to render at frame 60, so 70 steps get
    // past the splash before the tools are tried.
    h.step(70);
    Beta& beta = Beta::of(appOf(h));
    EXPECT_TRUE(appOf(h).registry().has("Beta"));
    EXPECT_EQ(appOf(h).data().get(Beta::DEBUG_TIME_KEY), Value(1000));

    // At 30 frames a second, 20 frames are about 667 ms, short of the 1000 in DEBUG_TIME_KEY,
    // while 31 frames are about 1033 ms and pass it.
    hold(h, 100, 100, 20);  // two thirds of a second
    EXPECT_FALSE(beta.menuShown());
    hold(h, 100, 100, 31);
    EXPECT_TRUE(beta.menuShown());
    EXPECT_EQ(h.engine().stage().root()->children().back(), beta.menu()) << "on top";
}

TEST(DevTools, MenuSectorsRunTheirTools) {
    test::Harness h({.boot = true, .dev = true});
    h.step(70);
    Beta& beta = Beta::of(appOf(h));
    // Held over the title's logo, which takes no touches (the Play button would).
    hold(h, 160, 100, 31);  // opens; this release only arms the close
    // The taps below mean something only while the menu is open; without it they would land on the
    // title scene, so the test stops here on failure.
    ASSERT_TRUE(beta.menuShown());
    h.step(15);

    // Sectors are counted from the middle of the 320 by 480 screen and not from the held point.
    // Here y is 90 above 240, outside the 40 of the centre, which gives the top sector; measured
    // from the held point (160, 100) the same tap would lie below.
    h.tap(160, 150);  // top
    EXPECT_TRUE(beta.overlayShown());
    h.step(10);
    EXPECT_NE(beta.fpsText().find("FPS: "), std::string::npos);

    // This tap is 90 to the left of the middle at the same height, so the vertical test does not
    // claim it and it falls to the left sector.
    h.tap(70, 240);  // left
    ASSERT_TRUE(beta.printWindow());
    EXPECT_TRUE(said(beta, ":: PRINT ::"));
    EXPECT_GT(beta.printWindow()->numChildren(), 0) << "the message went into the window";

    h.tap(160, 240);  // centre: the close was armed by the opening release
    h.step(20);
    EXPECT_FALSE(beta.menuShown());
}

TEST(DevTools, SectorOfAPoint) {
    struct Case {
        double x, y;
        int sector;
    };
    // The centre is a square with its edge included: (200, 280) is 40 away on both axes, over 56
    // in a straight line, and still gives 0. One more point outwards leaves it, as 119 and 201
    // show. For (20, 100) both offsets are -140, and the vertical one decides, giving 1 and not 4.
    const Case cases[] = {
        {160, 240, 0}, {200, 280, 0},  // within 40 of the centre
        {160, 100, 1}, {300, 240, 2}, {160, 400, 3}, {20, 240, 4},
        {20, 100, 1},  {300, 400, 3},  // the vertical test wins
        {119, 240, 4}, {201, 240, 2}, {160, 199, 1}, {160, 281, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Beta::sectorAt(160, 240, c.x, c.y), c.sector) << c.x << "," << c.y;
}

TEST(DevTools, Figures) {
    // 10000 is both the answer for an empty list and an upper limit: a list holding just 20000
    // still gives 10000.
    EXPECT_EQ(Beta::minElement({}), 10000);
    EXPECT_EQ(Beta::minElement({30, 12, 29}), 12);
    EXPECT_EQ(Beta::minElement({20000}), 10000);
    EXPECT_EQ(Beta::memoryText(0), "Mem: 0.00 mb");
    // A megabyte is a million bytes here; dividing by 1048576 would give 11.77.
    EXPECT_EQ(Beta::memoryText(12345678), "Mem: 12.35 mb");  // rounded up
    // The argument is the length of a frame in milliseconds: 1000 / 40 gives 25. A zero length
    // gives 0 rather than a division by zero.
    EXPECT_EQ(Beta::frameRate(1000.0 / 30), 30);
    EXPECT_EQ(Beta::frameRate(40), 25);
    EXPECT_EQ(Beta::frameRate(0), 0);
}

// The order of the calls matters, because each service is tried before it is enabled, then enabled
// with faulty input, then properly. A message check searches the whole list, so it shows that the
// text has been said by then, not that the latest call said it.
TEST(DevTools, ServiceWrappersCheckTheirInput) {
    test::Harness h({.boot = true, .dev = true});
    h.step();
    Beta& beta = Beta::of(appOf(h));

    EXPECT_TRUE(beta.enable("nosuch").isNil());
    EXPECT_TRUE(said(beta, "The library: nosuch was not found. Please check your spelling."));
    EXPECT_FALSE(beta.enable("math").isNil());
    EXPECT_TRUE(beta.enable("Loop").isObject());

    EXPECT_FALSE(beta.log("Scene: Title"));
    EXPECT_TRUE(said(beta, "Please Enable Analytics before attempting to log an event."));
    beta.enable("analytics");
    EXPECT_TRUE(said(beta, "Please supply a valid app ID"));
    // Enabling without an app ID only reports the problem; analytics stays off and logging is
    // still refused.
    EXPECT_FALSE(beta.log("Scene: Title"));
    beta.enable("analytics", Value(Table::record({{"appId", Value("DEVKEY")}})));
    EXPECT_TRUE(h.engine().services().analytics().started());
    EXPECT_TRUE(beta.log("Scene: Title"));

    EXPECT_FALSE(beta.achieve(Value(12345)));
    EXPECT_TRUE(said(beta, "Invalid achievement number"));
    // The same name is accepted further down, once the game network has been enabled, so this
    // refusal depends on the missing set-up and not on the spelling.
    EXPECT_FALSE(beta.achieve(Value("Block Star")));
    EXPECT_TRUE(said(beta, "Cannot find that achievement"));
    EXPECT_FALSE(beta.highScore(Value(1234567), 10, ""));
    EXPECT_TRUE(said(beta, "Invalid leaderboard number"));

    beta.enable("openfeint");
    EXPECT_TRUE(said(beta, "Please provide me with Open Feint info"));
    beta.enable("openfeint", Value(Table::record({{"productKey", Value("k")}})));
    // One call reports both missing fields instead of stopping at the first, and the product key
    // that was given draws no complaint.
    EXPECT_TRUE(said(beta, "Missing Open Feint product secret"));
    EXPECT_TRUE(said(beta, "Missing Open Feint app ID"));
    EXPECT_FALSE(said(beta, "Missing Open Feint product key"));
    // The names now resolve through this build's tables.
    EXPECT_TRUE(beta.achieve(Value("Block Star")));
    EXPECT_TRUE(beta.achieve(Value(200002)));
    EXPECT_TRUE(beta.highScore(Value("Episode1"), 4200, "4200 Points"));
    // Enabling the network does not make every name valid: a leaderboard title that the tables
    // lack is still refused.
    EXPECT_FALSE(beta.highScore(Value("Episode9"), 1, ""));
    EXPECT_TRUE(said(beta, "Cannot find that leaderboard"));
}

// The state is the string "false", not a boolean, so a toggle built from this record starts off
// only because the text is read as a state.
TablePtr textToggle() {
    return Table::record({{"onText", Value("On")},
                          {"offText", Value("Off")},
                          {"textSize", Value(20)},
                          {"state", Value("false")}});
}

TEST(DevTools, ToggleNeedsParameters) {
    test::Harness h({.boot = true, .dev = true});
    try {
        newToggle(appOf(h), nullptr);
        // FAIL returns from the test without throwing an AppError, so the handler below cannot
        // mistake it for the expected error.
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_STREQ(e.what(), "You must supply parameters to make a new Toggle");
    }
}

TEST(DevTools, ToggleStateReading) {
    // Only the boolean false and the text "false" read as off. Nil reads as on, so a toggle given
    // no state starts on, and so does the number 0.
    const std::pair<Value, bool> cases[] = {{Value(), true},       {Value(true), true},
                                            {Value(false), false}, {Value("false"), false},
                                            {Value("true"), true}, {Value(0), true}};
    for (const auto& [v, on] : cases) EXPECT_EQ(Toggle::readState(v), on) << v.toString();
}

TEST(DevTools, ATouchFlipsTheToggleAndGoesThrough) {
    test::Harness h({.boot = true, .dev = true});
    h.step(70);
    App& app = appOf(h);
    // Something below the toggle that also wants the touch.
    auto below = app.get<Display>().newRect(nullptr, 0, 0, 320, 480);
    // Inserted before the toggle, so the toggle lies above it and is offered the touch first. The
    // count below therefore shows whether the toggle lets the touch through.
    h.engine().stage().root()->insert(below);
    int belowTouches = 0;
    below->addTouchListener([&](const platform::TouchEvent& e) {
        // The comparison adds 1 for the began phase and 0 for the others, so a whole tap counts
        // once.
        belowTouches += e.phase == TouchPhase::Began;
        return true;
    });
    auto toggle = newToggle(app, textToggle());
    h.engine().stage().root()->insert(toggle);
    toggle->x = 100;
    toggle->y = 100;
    ASSERT_FALSE(toggle->state);
    EXPECT_FALSE(toggle->onFace->isVisible);
    EXPECT_TRUE(toggle->offFace->isVisible);
    EXPECT_NE(toggle->touchArea.lock(), toggle) << "texts get a larger hit area";

    std::vector<bool> reported;
    toggle->callback = [&](Toggle& t) { reported.push_back(t.state); };
    // The bounds are read after the toggle has been moved, because the tap needs the area's place
    // on the screen. Tapping its middle works whatever size the texts give it.
    platform::Rect area = toggle->touchArea.lock()->contentBounds();
    h.tap(area.x + area.w / 2, area.y + area.h / 2);
    EXPECT_TRUE(toggle->state);
    EXPECT_TRUE(toggle->onFace->isVisible);
    // A tap has a began and an ended phase, yet the callback runs once, and by then the state has
    // already changed.
    EXPECT_EQ(reported, std::vector<bool>{true});
    EXPECT_EQ(belowTouches, 1);

    // This switches the toggle off silently. The next call switches it on with a report, so the
    // list holds two true entries and no false between them.
    toggle->setState(Value("false"));
    EXPECT_EQ(reported.size(), 1u) << "no report without notify";
    toggle->setState(Value(true), true);
    EXPECT_EQ(reported, (std::vector<bool>{true, true}));
}

TEST(DevTools, PictureToggleTakesTouchesItself) {
    test::Harness h({.boot = true, .dev = true});
    auto toggle = newToggle(appOf(h), Table::record({{"on", Value("splash/png_zumoraButton.png")},
                                                    {"off", Value("splash/png_zumoraType.png")},
                                                    {"onWidth", Value(67)},
                                                    {"onHeight", Value(66)},
                                                    {"offWidth", Value(156)},
                                                    {"offHeight", Value(45)}}));
    ASSERT_TRUE(toggle->onFace && toggle->offFace);
    EXPECT_TRUE(toggle->state);
    // With pictures the toggle is its own touch area, unlike the text kind, which has a separate,
    // larger one.
    EXPECT_EQ(toggle->touchArea.lock(), toggle);
    EXPECT_DOUBLE_EQ(toggle->onFace->width(), 67);
}

// Builds an engine and an App directly, without the start-up, so that the resource folder can be a
// temporary one filled by the test. Members are destroyed in reverse order: the App goes before
// the engine it refers to, and the folder goes last.
struct LoaderFixture {
    test::TempDir resources;
    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<App> app;
    LoaderFixture() {
        platform::EngineOptions o;
        o.headless = true;
        o.resourceDir = resources.path();
        o.dataDir = resources.path() / "docs";
        engine = std::make_unique<platform::Engine>(o);
        AppOptions ao;
        ao.console = [](const std::string&) {};
        app = std::make_unique<App>(*engine, ao);
    }
};

TEST(DevTools, LoadDecodesJsonAndOpensOtherFiles) {
    LoaderFixture f;
    ASSERT_TRUE(platform::Files::writeFileAtomic(f.resources.path() / "model.json",
                                                 R"({"b": [1, "two", true], "a": null})"));
    ASSERT_TRUE(platform::Files::writeFileAtomic(f.resources.path() / "notes.txt", "hello"));
    Value v = load(*f.app, "model.json");
    ASSERT_TRUE(v.isTable());
    TablePtr list = v.asTable()->get("b").asTable();
    ASSERT_TRUE(list);
    // The decoded list counts from 1, as the tables do, so the first JSON element is at index 1.
    EXPECT_EQ(list->get(1), Value(1));
    EXPECT_EQ(list->get(2), Value("two"));
    EXPECT_EQ(list->get(3), Value(true));
    // A JSON null leaves no entry behind, so a reader cannot tell it from a key that was not in
    // the file.
    EXPECT_FALSE(v.asTable()->has("a"));

    // A path that does not end in .json comes back as an open file whose stream the caller reads,
    // not as decoded content.
    auto file = load(*f.app, "notes.txt").as<ResourceFile>();
    ASSERT_TRUE(file);
    std::string word;
    file->stream >> word;
    EXPECT_EQ(word, "hello");
}

TEST(DevTools, LoadReportsWhatItCannotOpen) {
    LoaderFixture f;
    ASSERT_TRUE(platform::Files::writeFileAtomic(f.resources.path() / "broken.json", "{nope"));
    // The cases are an absent file of each kind, a path that climbs out of the resource folder,
    // and a file that exists but does not parse. Another exception type would escape the handler
    // and fail the test.
    for (const char* path : {"missing.json", "missing.txt", "../outside.json", "broken.json"}) {
        try {
            load(*f.app, path);
            // ADD_FAILURE records the failure and carries on, so the remaining paths are still
            // tried.
            ADD_FAILURE() << path << " loaded";
        } catch (const AppError& e) {
            EXPECT_FALSE(std::string(e.what()).empty());
        }
    }
}

}  // namespace
