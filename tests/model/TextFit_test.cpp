// The shipped texts as a player sees them: every character of every text, in every language
// and game font, has a glyph in the face the game picks for it.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "model/FontFiles.hpp"
#include "model/Translations.hpp"

namespace {

using iq::LanguageTable;

const std::filesystem::path RESOURCES = IQ_RESOURCE_DIR;

const LanguageTable& shipped() {
    static const LanguageTable table = [] {
        LanguageTable t;
        t.loadFile(RESOURCES / LanguageTable::RESOURCE_NAME);
        return t;
    }();
    return table;
}

std::vector<char32_t> codePoints(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : 3;
        char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
        for (int j = 1; j <= extra && i + j < s.size(); ++j)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + j]) & 0x3F);
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

struct FontCloser {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};

class ShippedTexts : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(TTF_Init(), 0) << TTF_GetError(); }
    static void TearDownTestSuite() { TTF_Quit(); }

    TTF_Font* font(const std::string& file) {
        auto& slot = fonts_[file];
        if (!slot) slot.reset(TTF_OpenFont((RESOURCES / file).string().c_str(), 16));
        return slot.get();
    }

    // The game's choice of face in a language.
    iq::FacePicker pickerFor(std::string code) {
        iq::FacePicker p(RESOURCES);
        p.setFaces(iq::gameFontFaces());
        p.setLanguageSource([code] { return code; });
        return p;
    }

    std::map<std::string, std::unique_ptr<TTF_Font, FontCloser>> fonts_;
};

TEST_F(ShippedTexts, TheGlyphCheckTellsTheFacesApart) {
    // Without this the coverage check below could pass on a face that reports every glyph.
    TTF_Font* latin = font(std::string(iq::FACE_REGULAR));
    TTF_Font* cjk = font(std::string(iq::FACE_CJK));
    ASSERT_NE(latin, nullptr) << TTF_GetError();
    ASSERT_NE(cjk, nullptr) << TTF_GetError();
    EXPECT_FALSE(TTF_GlyphIsProvided32(latin, U'中'));
    EXPECT_FALSE(TTF_GlyphIsProvided32(latin, U'한'));
    EXPECT_TRUE(TTF_GlyphIsProvided32(latin, U'Ж'));
    EXPECT_TRUE(TTF_GlyphIsProvided32(cjk, U'中'));
    EXPECT_TRUE(TTF_GlyphIsProvided32(cjk, U'한'));
}

TEST_F(ShippedTexts, EveryGlyphIsInTheFaceChosenForItsText) {
    const auto& t = shipped();
    ASSERT_FALSE(t.empty()) << t.error();
    for (auto code : LanguageTable::LANGUAGE_CODES) {
        const iq::FacePicker picker = pickerFor(std::string(code));
        for (auto fontName : {iq::FONT_HAND, iq::FONT_BLACK, iq::FONT_MEDIUM}) {
            std::map<std::string, std::set<char32_t>> missing;  // face file -> code points
            for (const auto& key : t.keys()) {
                const std::string text = t.text(key, code);
                const std::string file = picker.faceFor(fontName, text).file;
                TTF_Font* f = font(file);
                ASSERT_NE(f, nullptr) << file << ": " << TTF_GetError();
                for (char32_t cp : codePoints(text)) {
                    if (cp != '\n' && !TTF_GlyphIsProvided32(f, cp)) missing[file].insert(cp);
                }
            }
            for (const auto& [file, points] : missing) {
                std::string list;
                for (char32_t cp : points) list += " U+" + std::to_string(unsigned(cp));
                ADD_FAILURE() << code << " / " << fontName << ": " << file << " lacks" << list;
            }
        }
    }
}

}  // namespace
