#include "model/FontFiles.hpp"

#include <string>

namespace iq {

FontFaceTable gameFontFaces() {
    const FontFace regular{std::string(FACE_REGULAR), false};
    const FontFace bold{std::string(FACE_BOLD), false};
    const FontFace cjk{std::string(FACE_CJK), false};
    const FontFace cjkBold{std::string(FACE_CJK), true};
    const FontFace din{std::string(FACE_DIN), false};
    const FontFace dinBlack{std::string(FACE_DIN), false};
    const FontFace hand{std::string(FACE_HAND), false};
    // The DIN face has no ß, ü, ñ, ã, ç or å, so it draws the languages that need none; the
    // hand face has the accents of every Latin language but no Cyrillic.
    const std::vector<std::string> dinLanguages = {"en", "it", "nl"};
    const std::vector<std::string> handLanguages = {"en", "pt", "es", "de", "fr", "it", "nl", "sv"};
    FontFaceTable t;
    t.fonts = {
        {std::string(FONT_MEDIUM), regular, cjk, din, dinLanguages},
        {std::string(FONT_BLACK), bold, cjkBold, dinBlack, dinLanguages},
        {std::string(FONT_HAND), bold, cjkBold, hand, handLanguages},
    };
    t.cjkLanguages = {"zh", "ja", "ko"};
    return t;
}

}  // namespace iq
