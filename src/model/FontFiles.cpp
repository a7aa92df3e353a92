#include "model/FontFiles.hpp"

#include <algorithm>

namespace iq {

bool usesCjkFont(std::string_view languageCode) {
    // DejaVu has Cyrillic too, but Russian shares the CJK face: one face, checked glyph by
    // glyph against the table, then serves every text outside the Latin script.
    constexpr std::array<std::string_view, 4> CJK_CODES = {"zh", "ja", "ko", "ru"};
    return std::find(CJK_CODES.begin(), CJK_CODES.end(), languageCode) != CJK_CODES.end();
}

std::string fontFileFor(std::string_view fontName, std::string_view languageCode) {
    if (usesCjkFont(languageCode)) return std::string(CJK_FONT_FILE);
    for (const auto& f : LATIN_FONT_FILES) {
        if (f.fontName == fontName) return std::string(f.file);
    }
    return std::string(LATIN_FONT_FILES[2].file);
}

}  // namespace iq
