// The conveniences every object made by the display layer has: fades, positions relative to
// the visible screen, distance and direction to a point, scaling, sizing, the stage's touch
// focus and colour strings for fills. Each acts on the object it is given.
//
//   auto& dm = app.get<DisplayMethods>();
//   dm.fadeOut(card, 200, [] { ... }, true);   // the function runs, then the card goes
//   dm.fadeOutRemove(veil, 300);               // removed when the fade ends
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/u.hpp"
#include "platform/DisplayObject.hpp"
#include "platform/Paint.hpp"
#include "platform/Tweens.hpp"

namespace iq {

// What the display layer keeps on an object (in its props under METHODS_KEY): the running
// fade and the completion the last fade-out gave it; a timeline's running step and its
// callback. Callbacks here never hold the object itself.
struct ObjectMethods : public Object {
    platform::TweenHandle fader;
    std::function<void()> callback;
    platform::TweenHandle transition;
    std::function<void()> onComplete;
};

class DisplayMethods : public Module {
public:
    static constexpr const char* KEY = "DisplayMethods";
    using Module::Module;
    // Kept for callers written before App::get; use app.get<DisplayMethods>().
    static DisplayMethods& of(App& app) { return app.get<DisplayMethods>(); }

    static constexpr const char* METHODS_KEY = "displayMethods";
    // The props field a caller may set (ms) to change the default length of an object's fades.
    static constexpr const char* FADE_TIME_KEY = "fadeTime";
    static constexpr double DEFAULT_FADE_MS = 500;

    // Gives the object its method state; every constructor of the layer calls it.
    void set(const platform::DisplayPtr& obj);
    // The object's state, made when it has none; null for no object.
    static std::shared_ptr<ObjectMethods> state(const platform::DisplayPtr& obj);

    // --- fades: one at a time per object, each cancelling the one before ----------------
    // Alpha from 0 to 1 over time ms (absent: the object's fadeTime, else 500).
    void fadeIn(const platform::DisplayPtr& obj, std::optional<double> time = {},
                std::function<void()> onComplete = {});
    // Alpha from where it is to 0. With `remove`, the callback (if any) runs and then the
    // object is removed; otherwise the callback alone runs. A removal happens only if the
    // fade reaches its end.
    void fadeOut(const platform::DisplayPtr& obj, std::optional<double> time = {},
                 std::function<void()> callback = {}, bool remove = false);
    // The fade-out whose only completion is the removal of the object.
    void fadeOutRemove(const platform::DisplayPtr& obj, std::optional<double> time = {});
    static platform::TweenHandle fader(const platform::DisplayPtr& obj);

    // --- position and measure ---------------------------------------------------------
    // To (screenX + x, screenY + y): relative to the visible screen's top left corner.
    void setPos(const platform::DisplayPtr& obj, double x, double y);
    // "x" or "y" centres on that axis only; anything else on both (the content centre).
    void center(const platform::DisplayPtr& obj, std::string_view axis = {});
    // Rounded up to a whole number.
    static double distanceTo(const platform::DisplayObject& from, double x, double y);
    // Whole degrees, 0 straight above, 90 to the right, 180 below, 270 to the left (the
    // upper left quarter gives -89 .. -1).
    static double angleTo(const platform::DisplayObject& from, double x, double y);
    static void setScale(const platform::DisplayPtr& obj, double sx, std::optional<double> sy = {});
    static void setScaleP(const platform::DisplayPtr& obj, double sx,
                          std::optional<double> sy = {}) {
        setScale(obj, sx, sy);
    }
    // Height first.
    static void setSize(const platform::DisplayPtr& obj, double height, double width);

    // --- touch focus --------------------------------------------------------------------
    void setStageFocus(const platform::DisplayPtr& obj);
    void removeStageFocus();

    // --- fill colours (shapes, and the tint of images) ------------------------------------
    // Whether the object has a fill the setters below act on.
    static bool hasFill(const platform::DisplayObject& obj);
    // Components 0..255; an absent alpha is 255. False when the object has no fill.
    static bool setFillColor(const platform::DisplayPtr& obj, double r, double g, double b,
                             std::optional<double> a = {});
    // "rrggbb" with an optional alpha pair, or "rgb"; "#" and case ignored. A string that
    // cannot be read leaves the fill as it is.
    static bool setFillColor(const platform::DisplayPtr& obj, std::string_view colour);
    static bool setFillGradient(const platform::DisplayPtr& obj, const platform::Gradient& g);
    // The platform's own setter.
    static bool cachedFillColor(const platform::DisplayPtr& obj, const platform::Color& c);

private:
    double fadeTime(const platform::DisplayPtr& obj, std::optional<double> time) const;
};

}  // namespace iq
