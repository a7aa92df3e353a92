// The framework's text: a platform text drawn shifted by its font's glyph offsets, that
// reports and takes its position without them, takes colour strings, and whose size written
// after creation is in content points.
#pragma once

#include <memory>
#include <string>

#include "platform/DisplayObject.hpp"
#include "platform/Paint.hpp"
#include "platform/Text.hpp"
#include "platform/Value.hpp"

namespace iq {

class TextObject : public platform::DisplayObject {
public:
    // Wraps a platform text made at (0, 0); `scale` is the content scale that written sizes
    // are converted by.
    static std::shared_ptr<TextObject> make(platform::TextPtr inner, double scale);

    // The font argument as the caller passed it (a font record table, a name, or nil).
    Value font;
    double xOffset = 0, yOffset = 0;

    // Position without the offsets; the object's own x and y hold the drawn position.
    double getX() const { return x - xOffset; }
    double getY() const { return y - yOffset; }
    void setX(double v) { x = v + xOffset; }
    void setY(double v) { y = v + yOffset; }
    // Sets the offsets of a font and moves the drawn text by them.
    void applyOffsets(double dx, double dy);

    // The size in the platform's units: content points divided by the content scale (so a
    // caller that copies a size multiplies it by the scale first).
    double size() const;
    // A size in content points.
    void setSize(double contentPoints);

    // Three components 0..255, or a colour string ("rrggbb", "rgb", "#" and case ignored;
    // other strings leave the colour as it is). A text colour has no alpha.
    void setTextColor(double r, double g, double b);
    void setTextColor(const std::string& colour);
    // The platform's own setter, for colours and gradients given whole.
    void cachedTextColor(const platform::Color& c) { inner_->setTextColor(c); }
    void setTextGradient(const platform::Gradient& g) { inner_->setTextGradient(g); }

    const std::string& text() const { return inner_->text(); }
    void setText(std::string t) { inner_->setText(std::move(t)); }
    void setFont(std::string path) { inner_->setFont(std::move(path)); }
    const platform::Color& textColor() const { return inner_->textColor(); }
    platform::Text& platformText() { return *inner_; }
    const platform::Text& platformText() const { return *inner_; }

    platform::Rect localBounds() const override { return inner_->localBounds(); }
    // x and y go without the offsets (so tweens and layouts see the caller's numbers); the
    // colour and size channels are the platform text's.
    double get(platform::Prop p) const override;
    void set(platform::Prop p, double v) override;
    void draw(platform::Renderer& r, const platform::Affine& parentTransform,
              double parentAlpha) override;

private:
    platform::TextPtr inner_;
    double scale_ = 1;
};

using TextObjectPtr = std::shared_ptr<TextObject>;

}  // namespace iq
