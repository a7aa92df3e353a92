// A text whose face lacks one of its characters is drawn whole in its fallback face, and
// picks again when its content changes; without a fallback it keeps its face.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/Engine.hpp"
#include "platform/Text.hpp"

namespace iq::platform {
namespace {

const std::string DIN = (std::filesystem::path(IQ_RESOURCE_DIR) / "fonts/PFDinDisplayPro-Medium.ttf").string();
const std::string DEJAVU = (std::filesystem::path(IQ_RESOURCE_DIR) / "fonts/DejaVuSans.ttf").string();

TEST(TextFaces, AMissingGlyphTakesTheWholeTextToTheFallback) {
    EngineOptions o;
    o.headless = true;
    Engine e(o);
    struct Case {
        const char* text;
        bool fallback;
        const std::string& drawn;
    };
    const Case cases[] = {
        {"Play", true, DIN},
        {"Zurück", true, DEJAVU},       // the DIN face has no ü
        {"Игрок 7", true, DEJAVU},      // nor Cyrillic
        {"Zurück", false, DIN},         // no fallback: the face's own missing-glyph box
        {"12,500\nPoints", true, DIN},  // line breaks need no glyph
    };
    for (const auto& c : cases) {
        TextStyle style;
        style.fontPath = DIN;
        if (c.fallback) style.fallbackFontPath = DEJAVU;
        auto t = Text::make(e.renderer(), c.text, style);
        EXPECT_EQ(t->drawnFontPath(), c.drawn) << c.text;
        EXPECT_GT(t->width(), 0) << c.text;
    }
    TextStyle style;
    style.fontPath = DIN;
    style.fallbackFontPath = DEJAVU;
    auto t = Text::make(e.renderer(), "Play", style);
    t->setText("Spielstand: Größe");
    EXPECT_EQ(t->drawnFontPath(), DEJAVU);
    t->setText("Score");
    EXPECT_EQ(t->drawnFontPath(), DIN);
}

}  // namespace
}  // namespace iq::platform
