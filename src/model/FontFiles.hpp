// The game's font names and the faces behind them, which the start-up hands to Fonts.
// DejaVu Sans in its two weights draws Latin and Cyrillic (so a Russian headline stays
// bold); WenQuanYi Micro Hei draws Chinese, Japanese and Korean, its strokes thickened where
// a bold weight is asked for, since it has none of its own.
#pragma once

#include <string_view>

#include "framework/display/Fonts.hpp"

namespace iq {

// Platform font names that the start-up registers as font records.
inline constexpr std::string_view FONT_HAND = "CasinoHand";
inline constexpr std::string_view FONT_BLACK = "PFDinDisplayPro-Black";
inline constexpr std::string_view FONT_MEDIUM = "PFDinDisplayPro-Medium";

// Face files, relative to the resource folder (tools/fonts copies them there).
inline constexpr std::string_view FACE_REGULAR = "fonts/DejaVuSans.ttf";
inline constexpr std::string_view FACE_BOLD = "fonts/DejaVuSans-Bold.ttf";
inline constexpr std::string_view FACE_CJK = "fonts/WenQuanYiMicroHei.ttc";

// The medium face comes first: it also serves the platform's default font (no name) and
// system font names such as "Helvetica". Texts of no particular script (a score) in Chinese,
// Japanese and Korean take the CJK face.
FontFaceTable gameFontFaces();

}  // namespace iq
