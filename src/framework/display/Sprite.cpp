/*
 * Builds a platform sprite from a sheet and its sequences, then anchors it and adds the common
 * methods.
 */
#include "framework/display/Sprite.hpp"

#include "framework/core/AppError.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/display/ReferencePoints.hpp"
#include "platform/Engine.hpp"
#include "platform/Stage.hpp"

namespace iq {

std::shared_ptr<platform::Sprite> SpriteModule::newSprite(const SpriteSet& set,
                                                          std::string_view anchor) {
    std::shared_ptr<platform::Sprite> s;
    if (set.sheet)
        s = platform::Sprite::make(set.sheet, set.sequences, app().engine().stage().sprites());
    // Without a sheet s is still null here, and this call prints the apology before the methods
    // are added.
    if (!app().get<ReferencePoints>().set(s, anchor)) return nullptr;
    app().get<DisplayMethods>().set(s);
    return s;
}

}  // namespace iq
