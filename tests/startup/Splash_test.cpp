// The splash: its pictures and tweens, the ding as the type lands, and the hand-over to the
// title after two seconds while it fades out.
#include <gtest/gtest.h>

#include <filesystem>

#include "Boot.hpp"
#include "framework/core/Data.hpp"
#include "framework/display/Display.hpp"
#include "platform/Audio.hpp"
#include "platform/Files.hpp"
#include "platform/Image.hpp"
#include "platform/Renderer.hpp"
#include "screen_splash.hpp"
#include "support/Harness.hpp"

namespace {

using namespace iq;

GameApplication& gameOf(test::Harness& h) { return dynamic_cast<GameApplication&>(*h.app()); }

int activeChannels(platform::Audio& audio) {
    int n = 0;
    for (int ch = 1; ch <= audio.channelCount(); ++ch) n += audio.isChannelActive(ch);
    return n;
}

int brightPixels(const test::Image& img, int x, int y, int w, int h) {
    int n = 0;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) {
            platform::Color c = img.at(i, j);
            n += c.r > 200 && c.g > 200 && c.b > 200;
        }
    return n;
}

TEST(Splash, PicturesStandWhereTheLogoAnimationBegins) {
    test::Harness h({.boot = true});
    h.step();
    Splash* splash = gameOf(h).splash();
    ASSERT_NE(splash, nullptr);
    ASSERT_TRUE(splash->group());
    EXPECT_TRUE(splash->group()->onStage());
    const Splash::Pictures& p = splash->pictures();
    ASSERT_TRUE(p.background && p.button && p.type && p.typeBlur && p.logoBlur);
    const ScreenMetrics& m = gameOf(h).app().get<Display>().metrics();

    // The backdrop covers the screen from its bottom edge.
    platform::Rect bg = p.background->contentBounds();
    EXPECT_DOUBLE_EQ(bg.w, m.screenWidth);
    EXPECT_DOUBLE_EQ(bg.h, m.screenHeight);
    EXPECT_DOUBLE_EQ(bg.y + bg.h, m.screenBottom);

    EXPECT_DOUBLE_EQ(p.button->x, m.centerX - 84);
    EXPECT_DOUBLE_EQ(p.button->y, m.centerY);
    EXPECT_DOUBLE_EQ(p.button->width(), 67);
    EXPECT_DOUBLE_EQ(p.type->x, m.centerX + 40);
    // Tweens "from" hold their start values from the beginning.
    EXPECT_DOUBLE_EQ(p.typeBlur->y, m.screenBottom + 55);
    EXPECT_DOUBLE_EQ(p.type->alpha, 0);
    EXPECT_DOUBLE_EQ(p.logoBlur->alpha, 0);
    EXPECT_TRUE(splash->soundLoaded());
}

TEST(Splash, TweensRunOnTheirSchedule) {
    test::Harness h({.boot = true});
    h.step(31);  // 1000 ms
    const Splash::Pictures& p = gameOf(h).splash()->pictures();
    const ScreenMetrics& m = gameOf(h).app().get<Display>().metrics();
    EXPECT_DOUBLE_EQ(p.typeBlur->y, m.centerY + 3) << "landed";
    EXPECT_DOUBLE_EQ(p.typeBlur->alpha, 0);
    EXPECT_DOUBLE_EQ(p.type->alpha, 1);
    EXPECT_DOUBLE_EQ(p.button->alpha, 1);
    EXPECT_DOUBLE_EQ(p.logoBlur->alpha, 0);

    h.step(27);  // 1900 ms: the flash is over and the blur has left upwards
    EXPECT_DOUBLE_EQ(p.logoBlur->alpha, 1);
    EXPECT_DOUBLE_EQ(p.logoBlur->y, m.screenTop - 76);
    EXPECT_DOUBLE_EQ(p.type->alpha, 0);
    EXPECT_DOUBLE_EQ(p.button->alpha, 0);
    EXPECT_DOUBLE_EQ(p.inner->alpha, 1);

    h.step(9);  // 2200 ms
    EXPECT_DOUBLE_EQ(p.inner->alpha, 0);
}

TEST(Splash, DingsAsTheTypeLandsUnlessEffectsAreOff) {
    for (bool sfx : {true, false}) {
        test::Harness h({.boot = true});
        ASSERT_TRUE(platform::Files::writeFileAtomic(h.dataDir() / "data.txt",
                                                     sfx ? "sfx=true~" : "sfx=false~"));
        h.step(12);  // up to 366 ms: still flying
        EXPECT_EQ(activeChannels(h.engine().audio()), 0);
        h.step(2);  // the type blur's tween ended at 400 ms
        EXPECT_EQ(activeChannels(h.engine().audio()), sfx ? 1 : 0) << sfx;
    }
}

TEST(Splash, HandsOverToTheTitleAndFadesOut) {
    test::Harness h({.boot = true});
    h.step(60);
    EXPECT_EQ(h.eventLog().find("render began com.scene.title"), std::string::npos);
    h.step();
    EXPECT_NE(h.eventLog().find("60 render began com.scene.title"), std::string::npos)
        << h.eventLog();
    EXPECT_NE(h.eventLog().find("60 render ended com.scene.title"), std::string::npos);
    Splash* splash = gameOf(h).splash();
    platform::GroupPtr group = splash->group();
    ASSERT_TRUE(group);
    h.step(7);
    EXPECT_GT(group->alpha, 0);
    EXPECT_LT(group->alpha, 1);
    h.step(10);  // 500 ms after the hand-over
    EXPECT_FALSE(splash->group());
    EXPECT_FALSE(group->onStage());
    EXPECT_FALSE(splash->soundLoaded());
    EXPECT_EQ(gameOf(h).app().data().get("scene"), Value("title"));
}

TEST(Splash, CapturesShowTheLogoAndThenTheTitle) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(IQ_BINARY_DIR) / "tests" / "startup-captures";
    fs::create_directories(dir);
    test::Harness h({.boot = true});
    h.engine().renderer().requestCapture(30, dir / "splash-30.png");
    h.engine().renderer().requestCapture(90, dir / "title-90.png");
    h.step(91);
    test::Image splash = test::loadPng(dir / "splash-30.png");
    test::Image title = test::loadPng(dir / "title-90.png");
    ASSERT_EQ(splash.width, 320);
    ASSERT_EQ(title.width, 320);

    // The red button left of the centre, the light type right of it, a coloured backdrop.
    platform::Color button = splash.average(160 - 84 - 10, 240 - 10, 20, 20);
    EXPECT_GT(button.r, button.g + 60);
    EXPECT_GT(brightPixels(splash, 160, 225, 100, 30), 100);
    platform::Color corner = splash.average(0, 0, 20, 20);
    EXPECT_GT(corner.b, 30);

    // The title: its name in light letters; the logo is gone.
    EXPECT_GT(brightPixels(title, 60, 220, 200, 40), 100);
    platform::Color gone = title.average(160 - 84 - 10, 240 - 10, 20, 20);
    EXPECT_LT(gone.r, gone.g + 30);
}

}  // namespace
