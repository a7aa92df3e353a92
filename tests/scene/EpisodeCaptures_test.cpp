// Pictures at 640 x 960 kept in <build>/captures for looking at: episode select as it comes,
// in the middle of a reveal and when it is over, and the episode intro unrolling and mid-pan.
// Each checks what must be there in its picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

#include "controller/BluePrint.hpp"
#include "framework/display/Display.hpp"
#include "scene/EpisodeReveal.hpp"
#include "scene/EpisodeVisit.hpp"

namespace iq {
namespace {

using testing::EpisodeVisit;

const std::filesystem::path SHOTS = std::filesystem::path(IQ_BINARY_DIR) / "captures";

std::filesystem::path shot(const std::string& name) {
    std::filesystem::create_directories(SHOTS);
    return SHOTS / (name + ".png");
}

int brightness(const platform::Color& c) { return c.r + c.g + c.b; }

TEST(EpisodeCaptures, EpisodeSelectWithARevealAndAfter) {
    EpisodeVisit v({.completedRound = 18, .episode = 2, .episodeComplete = true,
                    .more = [](App& a) {
                        a.data().set("bestScore1", Value(5000), true);
                        a.data().set("stars1", Value(4), true);
                        a.data().set("bestScore2", Value(3000), true);
                        a.data().set("stars2", Value(2), true);
                        a.data().set("ratePrompt", Value(0), true);  // the screen, not the prompt
                    }},
                   {.width = 640, .height = 960});
    v.stepMs(1200 + 700);  // the old look of Episode 2 tips over
    ASSERT_TRUE(v.h.capture(shot("episodeSelect-reveal-fall")));
    // Into the swap of Episode 3's locked picture for its open one.
    while (v.screen()->reveal()->stage() != EpisodeReveal::Stage::Swapping && v.h.frame() < 600) v.h.step();
    v.stepMs(500);
    ASSERT_TRUE(v.h.capture(shot("episodeSelect-reveal-swap")));
    ASSERT_TRUE(v.untilReady());
    v.stepMs(600);
    ASSERT_TRUE(v.h.capture(shot("episodeSelect-after-reveal")));
    const auto after = test::loadPng(shot("episodeSelect-after-reveal"));
    ASSERT_EQ(after.width, 640);
    // The centred card's white frame stands out of the night backdrop; the knob bar is drawn.
    EXPECT_GT(brightness(after.average(70, 600, 40, 20)), 600) << "the frame's lower border";
    const ScreenMetrics& m = Display::of(v.app()).metrics();
    const double yk = m.screenTop + 0.79 * m.screenHeight;
    EXPECT_GT(brightness(after.average(300, static_cast<int>(yk * 2) - 4, 40, 8)),
              brightness(after.average(40, static_cast<int>(yk * 2) - 4, 40, 8)))
        << "the slider bar";
}

TEST(EpisodeCaptures, TheSocialCard) {
    EpisodeVisit v({.completedRound = 36}, {.width = 640, .height = 960});
    ASSERT_TRUE(v.untilReady());
    v.screen()->carousel()->change(EpisodeSelectScene::SOCIAL_SLIDE, true);
    v.stepMs(3000);
    ASSERT_TRUE(v.h.capture(shot("episodeSelect-social")));
    const auto pic = test::loadPng(shot("episodeSelect-social"));
    // The share zone is one green from its top to its bottom (left of its text and logo), and
    // the facebook zone one blue.
    auto at = [&](double x, double y) {
        const platform::Point p = v.screen()->social()->localToContent(x, y);
        return pic.average(static_cast<int>(p.x * 2) - 3, static_cast<int>(p.y * 2) - 3, 6, 6);
    };
    for (auto [x, top, bottom] : {std::tuple{-95.0, 8.0, 104.0}, std::tuple{-60.0, -104.0, -8.0}}) {
        const auto a = at(x, top), b = at(x, bottom);
        EXPECT_NEAR(a.r, b.r, 4) << x;
        EXPECT_NEAR(a.g, b.g, 4) << x;
        EXPECT_NEAR(a.b, b.b, 4) << x;
    }
}

TEST(EpisodeCaptures, TheIntroUnrollingAndMidPan) {
    EpisodeVisit v({.completedRound = 18}, {.width = 640, .height = 960});
    ASSERT_TRUE(v.untilReady());
    v.tapCentredCard();  // Episode 2
    ASSERT_TRUE(BluePrint::running(v.app()));
    v.stepMs(300);
    ASSERT_TRUE(v.h.capture(shot("intro-card-flying")));
    // The caption comes up behind the cards that fly away, in front of the backdrop.
    const auto& root = v.h.engine().stage().root();
    auto caption = BluePrint::running(v.app())->caption();
    ASSERT_TRUE(caption);
    auto onRoot = [&root](const platform::DisplayObject* o) {
        while (o && o->parent() != root.get()) o = o->parent();
        return root->indexOf(o);
    };
    EXPECT_LT(root->indexOf(caption.get()), onRoot(v.screen()->carousel()->slides()[2].slide.get()));
    EXPECT_GT(root->indexOf(caption.get()), 1);
    v.stepMs(600);
    ASSERT_TRUE(v.h.capture(shot("intro-loading")));
    v.stepMs(1500 + 200 + 400 - 900);
    ASSERT_TRUE(v.h.capture(shot("intro-unrolling")));
    v.stepMs(400 + 2500 + 1750);
    ASSERT_EQ(BluePrint::running(v.app())->stage(), BluePrint::Stage::Panning);
    ASSERT_TRUE(v.h.capture(shot("intro-mid-pan")));
    const auto pan = test::loadPng(shot("intro-mid-pan"));
    ASSERT_EQ(pan.width, 640);
    // The blueprint's blue covers the screen from edge to edge, its top and bottom rows too.
    for (int x : {20, 320, 620})
        for (int y : {0, 470, 956}) {
            const auto c = pan.average(x - 10, y, 20, 4);
            EXPECT_GT(c.b, c.r + 40) << x << "," << y;
        }
}

}  // namespace
}  // namespace iq
