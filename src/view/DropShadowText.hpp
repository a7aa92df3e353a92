// A text drawn over a coloured copy of itself, slightly offset: a group of two
// texts whose text, size, font, shadow offset and the two opacities are kept in
// one record that reads and writes go through. Everything else (position,
// alpha, rotation, scale) is the group's.
//
//   auto shadowed = newDropShadowText(app, d.newText(nullptr, "3", 0, 0, font,
//   40),
//                                     {.offset = Value(2)});
//   shadowed->setText("2");
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "framework/display/TextObject.hpp"
#include "framework/u.hpp"
#include "platform/Group.hpp"
#include "platform/Value.hpp"

namespace iq {

struct DropShadowOptions {
    std::optional<double> rotation{};  // absent: the text's own
    Value font{};                      // font name or FontRecord; nil: the text's font
    Value offset{};                    // {dx, dy}; nil: {5, 5}
    Value color{};                     // shadow {r, g, b[, a]}; nil: opaque white
};

class DropShadowText : public platform::Group {
public:
    // Made by newDropShadowText only (the token cannot be named outside).
    struct Token {
    private:
        friend std::shared_ptr<DropShadowText> newDropShadowText(App&, const TextObjectPtr&,
                                                                 DropShadowOptions);
        Token() = default;
    };
    explicit DropShadowText(Token) {}
    static constexpr double DEFAULT_OFFSET = 5;

    const std::string& text() const { return text_; }
    void setText(const std::string& t);
    double size() const { return size_; }  // content points
    void setSize(double contentPoints);
    const Value& font() const { return font_; }
    double offsetX() const { return dx_; }
    double offsetY() const { return dy_; }
    // A pair {dx, dy} (a missing component is 5), one number n for {n, n}, else
    // {5, 5}. The group is anchored at its centre again, its x and y unchanged.
    void setOffset(const Value& offset);
    double textAlpha() const { return textAlpha_; }
    void setTextAlpha(double a);
    double shadowAlpha() const { return shadowAlpha_; }
    void setShadowAlpha(double a);

    // The record's six properties by name ("text", "size", "font", "offset",
    // "textAlpha", "shadowAlpha"); false / nil for any other name, which is the
    // group's own.
    bool setProperty(const std::string& name, const Value& v);
    Value property(const std::string& name) const;

    // Record the colours (fields color and shadowColor) and recolour the copies.
    void setTextColor(double r, double g, double b, double a = 255);
    void setShadowTextColor(double r, double g, double b, double a = 255);
    const Value& color() const { return color_; }
    const Value& shadowColor() const { return shadowColor_; }

    const TextObjectPtr& front() const { return front_; }
    const TextObjectPtr& shadow() const { return shadow_; }

    double get(platform::Prop p) const override;
    void set(platform::Prop p, double v) override;

private:
    friend std::shared_ptr<DropShadowText> newDropShadowText(App&, const TextObjectPtr&,
                                                             DropShadowOptions);
    void placeShadow();

    TextObjectPtr front_, shadow_;
    std::string text_;
    double size_ = 0;
    Value font_;
    double dx_ = DEFAULT_OFFSET, dy_ = DEFAULT_OFFSET;
    double textAlpha_ = 1, shadowAlpha_ = 1;
    Value color_, shadowColor_;
};

using DropShadowTextPtr = std::shared_ptr<DropShadowText>;

// Turns a text made by Display::newText into a drop-shadow group placed where
// the text was (the group takes the text's rotation and alpha); the caller
// keeps the group instead. Null for no text.
DropShadowTextPtr newDropShadowText(App& app, const TextObjectPtr& text,
                                    DropShadowOptions options = {});

}  // namespace iq
