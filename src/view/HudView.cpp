/*
 * Builds one piece of the in-game display per call, chosen by its kind. The menu bar, pause button
 * and heart are placed against the screen edges from the current metrics, while the block marker,
 * progress bar and lives text are left for the caller to position. An unknown kind gives null, as
 * does a piece whose main frame is missing, so callers must test the result.
 */
#include "view/HudView.hpp"

#include "framework/core/Data.hpp"
#include "framework/display/Atlas.hpp"
#include "framework/display/Display.hpp"
#include "view/PictureParts.hpp"

namespace iq {

namespace {

AtlasSheet globalSheet(App& app) { return Atlas::of(app).open("img/spritesGlobal"); }

platform::DisplayPtr menuBar(App& app) {
    Display& d = Display::of(app);
    const ScreenMetrics& m = d.metrics();
    auto group = d.newGroup();
    // Two points wider than the screen and centred on it, so the side outlines fall just outside
    // the edges.
    auto bg = d.newRect(group, 0, 0, m.screenWidth + 2, HudView::BAR_HEIGHT, "tc");
    bg->setFillColor({89, 89, 92, 255});
    bg->setStrokeColor({0, 0, 0, 255});
    bg->strokeWidth = 1;
    bg->name = "bg";
    // The shine is optional: without its frame the bar is still complete.
    if (auto hi = globalSheet(app).still("hudHighlight", "tc")) {
        picture::fitWidth(*hi, HudView::HIGHLIGHT_WIDTH);
        // Wider screens stretch the shine evenly across the whole bar.
        if (m.screenWidth > HudView::HIGHLIGHT_WIDTH)
            picture::scaleBy(*hi, m.screenWidth / HudView::HIGHLIGHT_WIDTH);
        hi->x = bg->x;
        hi->y = bg->y - 1;
        hi->name = "highlight";
        group->insert(hi);
    }
    group->setReferencePoint(platform::Anchor::TopCenter);
    group->x = m.centerX;
    group->y = m.screenTop;
    return group;
}

platform::DisplayPtr pauseButton(App& app) {
    const ScreenMetrics& m = Display::of(app).metrics();
    auto b = globalSheet(app).still("pauseButton", "tr");
    if (!b) return nullptr;
    picture::fitWidth(*b, HudView::BUTTON_WIDTH);
    // The heart uses the same 0.3 share of screenX with the opposite sign, so the two mirror each
    // other: a screenX of -10 moves each 3 points inward.
    b->x = m.screenRight - 6 + m.screenX * 0.3;
    b->y = m.screenTop + 8;
    return b;
}

platform::DisplayPtr heart(App& app) {
    const ScreenMetrics& m = Display::of(app).metrics();
    auto h = globalSheet(app).still("hudHeart", "c");
    if (!h) return nullptr;
    picture::fitWidth(*h, HudView::BUTTON_WIDTH);
    h->x = m.screenLeft + 15 - m.screenX * 0.3;
    h->y = m.screenTop + 16;
    return h;
}

platform::DisplayPtr marker(App& app) {
    auto b = globalSheet(app).still("hudBlock", "c");
    if (b) picture::fitWidth(*b, HudView::MARKER_WIDTH);
    return b;
}

platform::DisplayPtr progressBar(App& app) {
    AtlasSheet sheet = globalSheet(app);
    auto group = std::make_shared<ProgressBarPiece>();
    auto grey = sheet.still("progressBar", "tr");
    auto red = sheet.still("progressBarRed", "tr");
    if (!grey) return nullptr;
    group->insert(grey);
    // The red bar starts hidden on top of the grey one; if its frame is missing, redBar stays
    // unset.
    if (red) {
        red->isVisible = false;
        group->insert(red);
        group->redBar = red;
    }
    // Divides by the width as drawn, so a 200 wide still at xScale 0.5 counts as 100. The scale
    // goes on the group, so both bars share it, flattened to three quarters in height.
    const double sx = HudView::PROGRESS_WIDTH / (grey->width() * grey->xScale);
    group->xScale = sx;
    group->yScale = 0.75 * sx;
    group->setReferencePoint(platform::Anchor::CenterRight);
    group->x = 0;
    group->y = 0;
    return group;
}

platform::DisplayPtr lives(App& app) {
    Display& d = Display::of(app);
    const Value font = app.data().get("medFont");
    auto group = std::make_shared<LivesText>();
    // Made first to lie under the white copy, one point right and down. The two are separate
    // texts, so a new count must be written to both.
    group->shadow = d.newText(group, "0", 1, 1, font, HudView::LIVES_SIZE, "tl");
    group->shadow->setTextColor(0, 0, 0);
    group->white = d.newText(group, "0", 0, 0, font, HudView::LIVES_SIZE, "tl");
    group->white->setTextColor(255, 255, 255);
    return group;
}

}  // namespace

// Kinds are matched exactly, including upper and lower case.
platform::DisplayPtr HudView::make(App& app, std::string_view kind) {
    if (kind == "menuBar") return menuBar(app);
    if (kind == "pauseButton") return pauseButton(app);
    if (kind == "heart") return heart(app);
    if (kind == "block") return marker(app);
    if (kind == "progressBar") return progressBar(app);
    if (kind == "lives") return lives(app);
    return nullptr;
}

}  // namespace iq
