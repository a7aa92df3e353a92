#include "view/ParticleView.hpp"

#include "framework/display/DisplayMethods.hpp"
#include "view/BlockView.hpp"
#include "view/PictureParts.hpp"

namespace iq {

using picture::fitWidth;
using picture::scaleBy;

namespace {

// Both scales grown by the same amount (not multiplied): the bubbles and the infection
// cloud spill a little past the glow.
void growBy(platform::DisplayObject& o, double d) {
    o.xScale += d;
    o.yScale += d;
}

}  // namespace

// The sheets are opened without a content size: a size passed here would only take effect
// when no block picture had opened them first, and would then shrink every frame of the
// sheet for the rest of the run.
ParticleView::ParticleView(App& app, std::string key)
    : Module(app, std::move(key)),
      blocks_(app.get<Atlas>().open("img/spritesBlocks")),
      explosion_(app.get<Atlas>().open("img/spritesExplosion")) {}

PicturePtr ParticleView::newPicture() const {
    auto p = std::make_shared<Picture>();
    app().get<DisplayMethods>().set(p);
    return p;
}

void ParticleView::addAcid(Picture& p, bool withCloud) const {
    auto green = explosion_.still("greenOverlay");
    double rise = 0;
    if (green) {
        rise = 0.2 * green->height();
        scaleBy(*green, 2.15);
        green->blendMode = platform::BlendMode::Add;
        p.insert(green);
        p.setPart("green", green);
    }
    if (withCloud) {
        auto cloud = explosion_.clip("greenCloud", {.loopCount = 1});
        growBy(*cloud, 0.25);
        cloud->isVisible = false;
        p.insert(cloud);
        p.setPart("cloud", cloud);
    }
    auto bubbles = explosion_.clip("greenBubbles");
    growBy(*bubbles, 0.25);
    bubbles->y = -rise;
    bubbles->play();
    p.insert(bubbles);
    p.setPart("bubbles", bubbles);
}

PicturePtr ParticleView::make(std::string_view kind) const {
    auto p = newPicture();
    auto add = [&](const char* part, const platform::DisplayPtr& o) {
        if (!o) return;
        p->insert(o);
        if (*part) p->setPart(part, o);
    };
    if (kind == "shock") {
        auto white = blocks_.still("whiteOverlay");
        if (white) {
            scaleBy(*white, 2.15);
            white->blendMode = platform::BlendMode::Add;
        }
        add("white", white);
        auto electric = blocks_.clip("robotShock", {.loopCount = 2});
        scaleBy(*electric, 2.2);
        add("electric", electric);
    } else if (kind == "warn") {
        auto red = blocks_.still("redOverlay");
        if (red) fitWidth(*red, BlockView::BLOCK_WIDTH);
        add("red", red);
    } else if (kind == "acidify") {
        addAcid(*p, false);
    } else if (kind == "zombify") {
        addAcid(*p, true);
    } else if (kind == "skullBeam") {
        add("beam", explosion_.clip("skullBeam"));
    } else if (kind == "ogreBeam") {
        add("", explosion_.clip("ogreBeam"));
    } else if (kind == "blueCloud") {
        add("cloud", explosion_.clip("blueCloud", {.time = 500, .loopCount = 1}));
    } else if (kind == "redCloud") {
        add("cloud1", explosion_.clip("redCloud", {.time = 500, .loopCount = 1}));
        add("cloud2", explosion_.clip("redCloud", {.time = 500, .loopCount = 1}));
    }
    return p;
}

}  // namespace iq
