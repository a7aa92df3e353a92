#include "model/FontFiles.hpp"

#include <string>

namespace iq {

FontFaceTable gameFontFaces() {
    const FontFace regular{std::string(FACE_REGULAR), false};
    const FontFace bold{std::string(FACE_BOLD), false};
    const FontFace cjk{std::string(FACE_CJK), false};
    const FontFace cjkBold{std::string(FACE_CJK), true};
    FontFaceTable t;
    t.fonts = {
        {std::string(FONT_MEDIUM), regular, cjk},
        {std::string(FONT_BLACK), bold, cjkBold},
        {std::string(FONT_HAND), bold, cjkBold},
    };
    t.cjkLanguages = {"zh", "ja", "ko"};
    return t;
}

}  // namespace iq
