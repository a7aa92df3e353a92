// The game's faces: the DIN and hand-lettered faces in the languages they cover, DejaVu Sans in
// two weights for the other Latin languages and Cyrillic, WenQuanYi Micro Hei (thickened where
// a bold weight is asked for) for Chinese, Japanese and Korean.
#include "model/FontFiles.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using iq::FontFace;

TEST(FontFiles, EachFontNameHasAFaceForBothScripts) {
    iq::FacePicker picker(IQ_RESOURCE_DIR);
    picker.setFaces(iq::gameFontFaces());
    const std::string regular(iq::FACE_REGULAR), bold(iq::FACE_BOLD), cjk(iq::FACE_CJK);
    struct Case {
        std::string_view font;
        const char* text;
        FontFace face;
    };
    const Case cases[] = {
        {iq::FONT_MEDIUM, "Fever Mode", {regular, false}},
        {iq::FONT_BLACK, "Игра окончена", {bold, false}},  // Russian headlines stay bold
        {iq::FONT_HAND, "Spielen", {bold, false}},
        {iq::FONT_MEDIUM, "フィーバー", {cjk, false}},
        {iq::FONT_BLACK, "游戏结束", {cjk, true}},
        {iq::FONT_HAND, "게임 오버", {cjk, true}},
        // The platform's default font (no name) and system names get the medium face.
        {"", "Round", {regular, false}},
        {"Helvetica", "回合", {cjk, false}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(picker.faceFor(c.font, c.text), c.face) << c.font << " / " << c.text;
    }
}

TEST(FontFiles, TheGameFacesDrawTheLanguagesTheyCover) {
    iq::FacePicker picker(IQ_RESOURCE_DIR);
    picker.setFaces(iq::gameFontFaces());
    const std::string din(iq::FACE_DIN), hand(iq::FACE_HAND), regular(iq::FACE_REGULAR),
        bold(iq::FACE_BOLD), cjk(iq::FACE_CJK);
    struct Case {
        const char* language;
        std::string_view font;
        const char* text;
        FontFace face;
    };
    const Case cases[] = {
        {"en", iq::FONT_MEDIUM, "Fever Mode", {din, false}},
        {"en", iq::FONT_BLACK, "Game Over", {din, false}},
        {"en", iq::FONT_HAND, "Play", {hand, false}},
        {"it", iq::FONT_MEDIUM, "Gioca", {din, false}},
        // The DIN face has no ü or ß: German keeps DejaVu in the DIN fonts, the hand face
        // has them.
        {"de", iq::FONT_MEDIUM, "Zurück", {regular, false}},
        {"de", iq::FONT_BLACK, "Spielen", {bold, false}},
        {"de", iq::FONT_HAND, "Spielen", {hand, false}},
        {"sv", iq::FONT_HAND, "Spela", {hand, false}},
        {"ru", iq::FONT_HAND, "Играть", {bold, false}},
        {"ru", iq::FONT_MEDIUM, "Играть", {regular, false}},
        // Digits alone follow the language.
        {"en", iq::FONT_BLACK, "12,500", {din, false}},
        {"ru", iq::FONT_BLACK, "12,500", {bold, false}},
        {"de", iq::FONT_BLACK, "12,500", {bold, false}},
        {"zh", iq::FONT_BLACK, "12,500", {cjk, true}},
        {"ja", iq::FONT_MEDIUM, "12,500", {cjk, false}},
        {"ko", iq::FONT_HAND, "12,500", {cjk, true}},
        // A Chinese text in an English game takes the CJK face.
        {"en", iq::FONT_MEDIUM, "回合", {cjk, false}},
    };
    for (const auto& c : cases) {
        picker.setLanguageSource([&c] { return std::string(c.language); });
        EXPECT_EQ(picker.faceFor(c.font, c.text), c.face)
            << c.language << " / " << c.font << " / " << c.text;
    }
}

TEST(FontFiles, AGameFaceFallsBackToTheAlphabeticFace) {
    iq::FacePicker picker(IQ_RESOURCE_DIR);
    picker.setFaces(iq::gameFontFaces());
    picker.setLanguageSource([] { return std::string("en"); });
    const std::filesystem::path res = IQ_RESOURCE_DIR;
    const auto own = picker.filesFor(iq::FONT_BLACK, "Game Over");
    EXPECT_EQ(own.path, (res / iq::FACE_DIN).string());
    EXPECT_FALSE(own.emboldened);
    EXPECT_EQ(own.fallbackPath, (res / iq::FACE_BOLD).string());
    // A face that is the fallback itself needs none.
    picker.setLanguageSource([] { return std::string("ru"); });
    EXPECT_EQ(picker.filesFor(iq::FONT_BLACK, "Игра").fallbackPath, "");
}

TEST(FontFiles, EveryFaceIsInTheResourceFolder) {
    const std::filesystem::path resources = IQ_RESOURCE_DIR;
    for (const auto& entry : iq::gameFontFaces().fonts) {
        for (const auto* face : {&entry.alphabetic, &entry.cjk, &entry.own}) {
            const auto file = resources / face->file;
            EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
            EXPECT_GT(std::filesystem::file_size(file), 10'000u) << file;
        }
    }
}

}  // namespace
