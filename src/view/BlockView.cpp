/*
 * Builds a block's picture from its name. The make method picks one of three builders, and each
 * starts from newPicture, draws on the sheets opened once in the constructor, and ends by
 * anchoring the finished picture at its centre. Recording a part with setPart and inserting it are
 * separate steps: the first lets block code find the part by name, the second puts it on screen in
 * drawing order. Sizes are measured along the way to place later parts, so the order of the steps
 * inside a builder matters.
 */
#include "view/BlockView.hpp"

#include "framework/core/AppError.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/display/ContentScale.hpp"
#include "view/BlockKinds.hpp"
#include "view/PictureParts.hpp"

namespace iq {

using picture::contentHeight;
using picture::contentWidth;
using picture::fitWidth;
using picture::placeTopLeft;
using picture::sameName;
using picture::scaleBy;

namespace {

bool contains(std::string_view s, std::string_view part) {
    return s.find(part) != std::string_view::npos;
}

// A hidden clip that plays once when block code starts it.
std::shared_ptr<platform::Sprite> hiddenOnce(const AtlasSheet& sheet, std::string_view name,
                                             std::optional<double> time, double scale) {
    // The clip is used without a null test because a missing clip frame throws AppError, whereas a
    // missing still comes back null and has to be tested.
    auto c = sheet.clip(name, {.time = time, .loopCount = 1});
    scaleBy(*c, scale);
    c->isVisible = false;
    return c;
}

}  // namespace

BlockView::BlockView(App& app, std::string key)
    : Module(app, std::move(key)),
      blocks_(app.get<Atlas>().open("img/spritesBlocks")),
      explosion_(app.get<Atlas>().open("img/spritesExplosion")),
      timed_(app.get<Atlas>().open("img/spritesTimed")) {}

std::string BlockView::burntFrameName(std::string_view name) {
    // Just this one name differs from its frame; other names double as frame names.
    if (sameName(name, "SplitterSingleBurnt")) return "splitterBurnt";
    return std::string(name);
}

double BlockView::blockWidthFor(std::string_view name) {
    if (sameName(name, "Brick")) return BRICK_WIDTH;
    if (sameName(name, "Bouncer")) return BOUNCER_WIDTH;
    return BLOCK_WIDTH;
}

PicturePtr BlockView::make(std::string_view name) const {
    // Tested in this order, so a name holding both words becomes a power-up. A name with neither
    // is taken for a block kind.
    if (contains(name, "Powerup")) return makePowerup(name);
    if (contains(name, "Burnt")) return makeBurnt(name);
    return makeBlock(name);
}

PicturePtr BlockView::newPicture() const {
    auto p = std::make_shared<Picture>();
    app().get<DisplayMethods>().set(p);
    return p;
}

PicturePtr BlockView::makeBlock(std::string_view name) const {
    auto pic = newPicture();
    auto block = platform::Group::make();
    app().get<DisplayMethods>().set(block);
    pic->setPart("block", block);
    // The parts must be in the group before fitWidth, which scales the block by its measured
    // width.
    blockkinds::addKindParts({blocks_, app().get<ContentScale>().scale(), *pic, *block}, name);

    fitWidth(*block, blockWidthFor(name));
    // Shifted before bx is read, so the explosion and smoke move along with the block.
    if (sameName(name, "Green")) block->x = 0.5;
    const double bx = block->x, bw = contentWidth(*block), bh = contentHeight(*block);
    const bool brick = sameName(name, "Brick"), bouncer = sameName(name, "Bouncer");

    // Effects are placed by fractions of the scaled block: with bx 0, a 40 wide block has its
    // explosion at 0.15 * 40 = 6, a 46 wide Brick at 0.12 * 46 = 5.52.
    auto explosion = hiddenOnce(blocks_, "explosion", 250, 1.1);
    explosion->x = bx + (brick ? 0.12 : bouncer ? 0.35 : 0.15) * bw;
    explosion->y = (brick ? 0.4 : 0.45) * bh;
    pic->setPart("explosion", explosion);

    auto smoke = hiddenOnce(explosion_, "smoke", {}, bouncer ? 1.1 * 0.7 : 1.1);
    smoke->x = bx + (bouncer ? 0.62 : 0.48) * bw;
    smoke->y = (brick || bouncer ? 0.4 : 0.48) * bh;
    pic->setPart("smoke", smoke);

    // Insertion order is drawing order: smoke over explosion over block.
    pic->insert(block);
    pic->insert(explosion);
    pic->insert(smoke);
    pic->setReferencePoint(platform::Anchor::Center);
    return pic;
}

PicturePtr BlockView::makePowerup(std::string_view levelName) const {
    // The glass is chosen from the level-data name; the icon from the name without "Timed".
    std::string name(levelName);
    // "TimedBombPowerup" becomes "BombPowerup", so a timed bomb gets the same flashing icon as a
    // plain one, behind the timed glass.
    const auto timedAt = name.find("Timed");
    const bool timed = timedAt != std::string::npos;
    if (timed) name.erase(timedAt, 5);

    auto pic = newPicture();
    platform::DisplayPtr glass;
    if (timed)
        glass = timed_.clip("timed");
    else
        glass = blocks_.still("glass");
    // The icon's position and the block's size both come from the glass, so a picture cannot be
    // built without it.
    if (!glass) throw AppError("The sprite name: glass was not found!");
    placeTopLeft(*glass, 0, 0);

    platform::DisplayPtr icon;
    if (sameName(name, "BombPowerup")) {
        // A short flash over the bomb frames, then it rests on the last one.
        std::vector<int> frames{2, 3, 4, 5};
        // Makes 29 entries, 25 of them frame 6: of the 1200 the clip lasts, about 166 goes to the
        // flash and 1034 to the rest.
        frames.insert(frames.end(), 25, 6);
        auto clip = blocks_.clip("BombPowerup", {.frames = frames, .time = 1200, .loopCount = 0});
        clip->play();
        icon = clip;
    } else {
        icon = blocks_.still(name);
    }
    if (icon) {
        // The glass was placed first, so the icon can copy its position; its scale is kept for
        // block code to restore.
        icon->x = glass->x;
        icon->y = glass->y;
        icon->props.set("xs", icon->xScale);
    }

    auto block = platform::Group::make({icon, glass});
    app().get<DisplayMethods>().set(block);
    pic->setPart("block", block);
    pic->setPart("glass", glass);
    pic->setPart("powerup", icon);
    // Measured before the whole picture is scaled, so the positions below are in the picture's own
    // units and shrink or grow with it.
    const double bw = contentWidth(*block), bh = contentHeight(*block);

    auto explosion = hiddenOnce(blocks_, "explosion", 250, 1.1);
    explosion->x = 0.15 * bw;
    explosion->y = 0.45 * bh;
    pic->setPart("explosion", explosion);

    auto glimmer1 = blocks_.still("shimmer");
    auto glimmer2 = blocks_.still("shimmer");
    // Glimmers start fully transparent rather than hidden, so raising alpha is enough to show
    // them. A missing still is skipped here and again at insertion.
    for (auto& [g, fx, fy] : {std::tuple{glimmer1, 0.7, 0.65}, std::tuple{glimmer2, 0.3, 0.3}}) {
        if (!g) continue;
        g->alpha = 0;
        g->x = fx * bw;
        g->y = fy * bh;
    }
    pic->setPart("glimmer1", glimmer1);
    pic->setPart("glimmer2", glimmer2);

    auto shimmer = explosion_.clip("shimmer");
    scaleBy(*shimmer, 1.5);
    // Read after the 1.5 scaling, so the recorded rest scale includes it.
    shimmer->props.set("xs", shimmer->xScale);
    shimmer->props.set("ys", shimmer->yScale);
    shimmer->isVisible = false;
    shimmer->x = 0.5 * bw;
    shimmer->y = 0.45 * bh;
    pic->setPart("shimmer", shimmer);

    pic->insert(block);
    if (glimmer1) pic->insert(glimmer1);
    if (glimmer2) pic->insert(glimmer2);
    // Scales the whole picture, unlike makeBlock, which scales just the inner block. It runs
    // before the explosion and shimmer go in, so these larger clips do not affect the measured
    // width, yet they still inherit the scale.
    fitWidth(*pic, BLOCK_WIDTH);
    pic->insert(explosion);
    pic->insert(shimmer);
    pic->setReferencePoint(platform::Anchor::Center);
    return pic;
}

PicturePtr BlockView::makeBurnt(std::string_view name) const {
    auto pic = newPicture();
    auto burnt = explosion_.still(burntFrameName(name));
    auto fire = explosion_.clip("flame", {.loopCount = 1});
    scaleBy(*fire, 1.15);
    // Without a burnt still the picture holds the fire alone and has no "burnt" part, so code that
    // looks it up must allow for that.
    if (burnt) {
        // Compares the name passed in, not the frame name, which burntFrameName may have changed.
        const double width = sameName(name, "BrickBurnt")     ? BRICK_WIDTH
                             : sameName(name, "BouncerBurnt") ? BOUNCER_WIDTH
                                                              : BLOCK_WIDTH;
        fitWidth(*burnt, width);
        placeTopLeft(*burnt, 0, 0);
        fire->x = burnt->x;
        // Raises the flame by 35% of the burnt block's height: for a height of 40, y is -14.
        fire->y = burnt->y - 0.35 * contentHeight(*burnt);
        pic->setPart("burnt", burnt);
        pic->insert(burnt);
    }
    pic->setPart("fire", fire);
    pic->insert(fire);
    pic->setReferencePoint(platform::Anchor::Center);
    return pic;
}

}  // namespace iq
