/*
 * Lays the tiles out at their natural size first, then scales the whole row once to span the
 * screen.
 */
#include "view/BumperView.hpp"

#include <string>

#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "view/BallView.hpp"
#include "view/PictureParts.hpp"

namespace iq {

PicturePtr BumperView::make(App& app) {
    auto p = std::make_shared<Picture>();
    DisplayMethods::of(app).set(p);
    build(app, *p);
    return p;
}

void BumperView::build(App& app, Picture& into) {
    Picture* p = &into;
    const AtlasSheet& sheet = BallView::of(app).sheet();
    for (int i = 1; i <= TILES; ++i) {
        auto tile = sheet.still("bumper");
        if (!tile) break;
        const double w = picture::contentWidth(*tile);
        // With w = 64 the tiles start at -0.5, 63 and 126.5: steps of 63.5, hence the half-point
        // overlap.
        picture::placeTopLeft(*tile, i * (w - 0.5) - w, 0);
        p->insert(tile);
        p->setPart("tile" + std::to_string(i), tile);
    }
    // Measured after the loop; an empty row has no width and keeps scale 1, avoiding a division by
    // zero.
    const double rowWidth = p->localBounds().w;
    const double scale = rowWidth > 0 ? Display::of(app).metrics().screenWidth / rowWidth : 1;
    p->xScale = p->yScale = scale;
    p->props.set("xs", scale);
}

}  // namespace iq
