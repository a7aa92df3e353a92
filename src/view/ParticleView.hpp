// The effect overlays a block lays over itself: electric shock, warning glow, acid, the
// skull and ogre beams, the blue and red clouds and the zombie infection.
#pragma once

#include <string>
#include <string_view>

#include "framework/display/Atlas.hpp"
#include "framework/u.hpp"
#include "view/Picture.hpp"

namespace iq {

class ParticleView : public Module {
public:
    static constexpr const char* KEY = "ParticleView";
    // Opens the blocks and explosion sheets (they stay open for the run).
    explicit ParticleView(App& app, std::string key = "ParticleView");
    // One per App, made on first use and kept in the App's registry under "ParticleView".
    // Kept for callers written before App::getOrMake; use app.getOrMake<ParticleView>().
    static ParticleView& of(App& app) { return app.getOrMake<ParticleView>(); }

    // The overlay of a kind, its parts centred on the group's origin; the caller places it
    // (a block at (20, 20) of its picture) and starts its clips, except the acid and
    // infection bubbles, which already run. Parts by kind:
    //   "shock": `white`, `electric` (plays twice) | "warn": `red` | "acidify": `green`,
    //   `bubbles` | "skullBeam": `beam` | "ogreBeam": one unnamed clip | "blueCloud": `cloud`
    //   | "redCloud": `cloud1`, `cloud2` | "zombify": `green`, `cloud` (hidden), `bubbles`.
    // Any other kind gives an empty group.
    PicturePtr make(std::string_view kind) const;

private:
    PicturePtr newPicture() const;
    // The acid glow and its bubbles, rising from a little above the glow's centre.
    void addAcid(Picture& p, bool withCloud) const;

    AtlasSheet blocks_;
    AtlasSheet explosion_;
};

}  // namespace iq
