// The pictures of the blocks: every block and monster kind with its named parts (eyes,
// eyelids, teeth, clips), the power-up blocks (plain, timed and mystery) and the burnt
// blocks, built from the blocks, explosion and timed sheets.
#pragma once

#include <string>
#include <string_view>

#include "framework/display/Atlas.hpp"
#include "framework/u.hpp"
#include "view/Picture.hpp"

namespace iq {

class BlockView : public Module {
public:
    static constexpr const char* KEY = "BlockView";
    // Opens the three sheets (they stay open for the run). Needs the display group.
    explicit BlockView(App& app, std::string key = "BlockView");
    // One per App, made on first use and kept in the App's registry under "BlockView".
    // Kept for callers written before App::getOrMake; use app.getOrMake<BlockView>().
    static BlockView& of(App& app) { return app.getOrMake<BlockView>(); }

    static constexpr double BLOCK_WIDTH = 40;
    static constexpr double BRICK_WIDTH = 46;
    static constexpr double BOUNCER_WIDTH = 29;

    // The picture of a block kind, a power-up ("...Powerup", "Timed..." and "MysteryPowerup")
    // or a burnt block ("...Burnt"); its reference point is its centre. Parts by name:
    //   every block kind: `block` (the kind's own parts, scaled to its width), `explosion`,
    //     `smoke` (hidden clips); the kind's parts inside `block` (`clip`, `pupil`, `eyelid`,
    //     `eyelidClosed`, ... ; an unnamed base still is recorded as `base`);
    //   power-ups: `block`, `glass`, `powerup` (the icon), `explosion`, `glimmer1`,
    //     `glimmer2`, `shimmer`;
    //   burnt blocks: `burnt`, `fire`.
    // Numbers block code restores parts to live in the part's props: `origX`, `origY` (red
    // eyes, zombie teeth), `xs` (zombie eyes' rest scale, power-up icon), `xs`/`ys` (shimmer).
    // Throws AppError for a clip frame the sheets lack.
    PicturePtr make(std::string_view name) const;

    // The explosion-sheet frame of a burnt name ("SplitterSingleBurnt" draws "splitterBurnt").
    static std::string burntFrameName(std::string_view name);
    // The width the inner `block` of a kind's picture is scaled to.
    static double blockWidthFor(std::string_view name);

    const AtlasSheet& blocksSheet() const { return blocks_; }
    const AtlasSheet& explosionSheet() const { return explosion_; }

private:
    PicturePtr makeBlock(std::string_view name) const;
    PicturePtr makePowerup(std::string_view name) const;
    PicturePtr makeBurnt(std::string_view name) const;
    PicturePtr newPicture() const;

    AtlasSheet blocks_;
    AtlasSheet explosion_;
    AtlasSheet timed_;
};

}  // namespace iq
