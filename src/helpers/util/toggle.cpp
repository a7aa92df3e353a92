/*
 * Builds a switch as a group holding two faces, of which `showFace` leaves only the one matching
 * `state` visible. `newToggle` makes the faces, sets the first state silently and attaches one
 * touch listener, either to the group or to a transparent area over text faces. A touch then runs
 * `flip`, which changes the state, swaps the faces and calls the callback, in that order.
 */
#include "helpers/util/toggle.hpp"

#include "framework/core/AppError.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "platform/Input.hpp"

namespace iq {

namespace {

struct Face {
    platform::DisplayPtr object;
    bool isText = false;
};

// Channels fall back one by one: {200} over white gives 200, 255, 255. Alpha is fixed at 255.
platform::Color colorOf(const Value& v, const platform::Color& fallback) {
    TablePtr t = v.asTable();
    if (!t) return fallback;
    return {t->get(1).asNumber(fallback.r), t->get(2).asNumber(fallback.g),
            t->get(3).asNumber(fallback.b), 255};
}

Face makeFace(Display& d, const platform::GroupPtr& parent, const Table& p, const char* side,
              const platform::Color& textColor, const std::string& anchor) {
    std::string s(side);
    Value image = p.get(s);
    Value w = p.get(s + "Width"), h = p.get(s + "Height");
    Value text = p.get(s + "Text");
    // A picture with both sizes wins over a text, and a text wins over a picture lacking a size.
    // With neither, the face stays null, which `showFace` accepts.
    if (image.isText() && w.isNumber() && h.isNumber())
        return {d.newImageRect(parent, image.asText(), {}, w.asNumber(), h.asNumber(), anchor)};
    if (text.isText() || text.isNumber()) {
        auto t = d.newText(parent, text.toString(), 0, 0, p.get("font"),
                           p.get("textSize").asNumber(12), anchor);
        if (t) t->setTextColor(textColor.r, textColor.g, textColor.b);
        return {t, true};
    }
    if (image.isText()) return {d.newImage(parent, image.asText(), 0.0, 0.0, anchor)};
    return {};
}

}  // namespace

// Nil, numbers and any other text read as on, so 0 is on as well.
bool Toggle::readState(const Value& v) {
    if (v.isBool()) return v.asBool();
    return !(v.isText() && v.asText() == "false");
}

void Toggle::showFace() {
    if (onFace) onFace->isVisible = state;
    if (offFace) offFace->isVisible = !state;
}

// With notify set, the callback runs even when the state did not change.
void Toggle::setState(const Value& v, bool notify) {
    state = readState(v);
    showFace();
    if (notify && callback) callback(*this);
}

void Toggle::flip() {
    state = !state;
    showFace();
    if (callback) callback(*this);
}

std::shared_ptr<Toggle> newToggle(App& app, const TablePtr& params) {
    if (!params) throw AppError("You must supply parameters to make a new Toggle");
    Display& d = app.get<Display>();
    auto toggle = std::make_shared<Toggle>();
    app.get<DisplayMethods>().set(toggle);
    const Table& p = *params;
    std::string anchor = p.get("referencePoint").textOr("tl");
    platform::Color onColor = colorOf(p.get("textColorOn"), {255, 255, 255, 255});
    // Without its own colour, the off text takes the on colour.
    platform::Color offColor = colorOf(p.get("textColorOff"), onColor);

    Face on = makeFace(d, toggle, p, "on", onColor, anchor);
    Face off = makeFace(d, toggle, p, "off", offColor, anchor);
    toggle->onFace = on.object;
    toggle->offFace = off.object;
    // No callback can be set yet, so this only picks the visible face.
    toggle->setState(p.has("state") ? p.get("state") : Value(true));

    // The listener is stored on the toggle or its child; a shared pointer in it would make a cycle
    // and keep the toggle alive forever.
    std::weak_ptr<Toggle> weak = toggle;
    auto onTouch = [weak](const platform::TouchEvent& e) {
        // Reacting to the start alone makes one press flip once, however the finger moves or
        // lifts.
        if (e.phase != platform::TouchPhase::Began) return false;
        if (auto t = weak.lock()) t->flip();
        return false;  // objects below still hear the touch
    };

    // The on face alone decides this, even if the off face is a picture.
    if (on.isText) {
        // Texts are thin targets: a larger clear area around both faces takes the touch.
        auto area = d.newGroup();
        // Both faces get a rectangle, and `showFace` never hides these, so the touch target stays
        // the same in either state.
        for (const auto& face : {on.object, off.object}) {
            if (!face) continue;
            auto r = d.newRect(area, face->x, face->y, face->width() * 1.25,
                               face->height() * 0.6, anchor);
            r->setFillColor({0, 0, 0, 0});
            r->isHitTestable = true;
        }
        // The shift is a fifth of the area's height: 10 points for an area 50 high.
        area->y += area->contentBounds().h * 0.2;
        toggle->insert(area);
        area->addTouchListener(onTouch);
        toggle->touchArea = area;
    } else {
        toggle->addTouchListener(onTouch);
        toggle->touchArea = toggle;
    }
    return toggle;
}

}  // namespace iq
