/*
 * Keeps a front text and its shadow copy in step inside one group. Setters update the stored
 * record and the text objects together, and access by property name goes through the same setters
 * and fields. The setters use both texts without a null test, so newDropShadowText must fill
 * front_ and shadow_ before it calls any of them. That function takes over an existing text,
 * moving its rotation, alpha and position to the group.
 */
#include "view/DropShadowText.hpp"

#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/display/ReferencePoints.hpp"
#include "framework/display/ContentScale.hpp"
#include "platform/Engine.hpp"
#include "platform/Stage.hpp"

namespace iq {

using platform::Prop;

namespace {

platform::Color colorOf(const Value& v) {
    platform::Color c{255, 255, 255, 255};
    // Channels count from 1 and a missing one is 255, so {0, 0, 0} is opaque black and a value
    // that is no table is opaque white.
    if (TablePtr t = v.asTable()) {
        c.r = t->get(1).asNumber(255);
        c.g = t->get(2).asNumber(255);
        c.b = t->get(3).asNumber(255);
        c.a = t->get(4).asNumber(255);
    }
    return c;
}

}  // namespace

void DropShadowText::setText(const std::string& t) {
    text_ = t;
    front_->setText(t);
    shadow_->setText(t);
}

void DropShadowText::setSize(double contentPoints) {
    size_ = contentPoints;
    front_->setSize(contentPoints);
    shadow_->setSize(contentPoints);
}

void DropShadowText::placeShadow() {
    shadow_->set(Prop::X, front_->get(Prop::X) + dx_);
    shadow_->set(Prop::Y, front_->get(Prop::Y) + dy_);
}

void DropShadowText::setOffset(const Value& offset) {
    // {3} gives (3, 5), while the plain number 2 gives (2, 2).
    if (TablePtr pair = offset.asTable()) {
        dx_ = pair->get(1).asNumber(DEFAULT_OFFSET);
        dy_ = pair->get(2).asNumber(DEFAULT_OFFSET);
    } else if (offset.isNumber()) {
        dx_ = dy_ = offset.asNumber();
    } else {
        dx_ = dy_ = DEFAULT_OFFSET;
    }
    placeShadow();
    // Moving the shadow changes the group's bounds, so it is centred again; x and y are saved
    // around that because changing the reference point can alter them.
    const double keepX = x, keepY = y;
    setReferencePoint(platform::Anchor::Center);
    x = keepX;
    y = keepY;
}

void DropShadowText::setTextAlpha(double a) {
    textAlpha_ = a;
    front_->alpha = a;
}

void DropShadowText::setShadowAlpha(double a) {
    shadowAlpha_ = a;
    shadow_->alpha = a;
}

// A value that is not a number leaves the size as it is but returns an opacity to 1.
bool DropShadowText::setProperty(const std::string& name, const Value& v) {
    if (name == "text")
        setText(v.isNil() ? std::string() : v.toString());
    else if (name == "size")
        setSize(v.asNumber(size_));
    else if (name == "font")
        font_ = v;
    else if (name == "offset")
        setOffset(v);
    else if (name == "textAlpha")
        setTextAlpha(v.asNumber(1));
    else if (name == "shadowAlpha")
        setShadowAlpha(v.asNumber(1));
    else
        return false;
    return true;
}

Value DropShadowText::property(const std::string& name) const {
    if (name == "text") return Value(text_);
    if (name == "size") return Value(size_);
    if (name == "font") return font_;
    // Reads back as a pair even if one number was set, in a new table, so editing the result does
    // not move the shadow.
    if (name == "offset") return Value(Table::list({Value(dx_), Value(dy_)}));
    if (name == "textAlpha") return Value(textAlpha_);
    if (name == "shadowAlpha") return Value(shadowAlpha_);
    return {};
}

void DropShadowText::setTextColor(double r, double g, double b, double a) {
    color_ = Value(Table::list({Value(r), Value(g), Value(b), Value(a)}));
    front_->setTextColor(r, g, b);
}

void DropShadowText::setShadowTextColor(double r, double g, double b, double a) {
    shadowColor_ = Value(Table::list({Value(r), Value(g), Value(b), Value(a)}));
    shadow_->cachedTextColor(colorOf(shadowColor_));
}

double DropShadowText::get(Prop p) const {
    // Size is answered from the record and set on both copies, so code working through Prop::Size
    // treats the group like a single text.
    if (p == Prop::Size) return size_;
    return Group::get(p);
}

void DropShadowText::set(Prop p, double v) {
    if (p == Prop::Size) return setSize(v);
    Group::set(p, v);
}

DropShadowTextPtr newDropShadowText(App& app, const TextObjectPtr& text,
                                    DropShadowOptions options) {
    if (!text) return nullptr;
    Display& display = app.get<Display>();
    ReferencePoints& refs = app.get<ReferencePoints>();
    auto g = std::make_shared<DropShadowText>(DropShadowText::Token{});
    app.get<DisplayMethods>().set(g);

    // The group takes over the rotation, and the text's own is cleared, or the front would be
    // turned twice.
    g->rotation = options.rotation.value_or(text->rotation);
    text->rotation = 0;
    g->text_ = text->text();
    g->font_ = options.font.isNil() ? text->font : options.font;
    // Converts device pixels to content points: 80 pixels at a scale of 0.5 give 40.
    g->size_ = text->size() * app.get<ContentScale>().scale();
    const double formerAlpha = text->alpha;
    // Read before the text is re-anchored and moved to 0, 0, as the group is put here at the end.
    const double x = text->get(Prop::X), y = text->get(Prop::Y);

    refs.set(text, "c");
    text->set(Prop::X, 0);
    text->set(Prop::Y, 0);
    // The former alpha goes to the group; left on the text too, 0.5 would show as 0.25.
    text->alpha = 1;

    g->front_ = text;
    g->shadow_ = display.newText(nullptr, g->text_, 0, 0, g->font_, g->size_, "c");
    g->shadow_->cachedTextColor(colorOf(options.color));
    // Inserted first so that it lies behind the front text.
    g->insert(g->shadow_);
    g->insert(text);
    g->setOffset(options.offset);  // places the shadow and centres the group

    g->x = x;
    g->y = y;
    g->alpha = formerAlpha;
    // The group joins the stage root whatever parent the text had; a caller wanting it elsewhere
    // must insert it there.
    app.engine().stage().root()->insert(g);
    return g;
}

}  // namespace iq
