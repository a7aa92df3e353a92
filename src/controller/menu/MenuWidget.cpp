/*
 * Links layout descriptors to the menu widgets and holds the steps their make() and touch code
 * share. A registered class name leads to a widget's make(), which uses place() to position it;
 * its taps later go out through send() and playButtonSound(). The functions keep no state of their
 * own.
 */
#include "controller/menu/MenuWidget.hpp"

#include "controller/menu/MenuBlock.hpp"
#include "controller/menu/MenuButton.hpp"
#include "controller/menu/MenuOption.hpp"
#include "events.hpp"
#include "framework/display/ReferencePoints.hpp"
#include "framework/display/Transition.hpp"
#include "platform/Easing.hpp"
#include "framework/events/Manager.hpp"
#include "framework/util/Audio.hpp"
#include "helpers/View.hpp"

namespace iq::menu {

void place(platform::DisplayObject& widget, const Table& d) {
    const Value rp = d.get("rp");
    // The anchor is set before x and y, because these place the anchored point. An `rp` that isn't
    // text counts as absent.
    widget.setReferencePoint(ReferencePoints::anchor(rp.isText() ? rp.asText() : "c"));
    widget.x = d.get("x").asNumber(0);
    widget.y = d.get("y").asNumber(0);
}

void send(App& app, const EventCategory& category, const std::string& type,
          const platform::DisplayPtr& target) {
    AppEvent e(category);
    e.with(FIELD.type, Value(type)).with(FIELD.target, Value(target));
    app.manager().dispatchEvent(e);
}

void playButtonSound(App& app) { Audio::of(app).playSFX(BUTTON_SOUND); }

// Tests the bounding box with its edges included, so empty corners of a picture count as inside.
bool inside(const platform::DisplayObject& obj, double x, double y) {
    const platform::Rect r = obj.contentBounds();
    return x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h;
}

TablePtr widgetDescriptor(const char* cls, const char* type, double x, double y) {
    return Table::record({{"class", Value(cls)}, {"type", Value(type)}, {"x", Value(x)},
                          {"y", Value(y)}, {"rp", Value("c")}});
}

double row(const ScreenMetrics& m, double f) {
    // For f = 0.5, a screenBottom of 500 and a screenHeight of 480 this gives 250 + 12 = 262. When
    // the two are equal the second term vanishes.
    return m.screenBottom * f + (m.screenBottom - m.screenHeight) * 0.6;
}

platform::TweenHandle growIn(App& app, const platform::DisplayPtr& obj, double delay, double ms) {
    if (!obj) return {};
    platform::TweenParams p;
    p.time = ms;
    p.delay = delay;
    p.easing = platform::easing::outQuad;
    // These are starting values, and the object's present look is the end. A scale of 0.8 grows
    // from 0.4, so call this when the object already has its final scale and alpha. A null object
    // gives an empty handle.
    p.set(platform::Prop::Alpha, 0)
        .set(platform::Prop::XScale, obj->xScale * 0.5)
        .set(platform::Prop::YScale, obj->yScale * 0.5);
    return Transition::of(app).from(obj, p);
}

}  // namespace iq::menu

namespace iq {

// The names must match the `class` text of the descriptors, as passed to widgetDescriptor().
void registerMenuWidgets(View& view) {
    view.registerClass("MenuBlock", [](App& app, const Table& d) -> platform::DisplayPtr {
        return MenuBlock::make(app, d);
    });
    view.registerClass("MenuButton", [](App& app, const Table& d) -> platform::DisplayPtr {
        return MenuButton::make(app, d);
    });
    view.registerClass("MenuOption", [](App& app, const Table& d) -> platform::DisplayPtr {
        return MenuOption::make(app, d);
    });
}

}  // namespace iq
