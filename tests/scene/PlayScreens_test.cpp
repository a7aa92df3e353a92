// The photo card of the screens over the play field.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "platform/Engine.hpp"
#include "platform/Group.hpp"
#include "platform/Stage.hpp"
#include "scene/PlayScreens.hpp"
#include "support/MenuFixture.hpp"

namespace iq {
namespace {

const std::filesystem::path SHOTS = std::filesystem::path(IQ_BINARY_DIR) / "captures";

// The card's shadow is drawn as the strips the card leaves to be seen; the screen must look
// as it did with the whole shadow under the card, straight and turned.
TEST(PlayScreens, TheCardShadowShowsWhatTheWholeShadowShowed) {
    testing::MenuFixture f({.width = 640, .height = 960, .boot = true});
    f.h.step(70);  // past the splash
    App& a = f.app();
    Display& d = Display::of(a);
    std::filesystem::create_directories(SHOTS);
    // A light ground over the title for the shadow to darken.
    auto ground = d.newRect(160, 240, 320, 480, "c");
    ASSERT_TRUE(ground);
    DisplayMethods::setFillColor(ground, 200, 220, 240, 255);
    platform::Group& top = *a.engine().stage().root();
    top.insert(ground);
    for (const double turn : {0.0, 4.0, -7.5, 30.0}) {
        const std::string at = std::to_string(static_cast<int>(std::lround(turn * 10)));
        auto card = d.newGroup();
        card->x = 160.3;
        card->y = 240.6;
        card->rotation = turn;
        playscreen::addPhotoCard(a, card);
        top.insert(card);
        auto strips = std::dynamic_pointer_cast<platform::Group>(card->child(1));
        ASSERT_TRUE(strips) << "the shadow is the card's first child";
        EXPECT_EQ(strips->numChildren(), 2);
        EXPECT_NEAR(strips->alpha, 0.2, 1e-9);
        const auto stripShot = SHOTS / ("card-shadow-strips-" + at + ".png");
        ASSERT_TRUE(f.h.capture(stripShot));
        // The whole shadow in their place, as the card had it before.
        auto whole = d.newImageRect(card, "img/photoBg.png", {}, playscreen::PHOTO_W,
                                    playscreen::PHOTO_H);
        ASSERT_TRUE(whole);
        whole->x = 8;
        whole->y = 5;
        whole->alpha = 0.2;
        DisplayMethods::setFillColor(whole, 0, 0, 0);
        card->insertAt(1, whole);
        strips->removeSelf();
        const auto wholeShot = SHOTS / ("card-shadow-whole-" + at + ".png");
        ASSERT_TRUE(f.h.capture(wholeShot));
        const auto s = test::loadPng(stripShot), w = test::loadPng(wholeShot);
        ASSERT_EQ(s.pixels.size(), w.pixels.size());
        int off = 0;
        for (std::size_t i = 0; i < s.pixels.size(); ++i)
            off += !test::colorNear(s.pixels[i], w.pixels[i], 2);
        // A seam of a pixel between the strips may take a hair more or less shade.
        EXPECT_LE(off, 8) << "turned " << turn;
        card->removeSelf();
    }
}

}  // namespace
}  // namespace iq
