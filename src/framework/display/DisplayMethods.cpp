/*
 * Runs the fades, placement helpers, touch focus and fill colours that work on any display object
 * passed in. Fade data lives in an ObjectMethods record kept in the object's own props, made on
 * first use by state(), so the module itself holds nothing per object. A fade cancels the handle
 * stored there, starts a tween through the engine and stores the new handle in its place.
 * Placement reads the screen metrics from Display, and the solid colour setters end in
 * cachedFillColor.
 */
#include "framework/display/DisplayMethods.hpp"

#include <cmath>

#include "framework/core/AppError.hpp"
#include "framework/display/Colors.hpp"
#include "framework/display/Display.hpp"
#include "platform/Engine.hpp"
#include "platform/Image.hpp"
#include "platform/Input.hpp"
#include "platform/Shapes.hpp"

namespace iq {

using platform::DisplayPtr;
using platform::Prop;

void DisplayMethods::set(const DisplayPtr& obj) { state(obj); }

std::shared_ptr<ObjectMethods> DisplayMethods::state(const DisplayPtr& obj) {
    if (!obj) return nullptr;
    if (auto s = obj->props.get(METHODS_KEY).as<ObjectMethods>()) return s;
    auto s = std::make_shared<ObjectMethods>();
    obj->props.set(METHODS_KEY, Value(s));
    return s;
}

platform::TweenHandle DisplayMethods::fader(const DisplayPtr& obj) {
    auto s = state(obj);
    return s ? s->fader : platform::TweenHandle{};
}

// The argument wins, even when it is 0, then a numeric fadeTime in the props, then 500. It reads
// obj without a test, so callers must have ruled out null first, as both fades do through state().
double DisplayMethods::fadeTime(const DisplayPtr& obj, std::optional<double> time) const {
    if (time) return *time;
    Value own = obj->props.get(FADE_TIME_KEY);
    return own.isNumber() ? own.asNumber() : DEFAULT_FADE_MS;
}

void DisplayMethods::fadeIn(const DisplayPtr& obj, std::optional<double> time,
                            std::function<void()> onComplete) {
    auto s = state(obj);
    if (!s) return;
    // The old fade stops before alpha is reset, so that two tweens never drive alpha at once.
    s->fader.cancel();
    obj->alpha = 0;
    platform::TweenParams p;
    p.set(Prop::Alpha, 1);
    p.time = fadeTime(obj, time);
    // The wrapper drops the object argument the tween passes. It is set only for a non-empty
    // function, since calling an empty one would throw.
    if (onComplete) p.onComplete = [fn = std::move(onComplete)](const DisplayPtr&) { fn(); };
    s->fader = app().engine().tweens().to(obj, std::move(p));
}

void DisplayMethods::fadeOut(const DisplayPtr& obj, std::optional<double> time,
                             std::function<void()> callback, bool remove) {
    auto s = state(obj);
    if (!s) return;
    s->fader.cancel();
    std::function<void()> done = callback;
    if (remove) {
        // Held weakly because this closure is stored in the object's own props, where a strong
        // pointer would form a cycle and keep the object alive. The caller's function runs first,
        // while the object is still in place. If it removes the object itself, Display::remove
        // passes over it.
        platform::WeakDisplay weak = obj;
        done = [fn = std::move(callback), weak] {
            if (fn) fn();
            Display::remove(weak.lock());
        };
    }
    // Written on every fade-out, so one without a callback or removal clears what an earlier one
    // left here.
    s->callback = done;
    platform::TweenParams p;
    p.set(Prop::Alpha, 0);
    p.time = fadeTime(obj, time);
    if (done) p.onComplete = [done](const DisplayPtr&) { done(); };
    s->fader = app().engine().tweens().to(obj, std::move(p));
}

void DisplayMethods::fadeOutRemove(const DisplayPtr& obj, std::optional<double> time) {
    fadeOut(obj, time, {}, true);
}

void DisplayMethods::setPos(const DisplayPtr& obj, double x, double y) {
    if (!obj) return;
    const ScreenMetrics& m = app().get<Display>().metrics();
    obj->set(Prop::X, m.screenX + x);
    obj->set(Prop::Y, m.screenY + y);
}

void DisplayMethods::center(const DisplayPtr& obj, std::string_view axis) {
    if (!obj) return;
    const ScreenMetrics& m = app().get<Display>().metrics();
    // Each test excludes the other axis: "x" skips the second line, "y" skips this one, and an
    // empty or unknown axis runs both.
    if (axis != "y") obj->set(Prop::X, m.centerX);
    if (axis != "x") obj->set(Prop::Y, m.centerY);
}

// From (0, 0), the point (3, 4) gives 5 and the point (1, 1) gives 2, as 1.41 is rounded up.
double DisplayMethods::distanceTo(const platform::DisplayObject& from, double x, double y) {
    return std::ceil(std::hypot(x - from.get(Prop::X), y - from.get(Prop::Y)));
}

// With y growing downwards, atan2 gives 0 to the right and -90 straight up, so adding 90 puts 0 at
// the top. From (0, 0), the point (10, 10) gives 45 and then 135.
double DisplayMethods::angleTo(const platform::DisplayObject& from, double x, double y) {
    const double deg =
        std::atan2(y - from.get(Prop::Y), x - from.get(Prop::X)) * 180.0 / M_PI;
    return std::ceil(deg) + 90;
}

void DisplayMethods::setScale(const DisplayPtr& obj, double sx, std::optional<double> sy) {
    if (!obj) return;
    obj->xScale = sx;
    obj->yScale = sy.value_or(sx);
}

void DisplayMethods::setSize(const DisplayPtr& obj, double height, double width) {
    if (!obj) return;
    obj->set(Prop::Height, height);
    obj->set(Prop::Width, width);
}

void DisplayMethods::setStageFocus(const DisplayPtr& obj) { app().engine().input().setFocus(obj); }

void DisplayMethods::removeStageFocus() { app().engine().input().setFocus(nullptr); }

// Must accept the same kinds as cachedFillColor, because the string setter asks here before it
// parses and paints.
bool DisplayMethods::hasFill(const platform::DisplayObject& obj) {
    return dynamic_cast<const platform::Shape*>(&obj) ||
           dynamic_cast<const platform::Image*>(&obj);
}

bool DisplayMethods::cachedFillColor(const DisplayPtr& obj, const platform::Color& c) {
    if (!obj) return false;
    if (auto* shape = dynamic_cast<platform::Shape*>(obj.get())) {
        shape->setFillColor(c);
        return true;
    }
    if (auto* img = dynamic_cast<platform::Image*>(obj.get())) {
        img->tint = c;
        return true;
    }
    return false;
}

bool DisplayMethods::setFillColor(const DisplayPtr& obj, double r, double g, double b,
                                  std::optional<double> a) {
    return cachedFillColor(obj, {r, g, b, a.value_or(255)});
}

// The result says whether the object has a fill, not whether the colour was readable: an
// unreadable string on a shape still gives true.
bool DisplayMethods::setFillColor(const DisplayPtr& obj, std::string_view colour) {
    if (!obj || !hasFill(*obj)) return false;
    if (auto c = colors::parseFillColor(colour)) cachedFillColor(obj, *c);
    return true;
}

// Narrower than the colour setters: an image takes a tint but no gradient, so it gives false here.
bool DisplayMethods::setFillGradient(const DisplayPtr& obj, const platform::Gradient& g) {
    auto* shape = obj ? dynamic_cast<platform::Shape*>(obj.get()) : nullptr;
    if (!shape) return false;
    shape->setFillGradient(g);
    return true;
}

}  // namespace iq
