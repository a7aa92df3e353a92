/*
 * Translates short position codes into platform anchors and applies them to display objects.
 * lookup reports an unknown code, anchor replaces it with the centre, and set uses anchor, so a
 * mistyped code centres the object instead of failing.
 */
#include "framework/display/ReferencePoints.hpp"

#include <array>
#include <utility>

#include "framework/core/AppError.hpp"

namespace iq {

using platform::Anchor;

const char* const ReferencePoints::APOLOGY =
    "\n\n\n\n\n My deepest apologies, but there was a problem creating your display object... "
    "\n could you have mistyped your path?\n\n\n\n\n";

std::optional<Anchor> ReferencePoints::lookup(std::string_view code) {
    static constexpr std::array<std::pair<std::string_view, Anchor>, 9> CODES = {{
        {"tl", Anchor::TopLeft},
        {"tc", Anchor::TopCenter},
        {"tr", Anchor::TopRight},
        {"cl", Anchor::CenterLeft},
        {"c", Anchor::Center},
        {"cr", Anchor::CenterRight},
        {"bl", Anchor::BottomLeft},
        {"bc", Anchor::BottomCenter},
        {"br", Anchor::BottomRight},
    }};
    // The match is exact and case counts: "TL" finds nothing here and becomes the centre in
    // anchor().
    for (const auto& [name, a] : CODES)
        if (name == code) return a;
    return std::nullopt;
}

Anchor ReferencePoints::anchor(std::string_view code) {
    return lookup(code).value_or(Anchor::Center);
}

bool ReferencePoints::set(const platform::DisplayPtr& obj, std::string_view code) {
    if (!obj) {
        app().rawPrint(APOLOGY);
        // False tells the caller to stop before it uses the pointer, as SpriteModule::newSprite
        // does.
        return false;
    }
    obj->setReferencePoint(anchor(code));
    return true;
}

}  // namespace iq
