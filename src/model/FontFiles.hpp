// The game's font names and the files that stand behind them in the resource folder.
// Latin-script languages use the DejaVu faces; Chinese, Japanese, Korean and Russian use
// the one face that covers those scripts.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace iq {

// Platform font names that the start-up registers as font records.
inline constexpr std::string_view FONT_HAND = "CasinoHand";
inline constexpr std::string_view FONT_BLACK = "PFDinDisplayPro-Black";
inline constexpr std::string_view FONT_MEDIUM = "PFDinDisplayPro-Medium";

struct FontFile {
    std::string_view fontName;  // platform font name
    std::string_view file;      // relative to the resource folder
};

// The Latin faces, one per game font name.
inline constexpr std::array<FontFile, 3> LATIN_FONT_FILES = {{
    {FONT_HAND, "fonts/CasinoHand.ttf"},
    {FONT_BLACK, "fonts/PFDinDisplayPro-Black.ttf"},
    {FONT_MEDIUM, "fonts/PFDinDisplayPro-Medium.ttf"},
}};
// The face for Chinese, Japanese, Korean and Russian, whatever font name is asked for.
inline constexpr std::string_view CJK_FONT_FILE = "fonts/WenQuanYiMicroHei.ttc";

// True for the language codes whose texts need the CJK-capable face.
bool usesCjkFont(std::string_view languageCode);

// The file (relative to the resource folder) to draw a text of fontName in languageCode.
// An unknown or empty font name (the platform's default font, a system font name such as
// "Helvetica") gets the medium face, so every text has a file that covers its language.
std::string fontFileFor(std::string_view fontName, std::string_view languageCode);

}  // namespace iq
