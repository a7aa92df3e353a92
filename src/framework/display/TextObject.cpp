/*
 * Wraps a platform text in a display object that hides font offsets from its callers. The object's
 * own x and y include the offsets and place the drawing, while the colour and size properties go
 * to the inner text. New content or a new picker leads to pickFace, which sets the inner text's
 * font files.
 */
#include "framework/display/TextObject.hpp"

#include "framework/display/Colors.hpp"
#include "framework/display/Fonts.hpp"

namespace iq {

using platform::Prop;

std::shared_ptr<TextObject> TextObject::make(platform::TextPtr inner, double scale) {
    // The other methods use inner_ unchecked, so no object is made without one.
    if (!inner) return nullptr;
    auto t = std::make_shared<TextObject>();
    t->inner_ = std::move(inner);
    // A zero or negative scale becomes 1, because size() divides by it.
    t->scale_ = scale > 0 ? scale : 1;
    return t;
}

void TextObject::applyOffsets(double dx, double dy) {
    xOffset = dx;
    yOffset = dy;
    // Starting from zero offsets, x 10 with dx 3 becomes 13 while getX() still gives 10.
    x += dx;
    y += dy;
}

void TextObject::setText(std::string t) {
    if (t == inner_->text()) return;
    inner_->setText(std::move(t));
    // This follows the inner change, because pickFace reads the text back from inner_.
    pickFace();
}

void TextObject::useFaces(std::shared_ptr<FacePicker> picker, std::string fontName) {
    faces_ = std::move(picker);
    fontName_ = std::move(fontName);
    pickFace();
}

void TextObject::pickFace() {
    if (!faces_) return;
    inner_->setFaces(faces_->filesFor(fontName_, inner_->text()));
}

double TextObject::size() const { return inner_->size() / scale_; }

void TextObject::setSize(double contentPoints) { inner_->setSize(contentPoints); }

void TextObject::setTextColor(double r, double g, double b) {
    inner_->setTextColor({r, g, b, 255});
}

void TextObject::setTextColor(const std::string& colour) {
    if (auto c = colors::parseTextColor(colour)) inner_->setTextColor(*c);
}

double TextObject::get(Prop p) const {
    switch (p) {
        case Prop::X: return getX();
        case Prop::Y: return getY();
        case Prop::FillR:
        case Prop::FillG:
        case Prop::FillB:
        case Prop::FillA:
        // Size comes straight from the inner text here, without the division by scale_ that size()
        // makes.
        case Prop::Size: return inner_->get(p);
        default: return DisplayObject::get(p);
    }
}

void TextObject::set(Prop p, double v) {
    switch (p) {
        // With xOffset 3, writing 50 stores 53 and get() returns 50, so a tween reads back what it
        // wrote.
        case Prop::X: setX(v); break;
        case Prop::Y: setY(v); break;
        case Prop::FillR:
        case Prop::FillG:
        case Prop::FillB:
        case Prop::FillA:
        case Prop::Size: inner_->set(p, v); break;
        default: DisplayObject::set(p, v);
    }
}

void TextObject::draw(platform::Renderer& r, const platform::Affine& parentTransform,
                      double parentAlpha) {
    if (!isVisible || removed()) return;
    // The inner text stands at this object's origin with no transform of its own.
    inner_->blendMode = blendMode;
    // localTransform() carries the shifted x and y, so the offsets must not be added again.
    inner_->draw(r, parentTransform * localTransform(), parentAlpha * alpha);
}

}  // namespace iq
