// Capitals for menu labels: multi-byte letters are changed as letters, never byte by byte.
#include "model/UpperCase.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model/Translations.hpp"

namespace {

// Checks upper-casing of UTF-8 text in three ways. Fixed pairs cover letters of several scripts,
// malformed bytes must come through unchanged, and the shipped menu labels are swept in every
// interface language. The sweep needs no list of expected capitals.
TEST(UpperCase, LettersOfTheGamesLanguages) {
    const std::pair<const char*, const char*> cases[] = {
        {"Play", "PLAY"},
        {"Música", "MÚSICA"},
        {"Zurücksetzen", "ZURÜCKSETZEN"},
        {"Réinitialiser", "RÉINITIALISER"},
        {"Opções", "OPÇÕES"},
        {"Återställ", "ÅTERSTÄLL"},
        {"Fortsätt", "FORTSÄTT"},
        {"Ещё", "ЕЩЁ"},
        {"Продолжить", "ПРОДОЛЖИТЬ"},
        {"straße", "STRASSE"},
        {"œuvre łódź ÿ", "ŒUVRE ŁÓDŹ Ÿ"},
        {"ĳ ŀ ž ı", "Ĳ Ŀ Ž I"},
        {"÷ × 1-2", "÷ × 1-2"},
        {"开始 プレイ 플레이", "开始 プレイ 플레이"},
        {"", ""},
    };
    // A fixed offset between cases would not do: "÷" lies 0x20 above "×", just as "é" does above
    // "É", yet must stay. Lengths change too, as "ß" becomes two letters and the two-byte "ı" a
    // single byte.
    for (const auto& [in, out] : cases) EXPECT_EQ(iq::toUpperCase(in), out) << in;
}

TEST(UpperCase, BrokenBytesAreKeptNotDropped) {
    // The literals are split because a hex escape would swallow the "b" after it. That "b" must
    // still be raised although the 0xC3 before it lacks its second byte.
    const std::string broken = std::string("a\xC3") + "b\xFF" + "\xE4\xB8";
    EXPECT_EQ(iq::toUpperCase(broken), std::string("A\xC3") + "B\xFF" + "\xE4\xB8");
}

TEST(UpperCase, EveryMenuLabelComesOutInCapitals) {
    // The menu buttons and options show their labels in capitals; after upper-casing no
    // lower-case Latin or Cyrillic letter may remain in any language.
    iq::LanguageTable t;
    ASSERT_TRUE(
        t.loadFile(std::filesystem::path(IQ_RESOURCE_DIR) / iq::Translations::RESOURCE_NAME))
        << t.error();
    for (const char* key : {"Play", "Monsters", "More", "Story", "Endless", "Music", "Sfx",
                            "Reset Game", "Resume", "Options", "Menu"}) {
        for (auto code : iq::Translations::LANGUAGE_CODES) {
            const auto label = t.text(key, code);
            const auto upper = iq::toUpperCase(label);
            // Capitals must be a fixed point: a second pass changes nothing.
            EXPECT_EQ(iq::toUpperCase(upper), upper) << key << " / " << code;
            for (const char* lower :
                 {"a", "e", "i", "o", "u", "ä", "ö", "ü", "é", "è", "à", "ç", "õ", "ã",
                  "ñ", "å", "ú", "ó", "í", "а", "е", "и", "о", "ы", "ё", "й", "я"}) {
                // Matching bytes is sound here, as one UTF-8 letter never begins inside another.
                EXPECT_EQ(upper.find(lower), std::string::npos)
                    << key << " / " << code << ": " << upper;
            }
        }
    }
}

}  // namespace
