/*
 * Builds the glass and label of a menu option and keeps its changing parts up to date. build()
 * checks the type, sizes the glass, adds tick and cross for toggles and fits the label; refresh()
 * then shows the mark that matches the store, and reflowText() writes the label anew after a
 * language change. The label may be either of two text classes, which setLabel() tells apart by
 * casting.
 */
#include "view/menu/MenuOptionView.hpp"

#include <algorithm>
#include <cctype>
#include <set>

#include "framework/core/AppError.hpp"
#include "framework/core/Data.hpp"
#include "framework/display/Atlas.hpp"
#include "framework/display/Display.hpp"
#include "framework/util/Inventory.hpp"
#include "view/DropShadowText.hpp"
#include "view/PictureParts.hpp"
#include "view/menu/MenuDescriptor.hpp"
#include "view/menu/MenuText.hpp"

namespace iq {

namespace {

const std::set<std::string>& types() {
    static const std::set<std::string> t{"Music",  "Sfx",     "Reset Game", "Resume",
                                         "Options", "Monsters", "Menu"};
    return t;
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

bool MenuOptionView::knows(const std::string& type) { return types().count(type) != 0; }

std::shared_ptr<MenuOptionView> MenuOptionView::make(App& app, const Table& descriptor) {
    auto view = std::make_shared<MenuOptionView>(app);
    view->build(descriptor);
    return view;
}

void MenuOptionView::build(const Table& descriptor) {
    // Set first, because the glass, the toggle test and the label below all go by type_.
    type_ = menu::typeOf(descriptor);
    if (!knows(type_)) throw AppError("MenuOption: no option of type " + type_);
    AtlasSheet sheet = Atlas::of(app_).open(menu::SHEET);
    Display& d = Display::of(app_);

    glass = requireStill(sheet, type_ == "Reset Game" ? "resetButton" : "optionButton");
    picture::fitWidth(*glass, type_ == "Reset Game" ? WIDE_GLASS_WIDTH : GLASS_WIDTH);
    const double gw = picture::contentWidth(*glass);

    if (isToggle()) {
        // The marks share one right edge, as only one shows at a time: 0.35 x 120 + 8 = 50 from
        // the glass's middle, 10 inside its edge.
        const double right = glass->x + 0.35 * gw + 8;
        tick = requireStill(sheet, "checkmark");
        picture::fitWidth(*tick, TICK_WIDTH);
        cross = requireStill(sheet, "x");
        picture::fitWidth(*cross, CROSS_WIDTH);
        for (const auto& mark : {tick, cross}) {
            mark->setReferencePoint(platform::Anchor::CenterRight);
            mark->alpha = 0.9;
            mark->x = right;
        }
        tick->y = glass->y - 1;
        cross->y = glass->y;
    }

    // Over the play field of episode 2 the labels are white with a dark shadow.
    const bool overPlay = app_.inventory().number("episode") == 2 &&
                          app_.data().get("scene").textOr("") != "title";
    auto label = d.newText(nullptr, translate(app_, type_), 0, 0,
                           storeFont(app_, "blackFont"), LABEL_SIZE, "c");
    if (overPlay) {
        label->setTextColor(255, 255, 255);
        DropShadowOptions o;
        o.font = storeFont(app_, "blackFont");
        o.offset = Value(Table::list({Value(1), Value(1.5)}));
        o.color = Value(Table::list({Value(0), Value(38), Value(76), Value(255)}));
        text = newDropShadowText(app_, label, o);
    } else {
        label->setTextColor(0, 38, 76);
        text = label;
    }
    text->setReferencePoint(platform::Anchor::Center);
    // Taken before any shrinking, so reflowText() can start from the full size again.
    textXs = text->xScale;
    if (picture::contentWidth(*text) > LABEL_MAX * gw) picture::fitWidth(*text, LABEL_MAX * gw);
    // Both toggles share the room left of their tick, so both labels are held to it (as a
    // change of language does), not only Music's.
    if (isToggle() && picture::contentWidth(*text) > TOGGLE_LABEL_MAX)
        picture::fitWidth(*text, TOGGLE_LABEL_MAX);
    text->alpha = 0.9;
    // Held to 70 and centred 16 left of the middle, a toggle's label ends at 19 at most, clear of
    // the tick, which starts at 50 - 22.2 = 27.8.
    text->set(platform::Prop::X, glass->x - (isToggle() ? TOGGLE_SHIFT : 0));
    text->set(platform::Prop::Y, glass->y + (app_.inventory().number("episode") == 2 ? 3 : 0));

    insert(glass);
    insert(text);
    if (tick) insert(tick);
    if (cross) insert(cross);
    if (isToggle()) refresh();
}

// Both marks are set together, so exactly one is visible; a setting that is not truthy shows the
// cross. Options without marks return at once.
void MenuOptionView::refresh() {
    if (!tick || !cross) return;
    const bool on = app_.data().get(lower(type_)).truthy();
    tick->isVisible = on;
    cross->isVisible = !on;
}

void MenuOptionView::setLabel(const std::string& s) {
    if (auto shadowed = std::dynamic_pointer_cast<DropShadowText>(text))
        shadowed->setText(s);
    else if (auto t = std::dynamic_pointer_cast<TextObject>(text))
        t->setText(s);
}

void MenuOptionView::reflowText() {
    if (!text) return;
    setLabel(translate(app_, type_));
    if (!isToggle()) return;
    // Back to the unshrunk scale before measuring: after a long word had shrunk the label, a short
    // one would otherwise stay small.
    text->xScale = text->yScale = textXs;
    if (picture::contentWidth(*text) > TOGGLE_LABEL_MAX) picture::fitWidth(*text, TOGGLE_LABEL_MAX);
}

// Only the fields are let go; nothing is taken out of the group here. Afterwards refresh() and
// reflowText() find null and return.
void MenuOptionView::cleanup() {
    glass.reset();
    text.reset();
    tick.reset();
    cross.reset();
}

}  // namespace iq
