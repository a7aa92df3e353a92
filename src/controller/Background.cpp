/*
 * Builds the picture that stands behind everything else and remembers the one on show in the app's
 * registry. create hands back the held backdrop when the episode matches; otherwise it cleans the
 * old one before it builds, fits and inserts the new one. The title backdrop also rocks its light
 * through a chain of tweens, where the end of one starts the next, until clean stops the chain and
 * empties the registry slot.
 */
#include "controller/Background.hpp"

#include <string>

#include "config.hpp"
#include "framework/core/Math.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Stage.hpp"

namespace iq {

namespace {

constexpr const char* KEY = "Background.held";

struct Held : Object {
    std::shared_ptr<Backdrop> backdrop;
};

Held& held(App& app) {
    auto h = app.registry().get(KEY).as<Held>();
    if (!h) {
        h = std::make_shared<Held>();
        app.registry().set(KEY, Value(h));
    }
    return *h;
}

// Row 374 of the scaled picture lands hud + 274.5 below the screen's top, whatever the scale, so
// stretching moves the rest of the picture around that row.
double topFor(double screenTop, double s, double hud) {
    return screenTop - (Background::HELD_ROW * s - (hud - 18 + 292.5));
}

}  // namespace

double Background::fitScale(double screenTop, double screenBottom, double hud) {
    // At least one step; counted, so that 1.01, 1.02 ... carry no drift.
    for (int n = 1;; ++n) {
        const double s = 1 + 0.01 * n;
        // The bottom edge lies at screenTop + hud + 274.5 + 232 * s, so the first step that
        // reaches the screen's bottom is the smallest that fits. With top 0, bottom 568 and hud
        // 50, 1.04 gives 565.78 and 1.05 gives 568.1, so 1.05 is returned. The limit on n ends the
        // loop at 11.01 when the bounds cannot be met.
        if (topFor(screenTop, s, hud) + PICTURE_HEIGHT * s >= screenBottom || n > 1000) return s;
    }
}

std::shared_ptr<Backdrop> Background::current(App& app) {
    return held(app).backdrop;
}

std::shared_ptr<Backdrop> Background::create(App& app, const Table& d) {
    const Value ep = d.get("episode");
    const std::optional<int> episode =
        ep.isNumber() ? std::optional<int>(storedCount(ep.asNumber(), -1000000, 1000000, 0))
                      : std::nullopt;
    Held& h = held(app);
    // Two empty episodes compare equal, so the title backdrop is reused in the same way as an
    // episode's.
    if (h.backdrop && h.backdrop->episode() == episode) return h.backdrop;
    if (h.backdrop) h.backdrop->clean();

    Display& display = Display::of(app);
    const ScreenMetrics& m = display.metrics();
    auto b = std::make_shared<Backdrop>(app, episode);
    DisplayMethods::of(app).set(b);
    const std::string file = episode ? "img/bgWorld" + std::to_string(*episode) + ".jpg"
                                     : std::string("img/bgTitle.jpg");
    b->picture_ = display.newImageRect(b, file, {}, PICTURE_WIDTH, PICTURE_HEIGHT, "tc");
    const double hud = GameConstants::of(app).hudHeight;
    const double s = fitScale(m.screenTop, m.screenBottom, hud);
    if (b->picture_) {
        // Stretched in height alone; the width stays as loaded.
        b->picture_->yScale = s;
        b->picture_->x = m.centerX;
        b->picture_->y = topFor(m.screenTop, s, hud);
    }
    if (!episode) {
        b->light_ = display.newImageRect(b, "img/light.png", {}, 306, 360, "c");
        if (auto& light = b->light_) {
            light->xScale = 1.5 * m.screenWidth / 306;
            // Turns about a point 50 above its middle; its top stays 40 under the screen's.
            light->xReference = 0;
            light->yReference = -50;
            light->x = m.centerX;
            // With screenTop 0 the turning point sits at 170 and the image's top edge 130 above
            // it, at 40.
            light->y = m.screenTop + 40 + (360.0 / 2 - 50);
            // Starts tilted to the negative side, so the first swing goes to the positive one.
            light->rotation = -static_cast<double>(app.engine().random().range(3, 5));
            b->swing(true);
        }
    }
    app.engine().stage().root()->insertAt(1, b);
    h.backdrop = b;
    return b;
}

platform::DisplayPtr Background::fromLayout(App& app, const Table& descriptor) {
    return create(app, descriptor);
}

void Backdrop::swing(bool toRight) {
    if (cleaned_ || !light_) return;
    const double deg = static_cast<double>(app_.engine().random().range(2, 3));
    platform::TweenParams p;
    p.set(platform::Prop::Rotation, toRight ? deg : -deg);
    p.time = Background::SWING_MS;
    p.easing = platform::easing::inOutQuad;
    // Held weakly, so the running tween's callback does not keep a dropped backdrop alive.
    std::weak_ptr<Backdrop> weak = std::static_pointer_cast<Backdrop>(shared_from_this());
    p.onComplete = [weak, toRight](const platform::DisplayPtr&) {
        if (auto b = weak.lock()) b->swing(!toRight);
    };
    swing_ = app_.engine().tweens().to(light_, std::move(p));
}

void Backdrop::clean() {
    if (cleaned_) return;
    // Set before anything is torn down, so swing cannot start another tween and a repeated call
    // returns at once.
    cleaned_ = true;
    swing_.cancel();
    Display::remove(shared_from_this());
    Held& h = held(app_);
    // Empties the slot only if it still holds this backdrop; a newer one stays.
    if (h.backdrop.get() == this) h.backdrop.reset();
}

}  // namespace iq
