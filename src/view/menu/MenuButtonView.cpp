/*
 * Assembles a menu button from a table of faces. build() looks up the type, stacks the face in its
 * own group, scales that group as one, and then places it and the label relative to the glass. It
 * fills the public part fields on the way; those a face lacks stay null, and the rest scales are
 * noted once each part's own scale is settled.
 */
#include "view/menu/MenuButtonView.hpp"

#include <map>
#include <vector>

#include "config.hpp"
#include "framework/core/AppError.hpp"
#include "framework/display/Atlas.hpp"
#include "framework/display/Display.hpp"
#include "model/UpperCase.hpp"
#include "view/PictureParts.hpp"
#include "view/menu/MenuText.hpp"

namespace iq {

namespace {

using ImagePtr = std::shared_ptr<platform::Image>;
using Slot = ImagePtr MenuButtonView::*;

// One part of a face: which field it fills, its sprite, its place as fractions of the face
// block's size, and whether it lies beneath the block or starts hidden.
struct FacePart {
    // A pointer to a member of the view, so the table can say which field build() fills through
    // this->*p.slot.
    Slot slot;
    const char* sprite;
    double fx, fy;
    bool beneath = false;
    // Read, like the anchor, only for parts above the block; the beneath pass uses neither.
    bool hidden = false;
    platform::Anchor anchor = platform::Anchor::Center;
};

struct Face {
    const char* block;
    std::vector<FacePart> parts;  // in stacking order (beneath the block first)
};

const std::map<std::string, Face>& faces() {
    using V = MenuButtonView;
    static const std::map<std::string, Face> table{
        {"Play",
         {"greenBlock",
          {{&V::pupil, "greenBlockPupil", 0.4, 0.5},
           {&V::eyelid, "greenBlockEyelid", 0.4, 0.42},
           {&V::blink, "greenBlockEyelidClosed", 0.4, 0.42, false, true}}}},
        {"Monsters",
         {"undeadBlock",
          {{&V::leftEye, "undeadBlockEye", 0.29, 0.39},
           {&V::rightEye, "undeadBlockEye", 0.69, 0.37}}}},
        {"More",
         {"unoBlock",
          {{&V::eye, "unoBlockEye", 0.615, 0.451, true},
           {&V::pupil, "unoBlockPupil", 0.7, 0.49, true}}}},
        {"Story",
         {"brownBlock",
          {{&V::blink, "brownBlockBlink", 0.5, 0.2, false, true,
            platform::Anchor::TopCenter}}}},
        {"Endless", {"sleeperBlock", {}}},
    };
    return table;
}

}  // namespace

bool MenuButtonView::knows(const std::string& type) { return faces().count(type) != 0; }

std::shared_ptr<MenuButtonView> MenuButtonView::make(App& app, const std::string& type) {
    auto view = std::make_shared<MenuButtonView>();
    view->build(app, type);
    return view;
}

void MenuButtonView::build(App& app, const std::string& type) {
    auto found = faces().find(type);
    if (found == faces().end()) throw AppError("MenuButton: no button of type " + type);
    type_ = type;
    const Face& face = found->second;
    AtlasSheet sheet = Atlas::of(app).open("img/spritesGlobal");

    // The face: its block with the top-left corner at the face's origin, the parts placed
    // by fractions of the block's size.
    monster = platform::Group::make();
    block = requireStill(sheet, face.block);
    picture::placeTopLeft(*block, 0, 0);
    const double w = picture::contentWidth(*block), h = picture::contentHeight(*block);
    // Two passes, because later children are drawn over earlier ones: beneath parts, then the
    // block, then the rest in table order.
    for (const FacePart& p : face.parts)
        if (p.beneath) {
            auto img = requireStill(sheet, p.sprite);
            img->x = p.fx * w;
            img->y = p.fy * h;
            monster->insert(img);
            this->*p.slot = img;
        }
    monster->insert(block);
    for (const FacePart& p : face.parts)
        if (!p.beneath) {
            auto img = requireStill(sheet, p.sprite);
            img->setReferencePoint(p.anchor);
            img->x = p.fx * w;
            img->y = p.fy * h;
            img->isVisible = !p.hidden;
            monster->insert(img);
            this->*p.slot = img;
        }
    // Both eyes use one sprite at one scale, so the left eye's stands for both.
    if (leftEye) eyeXs = leftEye->xScale;

    glass = requireStill(sheet, "buttonBlock");
    picture::fitWidth(*glass, GLASS_WIDTH);
    glassXs = glass->xScale;
    const double gw = picture::contentWidth(*glass);

    picture::fitWidth(*monster, FACE_WIDTH);
    // Anchored left, the face starts 0.6 x 185 = 111 left of the glass's middle, 18.5 beyond the
    // glass's edge at 92.5. The centre anchor is put back afterwards so that later scaling works
    // about the middle of the face.
    monster->setReferencePoint(platform::Anchor::CenterLeft);
    monster->x = glass->x - FACE_LEFT * gw;
    monster->y = glass->y + FACE_DROP;
    monster->setReferencePoint(platform::Anchor::Center);

    Display& d = Display::of(app);
    const double size = GameConstants::of(app).menu.buttonSize;
    text = d.newText(nullptr, toUpperCase(translate(app, type)), 0, 0,
                     storeFont(app, "blackFont"), size, "c");
    text->setTextColor(0, 38, 76);
    text->alpha = LABEL_ALPHA;
    if (picture::contentWidth(*text) > LABEL_MAX * gw) picture::fitWidth(*text, LABEL_MAX * gw);
    // Taken after the shrink, so it is the fitted scale: a label 148 wide at scale 1 is held to
    // 111 and rests at 0.75.
    textXs = text->xScale;
    text->setX(glass->x + LABEL_SHIFT);
    text->setY(glass->y);

    if (type == "Endless") {
        // Replaces the label's alpha of 0.9 set above; the face is not dimmed.
        text->alpha = 0.3;
        glass->alpha = 0.7;
    }
    insert(glass);
    insert(text);
    insert(monster);
}

}  // namespace iq
