// The explanation cards as a player meets them, in every language: the paragraph stays
// between the card's picture and its button, inside the panel, and is not shrunk below a
// readable size, and the button's label stays on the button; and a text already on screen takes the new language's words and face when
// the language changes. With IQ_CAPTURE_DIR set, the cards and the switch are captured there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "controller/InfoPopup.hpp"
#include "framework/core/Data.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/display/Fonts.hpp"
#include "model/Translations.hpp"
#include "platform/Stage.hpp"
#include "support/MenuFixture.hpp"

namespace iq {
namespace {

using testing::MenuFixture;

// Opens every card in every language and measures the laid-out text against the picture, button
// and panel around it, then switches the language under a text that is already showing. Sizes are
// judged as base size times the object's scale, since text that does not fit is scaled down, and
// READABLE is the smallest such size allowed for a paragraph. Both tests step the app before they
// measure or capture. Captures are extra: without a capture directory the checks still run and no
// picture is written.
constexpr double READABLE = 12;
const char* const TITLES[] = {"Fever Explanation", "Hud Explanation", "Improve your rank",
                              "Fan Prompt"};

// Gives an empty path when the variable is unset or empty, which callers take as "do not capture".
// Otherwise the directory is created first, and a failure to create it throws and fails the test.
std::filesystem::path captureDir() {
    const char* dir = std::getenv("IQ_CAPTURE_DIR");
    if (!dir || !*dir) return {};
    std::filesystem::create_directories(dir);
    return dir;
}

// Makes a card title fit for a file name: "Fan Prompt" becomes "Fan-Prompt". The argument is a
// copy, so the title itself is untouched.
std::string slug(std::string s) {
    for (char& c : s)
        if (c == ' ') c = '-';
    return s;
}

TEST(InfoCardTexts, TheParagraphSitsBetweenPictureAndButtonInEveryLanguage) {
    const auto dir = captureDir();
    for (auto code : Translations::LANGUAGE_CODES) {
        for (const char* title : TITLES) {
            // A fresh app for each title and language, so no card or language is left over from
            // the pass before.
            MenuFixture f({.width = 640, .height = 960, .boot = true});
            // The language is set before the card opens, so the card is laid out with the
            // translated words from the start.
            ASSERT_TRUE(Translations::of(f.app()).changeLanguage(std::string(code)));
            auto card = InfoPopup::open(f.app(), title);
            // Long enough for the cards that wait 1000 ms before popping in. Bounds taken earlier
            // would measure a card still growing.
            f.h.step(40);
            ASSERT_TRUE(card->listening());
            SCOPED_TRACE(std::string(title) + " / " + std::string(code));
            const platform::Rect text = card->paragraph()->contentBounds();
            const platform::Rect picture = card->picture()->contentBounds();
            const platform::Rect button = card->okButton()->contentBounds();
            const platform::Rect panel = card->panel()->contentBounds();
            // The small tolerance lets the text touch the picture or the button exactly without
            // failing on rounding.
            EXPECT_GE(text.y + 1e-6, picture.y + picture.h) << "runs over the picture";
            EXPECT_LE(text.y + text.h, button.y + 1e-6) << "runs over the button";
            EXPECT_GE(text.x, panel.x);
            EXPECT_LE(text.x + text.w, panel.x + panel.w);
            // At a base size of 14 the paragraph may shrink to a scale of about 0.86, since 14 x
            // 0.86 is roughly 12.
            EXPECT_GE(14 * card->paragraph()->xScale + 1e-9, READABLE) << "shrunk too far";
            const platform::Rect label = card->okLabel()->contentBounds();
            EXPECT_LE(label.w, InfoPopup::LABEL_WIDTH + 1e-6) << "the label leaves its button";
            // The label starts from 22, so its scale may go down to about 0.73 before it falls
            // under 16.
            EXPECT_GE(22 * card->okLabel()->xScale + 1e-9, 16) << "label shrunk too far";
            // Only four languages are captured, but the checks above run for all of them.
            if (!dir.empty() && (code == "ja" || code == "zh" || code == "ru" || code == "de")) {
                EXPECT_TRUE(f.h.capture(dir / ("card-" + slug(title) + "-" + std::string(code) +
                                               ".png")));
            }
        }
    }
}

TEST(InfoCardTexts, AHeadlineOnScreenSwitchesFromEnglishToJapaneseLive) {
    MenuFixture f({.width = 640, .height = 960, .boot = true});
    App& app = f.app();
    Display& d = Display::of(app);
    const ScreenMetrics& m = d.metrics();
    auto backdrop = d.newRect(nullptr, m.screenLeft, m.screenTop, m.screenWidth, m.screenHeight);
    DisplayMethods::setFillColor(backdrop, 9, 40, 74);
    auto headline = d.newText(nullptr, translate(app, "Game Over"), m.centerX, m.centerY - 40,
                              app.data().get("blackFont"), 40);
    auto hand = d.newText(nullptr, translate(app, "Select A Mode"), m.centerX, m.centerY + 30,
                          app.data().get("handFont"), 28);
    // Insertion order is drawing order, so the backdrop goes in first and the two texts lie on top
    // of it. The casts give the list one element type.
    for (const auto& o : {platform::DisplayPtr(backdrop), platform::DisplayPtr(headline),
                          platform::DisplayPtr(hand)})
        d.stage().root()->insert(o);
    f.h.step();
    const auto dir = captureDir();
    if (!dir.empty()) {
        EXPECT_TRUE(f.h.capture(dir / "switch-en.png"));
    }
    // Words and font path are copied before the switch, because the same objects are changed in
    // place.
    const std::string english = headline->text();
    const std::string latinFace = headline->platformText().style().fontPath;

    // The options screen's way: the language changes, the screen refreshes its own words.
    ASSERT_TRUE(Translations::of(app).changeLanguage("ja", [&] {
        // Runs as part of the language change, when translate already answers in Japanese. Only
        // the words are set here; no font is passed, yet the face checked below must change as
        // well.
        headline->setText(translate(app, "Game Over"));
        hand->setText(translate(app, "Select A Mode"));
    }));
    f.h.step();
    if (!dir.empty()) {
        EXPECT_TRUE(f.h.capture(dir / "switch-ja.png"));
    }
    EXPECT_NE(headline->text(), english);
    EXPECT_NE(headline->platformText().style().fontPath, latinFace);
    EXPECT_TRUE(headline->platformText().style().emboldened);
    EXPECT_GT(headline->width(), 0);
    EXPECT_EQ(Translations::of(app).text("Translations"), "日本語");
}

}  // namespace
}  // namespace iq
