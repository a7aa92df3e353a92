/*
 * Turns a block name into a picture by way of one table: kinds() holds icon and flags, knows()
 * tests for a name, and build() reads the entry and fills the group. Glass goes in first, then the
 * icon, then any glints, and the whole is scaled at the end. A kind without glass leaves build()
 * early, before glints and scaling.
 */
#include "view/menu/MenuBlockView.hpp"

#include <map>

#include "framework/core/AppError.hpp"
#include "framework/core/Platform.hpp"
#include "framework/display/Atlas.hpp"
#include "view/PictureParts.hpp"
#include "view/menu/MenuText.hpp"

namespace iq {

namespace {

// An entry lists its fields in this order and may stop early: {"backArrow", true, true} leaves
// mirrored false.
struct BlockKind {
    const char* icon;
    bool glass = true;
    bool glints = false;
    bool mirrored = false;
};

const std::map<std::string, BlockKind>& kinds() {
    static const std::map<std::string, BlockKind> table{
        {"Story", {"film"}},
        {"Options", {"gear"}},
        {"Back", {"backArrow", true, true}},
        {"Next", {"backArrow", true, true, true}},
        {"Replay", {"replay", true, true}},
        {"Home", {"home"}},
        {"X", {"x"}},
        {"Feedback", {"envelope"}},
        {"Checkmark", {"checkmark"}},
        {"High Scores", {"openFeint"}},  // the icon depends on the platform, see below
        {"Question", {"questionBlock", false}},
    };
    return table;
}

}  // namespace

bool MenuBlockView::knows(const std::string& type) { return kinds().count(type) != 0; }

std::shared_ptr<MenuBlockView> MenuBlockView::make(App& app, const std::string& type) {
    auto view = std::make_shared<MenuBlockView>();
    view->build(app, type);
    return view;
}

void MenuBlockView::build(App& app, const std::string& type) {
    auto found = kinds().find(type);
    if (found == kinds().end()) throw AppError("MenuBlock: no block of type " + type);
    const BlockKind& kind = found->second;
    type_ = type;
    AtlasSheet sheet = Atlas::of(app).open("img/spritesGlobal");

    std::string icon = kind.icon;
    if (type == "High Scores" && !app.platform().record().android) icon = "gameCenter";
    item = requireStill(sheet, icon);
    if (kind.mirrored) item->xScale = -item->xScale;
    if (type == "Question") picture::fitWidth(*item, QUESTION_WIDTH);
    item->alpha = ICON_ALPHA;

    if (!kind.glass) {
        insert(item);
        return;
    }
    glass = requireStill(sheet, "clearBlock");
    picture::fitWidth(*glass, GLASS_WIDTH);
    insert(glass);
    insert(item);

    if (kind.glints) {
        const double w = picture::contentWidth(*glass), h = picture::contentHeight(*glass);
        // The glints swap sides with the arrow: on a glass 61 wide the first sits at x = 9.15 for
        // Back and at -9.15 for Next.
        const double sign = kind.mirrored ? -1 : 1;
        shimmer1 = requireStill(sheet, "shimmer");
        shimmer1->x = sign * 0.15 * w;
        shimmer1->y = 0.2 * h;
        shimmer2 = requireStill(sheet, "shimmer");
        shimmer2->x = -sign * 0.15 * w;
        shimmer2->y = -0.1 * h;
        for (const auto& s : {shimmer1, shimmer2}) {
            s->alpha = 0;
            insert(s);
        }
    }
    const double width = localBounds().w;
    // The bounds take in what was inserted, so parts reaching past the glass shrink the block
    // further: a width of 61 gives 0.85, one of 70 gives 51.85 / 70, about 0.74.
    if (width > 0) xScale = yScale = BLOCK_SCALE * GLASS_WIDTH / width;
}

}  // namespace iq
