// The title screen as the player meets it after the splash: controls that lead somewhere
// only from 650 ms on, one leave however often the player taps, Feedback and High Scores
// that keep the title, the exit prompt on the back key, and what entering always resets.
#include <gtest/gtest.h>

#include "controller/PopupWindow.hpp"
#include "controller/menu/MenuBlock.hpp"
#include "controller/menu/MenuButton.hpp"
#include "support/MenuFixture.hpp"
#include "framework/core/Data.hpp"
#include "framework/util/Audio.hpp"
#include "framework/display/TextObject.hpp"
#include "framework/util/Inventory.hpp"
#include "model/Translations.hpp"
#include "platform/Files.hpp"
#include "platform/Native.hpp"
#include "platform/Settings.hpp"
#include "platform/SystemInfo.hpp"

namespace iq {
namespace {

using testing::findWidget;
using testing::logged;
using testing::MenuFixture;

// The title is built at frame 60 (2000 ms); its listeners are wired at 2650 ms (frame 80),
// after the input of that frame.
constexpr int TITLE_FRAME = 60;
constexpr int LIVE_FRAME = 80;

struct TitleRun : MenuFixture {
    TitleRun() { h.step(TITLE_FRAME); }
    void tap(const char* type) {
        platform::DisplayPtr w = findWidget<MenuButton>(h, type);
        if (!w) w = findWidget<MenuBlock>(h, type);
        ASSERT_TRUE(w) << type;
        tapOn(*w);
    }
    void stepTo(int frame) { h.step(static_cast<int>(frame - h.frame())); }
};

TEST(Title, ControlsLeadSomewhereOnlyFrom650Ms) {
    TitleRun t;
    ASSERT_EQ(logged(t.h, "render ended com.scene.title"), 1);
    t.stepTo(LIVE_FRAME - 2);
    t.tap("Play");  // ends at frame 79
    t.h.step(30);
    EXPECT_EQ(logged(t.h, "render began com.scene.modeSelect"), 0) << "too early";
    EXPECT_EQ(t.count("menuButton Play"), 1) << "sent, but heard by nobody";
    t.tap("Play");
    t.h.step(8);  // 300 ms fade
    EXPECT_EQ(logged(t.h, "render ended com.scene.modeSelect"), 0);
    t.h.step(2);
    EXPECT_EQ(logged(t.h, "render ended com.scene.modeSelect"), 1);
    EXPECT_EQ(t.app().data().get("scene"), Value("modeSelect"));
    EXPECT_FALSE(findWidget<MenuButton>(t.h, "Play")) << "the title's group is gone";
    EXPECT_TRUE(findWidget<MenuButton>(t.h, "Story"));
}

TEST(Title, ADoubleTapOrABackPressWhileLeavingLeavesOnce) {
    TitleRun t;
    t.stepTo(LIVE_FRAME + 5);
    auto play = findWidget<MenuButton>(t.h, "Play");
    auto more = findWidget<MenuButton>(t.h, "More");
    auto story = findWidget<MenuBlock>(t.h, "Story");
    t.tapOn(*play);
    // The buttons lost their listeners as the fade began; a block still reports its tap,
    // but the screen no longer listens.
    EXPECT_FALSE(play->listening());
    t.tapOn(*more);
    t.tapOn(*story);
    t.h.key("back");
    t.h.step(30);
    EXPECT_EQ(logged(t.h, "render began"), 2) << "splash's title and one mode select";
    EXPECT_EQ(logged(t.h, "render began com.scene.modeSelect"), 1);
    EXPECT_FALSE(t.h.activeAlert()) << "the back key no longer belongs to the title";
}

TEST(Title, TheBackKeyAsksToQuitAndOnlyYesQuits) {
    TitleRun t;
    t.h.key("back");  // works from the build on, before the controls are live
    t.h.step();
    auto alert = t.h.activeAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Quit Inkquake?");
    EXPECT_EQ(alert->message, "");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"Yes", "No"}));
    ASSERT_TRUE(t.h.answerAlert(2));
    t.h.step(3);
    EXPECT_FALSE(t.h.engine().native().quitting());
    EXPECT_EQ(logged(t.h, "render began"), 1) << "the title stays";
    t.h.key("back");
    t.h.step();
    ASSERT_TRUE(t.h.answerAlert(1));
    t.h.step();
    EXPECT_TRUE(t.h.engine().native().quitting());
}

TEST(Title, FeedbackOpensTheEncodedPageAndTheTitleStays) {
    TitleRun t;
    auto& files = t.h.engine().files();
    ASSERT_TRUE(platform::Files::writeFileAtomic(files.documentsDir() / "settings.json",
                                                 R"({"site": "https://maker.test"})"));
    t.h.engine().settings().reload(files);
    platform::SystemProfile p;
    p.platformVersion = "13 beta&x";
    p.model = "Pixel 7/Pro";
    t.h.engine().system().setProfile(p);
    t.stepTo(LIVE_FRAME + 1);
    t.tap("Feedback");
    auto web = t.h.engine().native().activeWebPopup();
    ASSERT_TRUE(web);
    EXPECT_EQ(web->url,
              "https://maker.test/mobile-feedback/?game=Inkquake&gameVersion=1.1"
              "&platform=Pixel%207%2FPro&platformVersion=13%20beta%26x");
    // The page sits in the window's box: 30 in from the left, 33 below the top.
    EXPECT_DOUBLE_EQ(web->area.x, 30);
    EXPECT_DOUBLE_EQ(web->area.y, 33);
    EXPECT_DOUBLE_EQ(web->area.w, 260);
    EXPECT_DOUBLE_EQ(web->area.h, 420);

    // Closing the window cancels the page first, then the frame fades out in 200 ms.
    std::shared_ptr<PopupWindowView> window;
    for (const auto& c : t.h.engine().stage().root()->children())
        if (auto w = std::dynamic_pointer_cast<PopupWindowView>(c)) window = w;
    ASSERT_TRUE(window);
    t.tapOn(*window->closeButton);
    EXPECT_FALSE(t.h.engine().native().activeWebPopup());
    EXPECT_TRUE(window->onStage());
    t.h.step(7);
    EXPECT_FALSE(window->onStage());
    EXPECT_FALSE(window->black->onStage());

    t.tap("Play");
    t.h.step(12);
    EXPECT_EQ(logged(t.h, "render ended com.scene.modeSelect"), 1) << "the title was still live";
}

TEST(Title, OfflineFeedbackOpensTheWindowThatSaysSoInThePlayersLanguage) {
    TitleRun t;  // the shipped settings: no site
    t.app().data().set("language", Value("fr"));
    t.stepTo(LIVE_FRAME + 1);
    t.tap("Feedback");
    EXPECT_FALSE(t.h.engine().native().activeWebPopup());
    std::shared_ptr<PopupWindowView> window;
    for (const auto& c : t.h.engine().stage().root()->children())
        if (auto w = std::dynamic_pointer_cast<PopupWindowView>(c)) window = w;
    ASSERT_TRUE(window) << "the tap is answered";
    EXPECT_EQ(window->kind(), "web");
    auto note = std::dynamic_pointer_cast<TextObject>(window->message);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->text(), translate(t.app(), "Page not available offline"));
    EXPECT_EQ(note->text().rfind("Cette page", 0), 0u) << "in French";
    t.tapOn(*window->closeButton);
    t.h.step(7);
    EXPECT_FALSE(window->onStage());
}

TEST(Title, HighScoresShowTheGameNetworkAndTheTitleStays) {
    TitleRun t;
    t.stepTo(LIVE_FRAME + 1);
    t.tap("High Scores");
    t.h.step();
    ASSERT_TRUE(t.h.activeAlert()) << "the game network's own list";
    t.h.answerAlert(1);
    t.h.step(2);
    t.tap("Play");
    t.h.step(12);
    EXPECT_EQ(logged(t.h, "render ended com.scene.modeSelect"), 1);
}

TEST(Title, EnteringClearsPauseAndScoreStartsTheThemeAndTheCaptionGoesAfterSevenSeconds) {
    MenuFixture f;
    f.app().data().set("paused", Value(true));
    f.app().inventory().add("score", 5000, true);
    f.h.step(TITLE_FRAME);
    EXPECT_EQ(f.app().data().get("paused"), Value(false));
    EXPECT_EQ(f.app().inventory().number("score"), 0);
    EXPECT_EQ(Audio::of(f.app()).lastMusicPath(), std::optional<std::string>("theme.mp3"));
    // 150 + 1250 + 400 + 5000 + 400 ms after the build the caption and its arrow are gone.
    f.h.step(55);
    platform::DisplayPtr arrow;
    for (const auto& c : f.h.engine().stage().root()->children())
        if (auto g = std::dynamic_pointer_cast<platform::Group>(c); g && g->numChildren() >= 10)
            arrow = g->children().back();
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->alpha, 1) << "shown";
    f.h.step(216 - 55 - 1);
    EXPECT_GT(arrow->alpha, 0);
    f.h.step(2);
    EXPECT_EQ(arrow->alpha, 0);
}

}  // namespace
}  // namespace iq
