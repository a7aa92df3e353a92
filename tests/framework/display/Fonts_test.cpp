// Font records and their offsets by platform, the choice of a text's face and its following
// the text and the language, the font listing, the older sprite form, and the display group
// as the registry installs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "DisplayFixture.hpp"
#include "framework/core/Data.hpp"
#include "framework/core/Print.hpp"
#include "framework/display/Fonts.hpp"
#include "framework/display/ReferencePoints.hpp"
#include "framework/display/Sprite.hpp"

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

// A record read back from data.txt may hold any offset; a text is never moved further than a
// nudge (xOffset = 1e300 put it off screen).
TEST(FontsTest, StoredOffsetsAreHeldToANudge) {
    struct Case {
        Value x, y;
        double wantX, wantY;
    };
    const double M = FontRecord::MAX_OFFSET;
    const Case cases[] = {
        {1, 4, 1, 4},
        {1e300, -1e300, M, -M},
        {-17, 17, -M, M},
        {Value("1e300"), Value(true), 0, 0},  // no number: no offset
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x.toString());
        auto r = FontRecord::fromValue(
            Value(Table::record({{"name", "CasinoHand"}, {"xOffset", c.x}, {"yOffset", c.y}})));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->xOffset, c.wantX);
        EXPECT_EQ(r->yOffset, c.wantY);
    }
}

TEST(FontsTest, TheScriptOfATextIsThatOfItsCharacters) {
    const std::pair<const char*, Script> cases[] = {
        {"Play", Script::Alphabetic},
        {"Жар", Script::Alphabetic},           // Cyrillic
        {"Ελληνικά", Script::Alphabetic},      // Greek
        {"Français!", Script::Alphabetic},
        {"遊ぶ", Script::Cjk},                  // Han and hiragana
        {"ラウンド 3", Script::Cjk},            // katakana with a number
        {"한국어", Script::Cjk},                // Hangul
        {"OK！", Script::Cjk},                 // a full-width sign makes it a CJK text
        {"Facebook: ログイン", Script::Cjk},
        {"12,345", Script::Neutral},
        {"x10 …", Script::Alphabetic},
        {"3 – 4 · 5", Script::Neutral},        // dashes and dots are punctuation
        {"", Script::Neutral},
        {"\xff\xfe", Script::Alphabetic},      // broken UTF-8 is never taken for CJK
    };
    for (const auto& [text, script] : cases) EXPECT_EQ(scriptOf(text), script) << text;
}

// Two faces from the built resource folder stand in for a game's choice.
FontFaceTable twoFaceTable() {
    FontFaceTable t;
    t.fonts = {{"Body", {"fonts/DejaVuSans.ttf", false}, {"fonts/WenQuanYiMicroHei.ttc", false}},
               {"Heavy", {"fonts/DejaVuSans-Bold.ttf", false}, {"fonts/WenQuanYiMicroHei.ttc", true}}};
    t.cjkLanguages = {"ja"};
    return t;
}

// A display whose Fonts has the two faces and a language the test sets.
struct FacesFixture {
    FacesFixture() {
        fonts().setFaces(twoFaceTable());
        fonts().setLanguageSource([this] { return language; });
    }
    Fonts& fonts() { return Fonts::of(*f.app); }
    testing::DisplayFixture f;
    std::string language = "en";
};

std::string fileOf(const TextObjectPtr& t) {
    return std::filesystem::path(t->platformText().style().fontPath).filename().string();
}

TEST(FontsTest, FacesComeFromTheFontNameTheScriptAndForDigitsTheLanguage) {
    FacesFixture ff;
    Fonts& fonts = ff.fonts();
    std::string& language = ff.language;
    struct Case {
        const char* font;
        const char* text;
        const char* language;
        FontFace face;
    };
    const Case cases[] = {
        {"Body", "Play", "en", {"fonts/DejaVuSans.ttf", false}},
        {"Heavy", "Раунд", "ru", {"fonts/DejaVuSans-Bold.ttf", false}},
        {"Heavy", "ラウンド", "en", {"fonts/WenQuanYiMicroHei.ttc", true}},
        {"Body", "ラウンド", "ja", {"fonts/WenQuanYiMicroHei.ttc", false}},
        {"Heavy", "1,200", "en", {"fonts/DejaVuSans-Bold.ttf", false}},
        {"Heavy", "1,200", "ja", {"fonts/WenQuanYiMicroHei.ttc", true}},
        {"Helvetica", "Play", "en", {"fonts/DejaVuSans.ttf", false}},  // unknown: the first
        {"", "再生", "en", {"fonts/WenQuanYiMicroHei.ttc", false}},
    };
    for (const auto& c : cases) {
        language = c.language;
        EXPECT_EQ(fonts.faceFor(c.font, c.text), c.face) << c.font << " " << c.text;
    }
}

TEST(FontsTest, ATextPicksItsFaceAgainWhenItsContentOrTheLanguageChanges) {
    FacesFixture ff;
    Fonts& fonts = ff.fonts();
    std::string& language = ff.language;
    Display& d = ff.f.display();
    auto label = d.newText(nullptr, "Play", 0, 0, FontRecord{"Heavy", 0, 0}.toValue(), 20);
    auto score = d.newText(nullptr, "100", 0, 0, Value("Heavy"), 20);
    EXPECT_EQ(fileOf(label), "DejaVuSans-Bold.ttf");
    const double latinWidth = label->width();

    // Made in English, shown in Japanese: the face follows the new content at once.
    label->setText("遊ぶ");
    EXPECT_EQ(fileOf(label), "WenQuanYiMicroHei.ttc");
    EXPECT_TRUE(label->platformText().style().emboldened);
    EXPECT_GT(label->width(), 0);
    EXPECT_NE(label->width(), latinWidth);

    // Digits alone follow the language, once Fonts is told that it changed.
    EXPECT_EQ(fileOf(score), "DejaVuSans-Bold.ttf");
    language = "ja";
    EXPECT_EQ(fileOf(score), "DejaVuSans-Bold.ttf");
    fonts.refreshTexts();
    EXPECT_EQ(fileOf(score), "WenQuanYiMicroHei.ttc");

    label->setText("Play");
    EXPECT_EQ(fileOf(label), "DejaVuSans-Bold.ttf");
    EXPECT_FALSE(label->platformText().style().emboldened);
    EXPECT_NEAR(label->width(), latinWidth, 1e-9);

    // Texts that are gone are forgotten.
    score.reset();
    label.reset();
    EXPECT_EQ(fonts.picker()->liveTexts(), 0u);
}

TEST(FontsTest, WithoutFacesTextsUseThePlatformsDefaultFace) {
    testing::DisplayFixture f;
    auto t = f.display().newText(nullptr, "Play", 0, 0, Value("CasinoHand"), 12);
    EXPECT_EQ(t->platformText().style().fontPath, "");
    EXPECT_GT(t->width(), 0);
}

TEST(FontsTest, PrintListsTheFontsThatHaveFaces) {
    testing::DisplayFixture f;
    Fonts::of(*f.app).setFaces(twoFaceTable());
    f.console.clear();
    Fonts::of(*f.app).print();
    EXPECT_EQ(f.console, (std::vector<std::string>{"Body", "Heavy"}));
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
