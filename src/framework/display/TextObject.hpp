// The framework's text: a platform text drawn shifted by its font's glyph offsets, that
// reports and takes its position without them, takes colour strings, and whose size written
// after creation is in content points. Its face follows what it shows: a text picks its face
// again (from its font name and the script of its characters) whenever its content changes,
// and when Fonts is told the language changed.
#pragma once

#include <memory>
#include <string>

#include "platform/DisplayObject.hpp"
#include "platform/Paint.hpp"
#include "platform/Text.hpp"
#include "platform/Value.hpp"

namespace iq {

class FacePicker;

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
    // Shows another text, in the face that suits it.
    void setText(std::string t);
    // The faces this text picks from, by the font name it asks for; picks one at once.
    void useFaces(std::shared_ptr<FacePicker> picker, std::string fontName);
    const std::string& fontName() const { return fontName_; }
    // Picks the face for the text as it stands (nothing without a picker).
    void pickFace();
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
    std::shared_ptr<FacePicker> faces_;
    std::string fontName_;
};

using TextObjectPtr = std::shared_ptr<TextObject>;

}  // namespace iq
