/*
 * Lays out a flash and a row of flames in the caller's group and lets one `GridEffect` drive both.
 * The flash fades in and out by itself, while the strip waits, falls and then ends the effect.
 * Callbacks hold the two objects weakly and check them before use, as the group may be cleared
 * meanwhile.
 */
#include "controller/FeverFlame.hpp"

#include "controller/GridEffect.hpp"
#include "framework/core/Constants.hpp"
#include "framework/display/Atlas.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/util/Audio.hpp"
#include "platform/Easing.hpp"
#include "platform/Image.hpp"
#include "platform/Shapes.hpp"

namespace iq {

using platform::Prop;

platform::GroupPtr FeverFlame::make(App& app, const platform::GroupPtr& group) {
    Display& d = Display::of(app);
    auto metric = [&](const char* name, double fallback) {
        return app.constants().get(name).asNumber(fallback);
    };
    const double left = metric("screenLeft", 0), top = metric("screenTop", 0);
    const double width = metric("screenWidth", 320), height = metric("screenHeight", 480);
    const double bottom = metric("screenBottom", 480);

    auto fx = std::make_shared<GridEffect>(app);
    auto flash = d.newRect(group, left, top, width, height, "tl");
    DisplayMethods::setFillColor(flash, 255, 255, 255, 100);
    flash->alpha = 0;
    platform::TweenParams in;
    in.set(Prop::Alpha, 1);
    in.time = FLASH_MS;
    std::weak_ptr<platform::DisplayObject> weakFlash = flash;
    fx->tween(flash, std::move(in), [weakFlash](GridEffect& e) {
        if (auto f = weakFlash.lock()) DisplayMethods::of(e.app()).fadeOutRemove(f, FLASH_MS);
    });

    AtlasSheet sheet = Atlas::of(app).open("img/spritesGlobal");
    auto strip = d.newGroup();
    double laid = 0;
    // Flames are laid edge to edge until they pass the screen width by 50: at width 320 and 100
    // per flame, they start at 0, 100, 200 and 300 and end at 400. A missing picture or one
    // without width leaves the loop, which would otherwise never advance.
    while (laid < width + 50) {
        auto flame = sheet.still("feverFlame", "bl");
        if (!flame || flame->width() <= 0) break;
        strip->insert(flame);
        flame->x = laid;
        flame->y = 0;
        laid += flame->width() * flame->xScale;
    }
    strip->x = 0;
    strip->y = top;  // the strip's bottom edge, just above the visible screen
    group->insert(strip);

    std::weak_ptr<platform::Group> weakStrip = strip;
    fx->after(FALL_DELAY_MS, [weakStrip, bottom, height](GridEffect& e) {
        Audio::of(e.app()).playSFX("sfx/fever.mp3");
        auto s = weakStrip.lock();
        if (!s) return e.end();
        platform::TweenParams fall;
        // The end lies half a screen below the bottom, 720 for a bottom of 480, so the flames
        // clear the view before removal. The time grows with the height: 300 ms at 480, 375 ms at
        // 600.
        fall.set(Prop::Y, 1.5 * bottom);
        fall.time = 300 * height / 480;
        fall.easing = platform::easing::inQuad;
        e.tween(s, std::move(fall), [weakStrip](GridEffect& k) {
            if (auto s2 = weakStrip.lock()) Display::remove(s2);
            k.end();
        });
    });
    fx->onPause([weakFlash, weakStrip](GridEffect& e) {
        DisplayMethods& dm = DisplayMethods::of(e.app());
        if (auto f = weakFlash.lock()) dm.fadeOutRemove(f, PAUSE_FADE_MS);
        if (auto s = weakStrip.lock()) dm.fadeOutRemove(s, PAUSE_FADE_MS);
        e.end();
    });
    return strip;
}

}  // namespace iq
