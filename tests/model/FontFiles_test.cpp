// Which font file draws a text: the game's three font names over the Latin faces, and the
// one CJK-capable face for Chinese, Japanese, Korean and Russian.
#include "model/FontFiles.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model/Translations.hpp"

namespace {

struct Case {
    std::string_view font;
    std::string_view code;
    std::string_view file;
};

TEST(FontFiles, NameAndLanguageChooseTheFile) {
    const Case cases[] = {
        {iq::FONT_HAND, "en", "fonts/CasinoHand.ttf"},
        {iq::FONT_BLACK, "de", "fonts/PFDinDisplayPro-Black.ttf"},
        {iq::FONT_MEDIUM, "sv", "fonts/PFDinDisplayPro-Medium.ttf"},
        {iq::FONT_HAND, "zh", iq::CJK_FONT_FILE},
        {iq::FONT_BLACK, "ja", iq::CJK_FONT_FILE},
        {iq::FONT_MEDIUM, "ko", iq::CJK_FONT_FILE},
        {iq::FONT_HAND, "ru", iq::CJK_FONT_FILE},
        // The platform's default font (no name) and system names fall back to the body face.
        {"", "fr", "fonts/PFDinDisplayPro-Medium.ttf"},
        {"Helvetica", "en", "fonts/PFDinDisplayPro-Medium.ttf"},
        {"Helvetica", "ja", iq::CJK_FONT_FILE},
        // An unknown language code is drawn like English.
        {iq::FONT_HAND, "xx", "fonts/CasinoHand.ttf"},
        {iq::FONT_HAND, "", "fonts/CasinoHand.ttf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(iq::fontFileFor(c.font, c.code), c.file) << c.font << " / " << c.code;
    }
}

TEST(FontFiles, OnlyTheFourNonLatinLanguagesUseTheCjkFace) {
    for (auto code : iq::Translations::LANGUAGE_CODES) {
        const bool expected = code == "zh" || code == "ja" || code == "ko" || code == "ru";
        EXPECT_EQ(iq::usesCjkFont(code), expected) << code;
    }
    EXPECT_FALSE(iq::usesCjkFont("ZH")) << "codes are lower case, as the store keeps them";
}

TEST(FontFiles, EveryFileIsInTheResourceFolder) {
    const std::filesystem::path resources = IQ_RESOURCE_DIR;
    for (auto code : iq::Translations::LANGUAGE_CODES) {
        for (auto name : {iq::FONT_HAND, iq::FONT_BLACK, iq::FONT_MEDIUM}) {
            const auto file = resources / iq::fontFileFor(name, code);
            EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
            EXPECT_GT(std::filesystem::file_size(file), 10'000u) << file;
        }
    }
}

}  // namespace
