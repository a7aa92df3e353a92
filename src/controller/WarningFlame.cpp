/*
 * Places a flame at the bottom edge, keeps it unseen for a while, grows it, shrinks it and removes
 * it. A GridEffect runs these steps one after another, 1800 + 500 + 300 = 2600 ms in all. A pause
 * cuts the sequence short with a quick shrink.
 */
#include "controller/WarningFlame.hpp"

#include "controller/GridEffect.hpp"
#include "framework/core/Constants.hpp"
#include "framework/display/Atlas.hpp"
#include "framework/display/Display.hpp"
#include "platform/Easing.hpp"
#include "platform/Image.hpp"
#include "platform/Stage.hpp"

namespace iq {

using platform::Prop;

platform::DisplayPtr WarningFlame::make(App& app, double x) {
    AtlasSheet sheet = Atlas::of(app).open("img/spritesExplosion");
    auto flame = sheet.still("warningFlame", "bc");
    if (!flame) return nullptr;
    Display::of(app).stage().root()->insert(flame);
    // This widening comes before the scales are saved, so it is part of the full size. A still at
    // scale 0.5 grows to 0.6 and starts at 0.6 - 0.3 = 0.3.
    flame->xScale += 0.1;
    flame->x = x;
    flame->y = app.constants().get("screenBottom").asNumber(480) + 5;
    const double xs = flame->xScale, ys = flame->yScale;

    auto fx = std::make_shared<GridEffect>(app);
    std::weak_ptr<platform::DisplayObject> weak = flame;
    // Shared by the normal ending and the pause, which differ only in duration. The flame is held
    // weakly; if it has already gone, the effect just ends.
    auto shrink = [weak](GridEffect& e, double ms) {
        auto f = weak.lock();
        if (!f) return e.end();
        platform::TweenParams p;
        p.set(Prop::YScale, 0.1).set(Prop::Alpha, 0);
        p.time = ms;
        p.easing = platform::easing::inOutQuad;
        e.tween(f, std::move(p), [weak](GridEffect& k) {
            if (auto g = weak.lock()) Display::remove(g);
            k.end();
        });
    };
    flame->xScale = xs - 0.3;
    flame->yScale = 0.1;
    flame->alpha = 0;
    auto grow = fx->after(HIDDEN_MS, [weak, xs, ys, shrink](GridEffect& e) {
        auto f = weak.lock();
        if (!f) return e.end();
        platform::TweenParams p;
        p.set(Prop::XScale, xs).set(Prop::YScale, ys).set(Prop::Alpha, 1);
        p.time = GROW_MS;
        p.easing = platform::easing::outQuad;
        e.tween(f, std::move(p), [shrink](GridEffect& k) { shrink(k, SHRINK_MS); });
    });
    fx->onPause([shrink, grow](GridEffect& e) mutable {
        // Without this cancel a pause during the hidden time could still let the flame grow
        // afterwards. The shrink needs an effect of its own because `e` is ended before it begins.
        grow.cancel();
        // The running tween stops where it is; the shrink takes over from there.
        auto copy = std::make_shared<GridEffect>(e.app());
        e.end();
        shrink(*copy, PAUSE_MS);
    });
    return flame;
}

}  // namespace iq
