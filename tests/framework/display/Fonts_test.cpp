// Font records and their offsets by platform, the installed-font listing, the older sprite
// form, and the display group as the registry installs it.
#include <gtest/gtest.h>

#include "DisplayFixture.hpp"
#include "framework/core/Data.hpp"
#include "framework/core/Print.hpp"
#include "framework/display/Fonts.hpp"
#include "framework/display/ReferencePoints.hpp"
#include "framework/display/Sprite.hpp"
#include "model/FontFiles.hpp"

namespace iq {
namespace {

TEST(FontsTest, OffsetsApplyOnIosOnly) {
    struct Case {
        const char* platform;
        double x, y;
    };
    const Case cases[] = {{"iPhone OS", 1, 4}, {"Android", 0, 0}, {"Win", 0, 0}};
    for (const auto& c : cases) {
        testing::DisplayFixture f({.platformName = c.platform});
        FontRecord r = Fonts::of(*f.app).init("PFDinDisplayPro-Black", "dinBlack", 1, 4);
        EXPECT_EQ(r, (FontRecord{"PFDinDisplayPro-Black", c.x, c.y})) << c.platform;
        auto global = FontRecord::fromValue(f.app->globals().get("dinBlack"));
        ASSERT_TRUE(global);
        EXPECT_EQ(*global, r);
    }
    testing::DisplayFixture ios({.platformName = "iPhone OS"});
    EXPECT_EQ(Fonts::of(*ios.app).init("CasinoHand", "casinoHand", {}, 2),
              (FontRecord{"CasinoHand", 0, 2}));
}

TEST(FontsTest, RecordsAndNames) {
    EXPECT_EQ(fontNameOf(FontRecord{"CasinoHand", 0, 2}.toValue()), "CasinoHand");
    EXPECT_EQ(fontNameOf(Value("Helvetica")), "Helvetica");
    EXPECT_EQ(fontNameOf(Value()), "");
    EXPECT_FALSE(FontRecord::fromValue(Value(3)));
    EXPECT_FALSE(FontRecord::fromValue(Value(Table::record({{"xOffset", 1}}))));
}

TEST(FontsTest, TextsTakeTheFaceOfTheLanguage) {
    testing::DisplayFixture f;
    Display& d = f.display();
    EXPECT_EQ(d.fontFile("CasinoHand").filename(), "CasinoHand.ttf");
    f.app->data().set("language", Value("ja"));
    EXPECT_EQ(d.fontFile("CasinoHand").filename(), "WenQuanYiMicroHei.ttc");
    auto t = d.newText(nullptr, "\xe3\x81\x82", 0, 0, Value("CasinoHand"), 12);
    EXPECT_EQ(std::filesystem::path(t->platformText().style().fontPath).filename(),
              "WenQuanYiMicroHei.ttc");
    EXPECT_GT(t->width(), 0);
}

TEST(FontsTest, PrintListsTheInstalledFonts) {
    testing::DisplayFixture f;
    Fonts::of(*f.app);
    f.console.clear();
    Fonts::of(*f.app).print();
    ASSERT_EQ(f.console.size(), LATIN_FONT_FILES.size());
    EXPECT_EQ(f.console[0], std::string(LATIN_FONT_FILES[0].fontName));
}

TEST(DisplayGroupTest, TheRegistryHoldsTheLayersModules) {
    testing::DisplayFixture f;
    Table& reg = f.app->registry();
    EXPECT_TRUE(reg.get("display").as<Display>());
    EXPECT_TRUE(reg.get("DisplayMethods").as<DisplayMethods>());
    EXPECT_TRUE(reg.get("ContentScale").as<ContentScale>());
    EXPECT_TRUE(reg.get("ReferencePoints").as<ReferencePoints>());
    EXPECT_TRUE(reg.get("sprite").as<SpriteModule>());
    EXPECT_TRUE(reg.get("Atlas").as<Atlas>());
    EXPECT_TRUE(reg.get("transition").as<Transition>());
}

TEST(DisplayGroupTest, SpritesStandByTheirAnchors) {
    testing::DisplayFixture f;
    auto sheet = f.atlas().open("img/spritesTimed").get();
    // The wrapped constructor anchors by the top left corner; the older form by the centre.
    auto tl = f.display().newSprite(nullptr, sheet, {platform::SpriteSequence{}});
    ASSERT_TRUE(tl);
    EXPECT_NEAR(tl->xReference, -20, 1e-9);
    EXPECT_NEAR(tl->yReference, -20, 1e-9);
    auto c = f.app->get<SpriteModule>().newSprite({sheet, {}});
    ASSERT_TRUE(c);
    EXPECT_NEAR(c->xReference, 0, 1e-9);
    EXPECT_TRUE(DisplayMethods::state(c));
    EXPECT_FALSE(f.app->get<SpriteModule>().newSprite({nullptr, {}}));
    EXPECT_NE(f.consoleText().find("My deepest apologies"), std::string::npos);
}

}  // namespace
}  // namespace iq
