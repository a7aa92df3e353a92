// The options screen as the player meets it: it returns to where it came from (the title,
// or the pause screen over play, where Reset Game hides and the panel takes the episode's
// colour), a reset only on Yes that keeps the language and the sound settings and lands on
// the title, every flag switching the texts and the headline face, and the social link
// following the login. With IQ_CAPTURE_DIR set, the screen in Japanese and in Russian is
// captured there at 640 x 960.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "controller/menu/MenuBlock.hpp"
#include "controller/menu/MenuOption.hpp"
#include "controller/menu/TranslationButton.hpp"
#include "framework/core/Constants.hpp"
#include "framework/core/Data.hpp"
#include "framework/display/TextObject.hpp"
#include "framework/util/Inventory.hpp"
#include "helpers/View.hpp"
#include "model/Translations.hpp"
#include "platform/Shapes.hpp"
#include "plugin/FacebookConnect/FacebookConnect.hpp"
#include "plugin/TextDropShadow/DropShadowText.hpp"
#include "scene/options.hpp"
#include "support/MenuFixture.hpp"

namespace iq {
namespace {

using testing::findWidget;
using testing::logged;
using testing::MenuFixture;

// The controls are wired when Back has come in: 650 ms (20 frames) after the build.
constexpr int LIVE_FRAMES = 21;

// Brings up the options screen by way of a real earlier screen, so the place to return to is set
// as it is in play. Each test builds its own run and can act at once, because the constructor ends
// after the controls are wired.
struct OptionsRun : MenuFixture {
    // From the title, reached by its Options block; or from the pause screen over play.
    explicit OptionsRun(bool fromPause = false, int episode = 1, test::HarnessOptions o = {})
        : MenuFixture(withScene(o, fromPause ? "pause" : "title")) {
        // The store and the inventory are filled before the render, so the options screen is built
        // with the pause and the episode already in place.
        if (fromPause) {
            app().data().set("paused", Value(true));
            app().inventory().add("episode", episode, true);
            h.step();
            View::of(app()).render("options");
        } else {
            h.step(25);
            // A constructor cannot use the ASSERT macros, which return, so a missing block is
            // recorded by EXPECT and the tap is guarded by hand.
            auto block = findWidget<MenuBlock>(h, "Options");
            EXPECT_TRUE(block);
            if (block) tapOn(*block);
            // Stops at the first frame that has the scene, so the live frames below count from its
            // build; the limit of 30 turns a screen that never comes into a failure, not a hang.
            for (int n = 0; n < 30 && !scene(); ++n) h.step();
        }
        EXPECT_TRUE(scene());
        h.step(LIVE_FRAMES);
    }
    // Static because it runs while the base class is being initialised, before this object is
    // ready. It works on its own copy of the options.
    static test::HarnessOptions withScene(test::HarnessOptions o, const char* s) {
        o.boot = true;
        o.scene = s;
        return o;
    }
    // Null while no options scene is found, which the wait loop and the assertions rely on; flag()
    // and label() dereference it unchecked and need the screen to be up.
    std::shared_ptr<OptionsScene> scene() {
        return View::of(app()).latest<OptionsScene>();
    }
    std::shared_ptr<TranslationButton> flag(const std::string& code) {
        for (const auto& f : scene()->flags())
            if (f->lang() == code) return f;
        return nullptr;
    }
    // A label may be plain or drop-shadowed text, so both types are tried. A missing element or
    // another kind of text gives an empty string, which then fails the comparison with a
    // translation.
    std::string label(const char* key) {
        auto o = std::dynamic_pointer_cast<MenuOption>(scene()->element(key));
        if (!o) return {};
        if (auto t = std::dynamic_pointer_cast<TextObject>(o->text)) return t->text();
        if (auto t = std::dynamic_pointer_cast<DropShadowText>(o->text)) return t->text();
        return {};
    }
};

TEST(Options, ReturnsWhereItCameFromWithTheLookOfThatPlace) {
    struct Case {
        bool fromPause;
        int episode;
        const char* back;
        bool resetShown;
        platform::Color panel;
    };
    // The title case's episode is never stored, as the constructor uses it only when coming from
    // pause; there it just completes the trace, "title1".
    for (const Case& c : {Case{false, 1, "title", true, {0, 38, 76, 255}},
                          Case{true, 2, "pause", false, {255, 255, 255, 255}},
                          Case{true, 3, "pause", false, {0x29, 0x2c, 0x2e, 255}},
                          Case{true, 0, "pause", false, {0x12, 0x3a, 0x3a, 255}}}) {
        SCOPED_TRACE(c.back + std::to_string(c.episode));
        OptionsRun r(c.fromPause, c.episode);
        auto s = r.scene();
        ASSERT_TRUE(s);
        EXPECT_EQ(s->cameFrom(), c.back);
        EXPECT_EQ(s->element("resetBtn")->isVisible, c.resetShown);
        auto bg = std::dynamic_pointer_cast<platform::Shape>(s->element("langBg"));
        ASSERT_TRUE(bg);
        EXPECT_EQ(bg->fill, c.panel);
        EXPECT_DOUBLE_EQ(bg->alpha, 0.35);
        const std::string ended = std::string("render ended com.scene.") + c.back;
        // The screen gone back to was already rendered on the way here, so only the rise by one
        // shows the return.
        const int before = logged(r.h, ended);
        r.tapOn(*findWidget<MenuBlock>(r.h, "Back"));
        // At 30 frames a second 250 ms is 7.5 frames, so 8 cover the fade and the ninth is a
        // margin.
        r.h.step(9);  // 250 ms out
        EXPECT_EQ(logged(r.h, ended), before + 1);
        EXPECT_FALSE(findWidget<MenuOption>(r.h, "Music")) << "the options screen is gone";
        EXPECT_EQ(r.app().data().get("scene"), Value(c.back));
    }
}

TEST(Options, TheBackKeyLeavesLikeBack) {
    OptionsRun r;
    r.h.key("back");
    r.h.step(10);
    // One ending is from the start on the title, the second from the return.
    EXPECT_EQ(logged(r.h, "render ended com.scene.title"), 2);
    EXPECT_FALSE(r.h.activeAlert()) << "the title's exit prompt is not raised by the same key";
}

TEST(Options, ResetOnlyOnYesKeepsLanguageAndSoundAndLandsOnTheTitle) {
    // Each answer gets a fresh run, so the progress set for one cannot carry over into the next.
    for (int answer : {2, 0, 1}) {  // No, dismissed, Yes
        SCOPED_TRACE(answer);
        OptionsRun r;
        Data& data = r.app().data();
        ASSERT_TRUE(Translations::of(r.app()).changeLanguage("ja"));
        data.set("music", Value(false));
        data.set("sfx", Value(false));
        data.set("bestScore1", Value(12345), true);
        data.set("stars1", Value(3), true);
        data.set("completedRound", Value(20), true);
        r.app().inventory().add("episode", 3, true);
        r.tapOn(*findWidget<MenuOption>(r.h, "Reset Game"));
        auto alert = r.h.activeAlert();
        ASSERT_TRUE(alert);
        // The language was changed after the screen was first built, so the alert must use the
        // current one.
        EXPECT_EQ(alert->title, Translations::of(r.app()).text("Are you sure?", "ja"));
        EXPECT_EQ(alert->message, Translations::of(r.app()).text("Resetting the game", "ja"));
        ASSERT_TRUE(r.h.answerAlert(answer));
        r.h.step(10);
        if (answer != 1) {
            EXPECT_EQ(data.get("bestScore1").asNumber(0), 12345);
            EXPECT_EQ(r.app().inventory().number("episode"), 3);
            EXPECT_TRUE(r.scene()) << "still on the options screen";
            continue;
        }
        EXPECT_EQ(logged(r.h, "render ended com.scene.title"), 2);
        // The fallback of -1 differs from the expected values, so a missing entry cannot pass for
        // a reset one.
        EXPECT_EQ(data.get("bestScore1").asNumber(-1), 0);
        EXPECT_EQ(data.get("stars1").asNumber(-1), 0);
        EXPECT_EQ(data.get("completedRound").asNumber(-1), 1);
        EXPECT_EQ(r.app().inventory().number("episode"), 1);
        EXPECT_EQ(data.get("language"), Value("ja"));
        EXPECT_EQ(data.get("music"), Value(false));
        EXPECT_EQ(data.get("sfx"), Value(false));
        EXPECT_EQ(data.get("handFont"), r.app().globals().get("dinBlack"))
            << "the kept language keeps its headline face";
        // And so does the file the reset wrote, read afresh.
        data.load();
        EXPECT_EQ(data.get("language"), Value("ja"));
        EXPECT_EQ(data.get("bestScore1").asNumber(-1), 0);
    }
}

TEST(Options, EveryFlagSwitchesTheTextsAndTheHeadlineFace) {
    OptionsRun r;
    App& a = r.app();
    Translations& tr = Translations::of(a);
    int translated = 0;
    // Declared after the run and the counter, so it is destroyed before both the app listened to
    // and the variable the listener captures.
    Scope s;
    a.manager().listen(s, "translations", [&](const AppEvent&) { ++translated; });
    const double titleSize = a.constants().get("MENUTEXTSIZETITLE").asNumber(0);
    for (const char* code : OptionsScene::LANGUAGES) {
        SCOPED_TRACE(code);
        // Taken before the tap and compared with the scene's flags after it, so the highlight
        // check needs the flag objects to outlive the language change.
        auto f = r.flag(code);
        ASSERT_TRUE(f);
        r.tapOn(*f);
        r.h.step(10);
        auto scene = r.scene();
        ASSERT_TRUE(scene);
        EXPECT_EQ(a.data().get("language"), Value(code));
        const bool black = std::string(code) == "ko" || std::string(code) == "zh" || std::string(code) == "ja";
        EXPECT_EQ(a.data().get("handFont"), a.globals().get(black ? "dinBlack" : "casinoHand"));
        EXPECT_EQ(scene->title()->text(), tr.text("Options", code));
        EXPECT_EQ(scene->title()->font(), a.globals().get(black ? "dinBlack" : "casinoHand"));
        // The three languages set in dinBlack use the plain title size; the casinoHand ones are 10
        // larger.
        EXPECT_DOUBLE_EQ(scene->title()->size(), black ? titleSize : titleSize + 10);
        EXPECT_EQ(r.label("menuBtn1"), tr.text("Music", code));
        EXPECT_EQ(r.label("resetBtn"), tr.text("Reset Game", code));
        auto cur = std::dynamic_pointer_cast<TextObject>(scene->element("curLang"));
        ASSERT_TRUE(cur);
        EXPECT_EQ(cur->text(), tr.text("Translations", code));
        EXPECT_EQ(scene->linkText(), tr.text("Facebook", code) + ": " + tr.text("login", code));
        // Only the tapped flag keeps its highlight.
        for (const auto& other : scene->flags())
            EXPECT_DOUBLE_EQ(other->highlight->alpha, other == f ? 1.0 : 0.0) << other->lang();
    }
    EXPECT_EQ(translated, 12);
    // The choice is saved.
    a.data().load();
    // Russian is expected because it is the last language the loop taps.
    EXPECT_EQ(a.data().get("language"), Value("ru"));
}

TEST(Options, TheLinkFollowsTheLoginAndStaysUsable) {
    OptionsRun r;
    auto fb = r.app().registry().get(FacebookConnect::GLOBAL_NAME).as<FacebookConnect>();
    ASSERT_TRUE(fb);
    auto scene = r.scene();
    // Fixed in the starting language, so it serves only until the flag is tapped below; the last
    // check translates again.
    const std::string prefix = translate(r.app(), "Facebook") + ": ";
    EXPECT_EQ(scene->linkText(), prefix + translate(r.app(), "login"));
    // Starts logged out and ends logged in, which leaves the tap after the language change a
    // logout to perform.
    for (bool expectIn : {true, false, true}) {
        r.tapOn(*scene->link());
        // The login may take some frames to answer, so this polls for up to 10; the two further
        // steps let the link's text follow.
        for (int n = 0; n < 10 && fb->loginStatus() != expectIn; ++n) r.h.step();
        r.h.step(2);
        EXPECT_EQ(fb->loginStatus(), expectIn);
        EXPECT_EQ(scene->linkText(), prefix + translate(r.app(), expectIn ? "logout" : "login"));
    }
    // After a language change the rebuilt link still works.
    r.tapOn(*r.flag("de"));
    r.h.step(3);
    r.tapOn(*scene->link());
    for (int n = 0; n < 10 && fb->loginStatus(); ++n) r.h.step();
    r.h.step(2);
    EXPECT_FALSE(fb->loginStatus());
    EXPECT_EQ(scene->linkText(), translate(r.app(), "Facebook") + ": " + translate(r.app(), "login"));
}

TEST(Options, CapturesInJapaneseAndRussian) {
    // Unset or empty, it skips only the writing of the pictures; the layout and glow checks still
    // run.
    const char* dir = std::getenv("IQ_CAPTURE_DIR");
    test::HarnessOptions o;
    o.width = 640;
    o.height = 960;
    OptionsRun r(false, 1, o);
    for (const char* code : {"ja", "ru"}) {
        r.tapOn(*r.flag(code));
        r.h.step(15);
        // The title fits the screen, and the chosen flag shows its glow round its edge.
        EXPECT_LE(r.scene()->title()->contentBounds().w, 0.8 * 320 + 0.01) << code;
        // English is never chosen here and must stay dark, while the other of the two tapped flags
        // shows that the glow moves with the choice.
        for (const char* probe : {"ja", "ru", "en"}) {
            const platform::Rect b = r.flag(probe)->contentBounds();
            // Sampled 3.5 points inside the left edge at mid-height. Pure yellow (255, 255, 0)
            // gives differences of 255 and 255 and passes; the panel's own fill (0, 38, 76) gives
            // -76 and -38 and does not. Plain red would pass the first test but fail the second.
            const platform::Color edge = r.h.pixelAt(b.x + 3.5, b.y + b.h / 2);
            // The glow is yellow; the panel around an unchosen flag is a deep blue.
            const bool glowing = edge.r - edge.b > 40 && edge.g - edge.b > 30;
            EXPECT_EQ(glowing, std::string(probe) == code) << code << " probing " << probe;
        }
        if (dir && *dir) {
            std::filesystem::create_directories(dir);
            EXPECT_TRUE(r.h.capture(std::filesystem::path(dir) / (std::string("options-") + code + ".png")));
        }
    }
}

}  // namespace
}  // namespace iq
