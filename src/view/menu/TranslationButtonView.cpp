/*
 * Layers a flag over its highlight, both scaled to one width; the highlight goes into the group
 * first, so it lies beneath, and starts at alpha 0.
 */
#include "view/menu/TranslationButtonView.hpp"

#include "framework/display/Atlas.hpp"
#include "view/menu/MenuDescriptor.hpp"
#include "view/menu/MenuText.hpp"

namespace iq {

namespace {

// Keeps the proportions: a picture 88 wide gets 0.5 for a width of 44. The picture's own width
// must not be zero, as it is the divisor.
void fitWidth(platform::Image& img, double w) {
    const double k = w / img.width();
    img.xScale = img.yScale = k;
}

}  // namespace

std::shared_ptr<TranslationButtonView> TranslationButtonView::make(App& app, const std::string& code) {
    auto v = std::make_shared<TranslationButtonView>();
    v->build(app, code);
    return v;
}

void TranslationButtonView::build(App& app, const std::string& code) {
    AtlasSheet sheet = Atlas::of(app).open(menu::SHEET);
    highlight = requireStill(sheet, "flagHighlight");
    fitWidth(*highlight, FLAG_WIDTH);
    highlight->alpha = 0;
    flag = requireStill(sheet, code + "Flag");
    fitWidth(*flag, FLAG_WIDTH);
    insert(highlight);
    insert(flag);
}

}  // namespace iq
