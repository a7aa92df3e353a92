// The older sprite-set form: a sheet with its named sequences made into a sprite with the
// common methods. The game animates through the atlas instead.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "framework/u.hpp"
#include "platform/Image.hpp"
#include "platform/Sprite.hpp"

namespace iq {

struct SpriteSet {
    platform::ImageSheetPtr sheet;
    std::vector<platform::SpriteSequence> sequences;
};

class SpriteModule : public Module {
public:
    static constexpr const char* KEY = "Sprite";
    using Module::Module;
    // Kept for callers written before App::get; use app.get<SpriteModule>().
    static SpriteModule& of(App& app) { return app.get<SpriteModule>(); }

    // Null (and the apology printed) when the set has no sheet; absent anchor: centre.
    std::shared_ptr<platform::Sprite> newSprite(const SpriteSet& set,
                                                std::string_view anchor = "c");
};

}  // namespace iq
