// The game's faces: DejaVu Sans in two weights for Latin and Cyrillic, WenQuanYi Micro Hei
// (thickened where a bold weight is asked for) for Chinese, Japanese and Korean.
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

TEST(FontFiles, DigitsAloneFollowTheLanguage) {
    iq::FacePicker picker(IQ_RESOURCE_DIR);
    picker.setFaces(iq::gameFontFaces());
    for (const char* code : {"en", "ru", "de", "zh", "ja", "ko"}) {
        picker.setLanguageSource([code] { return std::string(code); });
        const bool cjk = code == std::string("zh") || code == std::string("ja") ||
                         code == std::string("ko");
        EXPECT_EQ(picker.faceFor(iq::FONT_BLACK, "12,500").file,
                  std::string(cjk ? iq::FACE_CJK : iq::FACE_BOLD))
            << code;
    }
}

TEST(FontFiles, EveryFaceIsInTheResourceFolder) {
    const std::filesystem::path resources = IQ_RESOURCE_DIR;
    for (const auto& entry : iq::gameFontFaces().fonts) {
        for (const auto* face : {&entry.alphabetic, &entry.cjk}) {
            const auto file = resources / face->file;
            EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
            EXPECT_GT(std::filesystem::file_size(file), 10'000u) << file;
        }
    }
}

}  // namespace
