// The game's font names and the faces behind them, which the start-up hands to Fonts.
// The game's own faces draw the languages whose every text they cover: OSP-DIN, a DIN face
// (its strokes thickened for the black weight), for the medium and black fonts, and Comic
// Neue Bold, a hand-lettered face, for the hand font. DejaVu Sans in its two weights draws
// the other alphabetic languages (so a Russian headline stays bold) and any character the
// game's faces lack; WenQuanYi Micro Hei draws Chinese, Japanese and Korean, its strokes
// thickened where a bold weight is asked for, since it has none of its own.
#pragma once

#include <string_view>

#include "framework/display/Fonts.hpp"

namespace iq {

// Platform font names that the start-up registers as font records.
inline constexpr std::string_view FONT_HAND = "CasinoHand";
inline constexpr std::string_view FONT_BLACK = "PFDinDisplayPro-Black";
inline constexpr std::string_view FONT_MEDIUM = "PFDinDisplayPro-Medium";

// Face files, relative to the resource folder (tools/fonts copies them there, the game's own
// faces under the game's font names).
inline constexpr std::string_view FACE_DIN = "fonts/PFDinDisplayPro-Medium.ttf";
inline constexpr std::string_view FACE_HAND = "fonts/CasinoHand.otf";
inline constexpr std::string_view FACE_REGULAR = "fonts/DejaVuSans.ttf";
inline constexpr std::string_view FACE_BOLD = "fonts/DejaVuSans-Bold.ttf";
inline constexpr std::string_view FACE_CJK = "fonts/WenQuanYiMicroHei.ttc";

// The medium face comes first: it also serves the platform's default font (no name) and
// system font names such as "Helvetica". Texts of no particular script (a score) in Chinese,
// Japanese and Korean take the CJK face.
FontFaceTable gameFontFaces();

}  // namespace iq
