/*
 * Stacks the splash pictures in a group, schedules their whole animation up front as delayed
 * tweens, and ends the splash by a separate timer. The constructor's order matters: the pictures
 * go into group_, and startTweens() skips each picture that buildPictures() could not make.
 * finish() starts the fade-out and renders the next scene without waiting for it. The sound is
 * disposed of when that fade ends, or by the destructor if the splash goes sooner.
 */
#include "screen_splash.hpp"

#include "framework/core/Comm.hpp"
#include "framework/core/Constants.hpp"
#include "framework/core/Platform.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/display/Transition.hpp"
#include "framework/util/Audio.hpp"
#include "helpers/View.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Stage.hpp"

namespace iq {

namespace {

using platform::Prop;
using platform::TweenParams;

// The value is where the property ends when passed to tr.to(), and where it starts when passed to
// tr.from().
TweenParams tween(Prop prop, double value, double delay, double time,
                  platform::EasingFn easing = platform::easing::linear) {
    TweenParams p;
    p.set(prop, value);
    p.delay = delay;
    p.time = time;
    p.easing = easing;
    return p;
}

}  // namespace

Splash::Splash(App& app) : app_(app) {
    Display& display = app.get<Display>();
    group_ = display.newGroup();
    app.engine().stage().root()->insert(group_);

    // Without a BASE_DIRECTORY setting the sound is looked for under android/.
    std::string base = app.constants().get("BASE_DIRECTORY").textOr("android/");
    sound_ = app.get<Audio>().loadSound(base + SOUND);

    buildPictures();
    startTweens();

    timer_ = app.engine().timers().performWithDelay(
        SHOW_MS, [this](const platform::TimerEvent&) { finish(); });
}

Splash::~Splash() {
    // Removing the pictures ends their tweens quietly, so no completion reaches a gone splash.
    if (group_) Display::remove(group_);
    if (sound_) app_.get<Audio>().dispose(sound_);
}

void Splash::buildPictures() {
    Display& display = app_.get<Display>();
    const ScreenMetrics& m = display.metrics();
    Pictures& p = pictures_;

    p.background = display.newImageRect(group_, "DefaultMagic.png", {}, m.screenWidth,
                                        m.screenHeight, "bc");
    if (p.background) {
        p.background->x = m.centerX;
        p.background->y = m.screenBottom;
    }

    p.inner = display.newGroup();
    group_->insert(p.inner);

    auto place = [&](const char* file, double w, double h, double x, double y) {
        auto img = display.newImageRect(p.inner, file, {}, w, h, "c");
        if (img) {
            img->x = x;
            img->y = y;
        }
        return img;
    };
    p.button = place("splash/png_zumoraButton.png", 67, 66, m.centerX - 84, m.centerY);
    p.type = place("splash/png_zumoraType.png", 156, 45, m.centerX + 40, m.centerY + 3);
    p.typeBlur = place("splash/png_zumoraTypeBlur.png", 156, 55, m.centerX + 40, m.centerY + 3);
    p.logoBlur = place("splash/png_zumoraLogoBlur.png", 234, 76, m.centerX, m.centerY);
}

// All delays count from this call. The blur rises from 200 to 400 ms and fades from 300 to 400,
// while the sharp type appears from 350 to 450. The logo's blur comes in at 1650 and moves off at
// 1700.
void Splash::startTweens() {
    Transition& tr = app_.get<Transition>();
    const ScreenMetrics& m = app_.get<Display>().metrics();
    const Pictures& p = pictures_;
    using platform::easing::inQuad;
    using platform::easing::outQuad;

    // The type flies up from below the screen and dings as it lands, its blur gives way to
    // the sharp type, and at the end the logo flashes and leaves upwards.
    if (p.typeBlur) {
        // The picture is 55 high and centred on its y, so starting 55 below the screen's edge
        // hides it completely.
        TweenParams rise = tween(Prop::Y, m.screenBottom + 55, 200, 200, outQuad);
        rise.onComplete = [this](const platform::DisplayPtr&) {
            if (sound_) app_.get<Audio>().playSFX(sound_);
        };
        tr.from(p.typeBlur, rise);
        tr.to(p.typeBlur, tween(Prop::Alpha, 0, 300, 100));
    }
    if (p.type) tr.from(p.type, tween(Prop::Alpha, 0, 350, 100));
    if (p.logoBlur) tr.from(p.logoBlur, tween(Prop::Alpha, 0, 1650, 100));
    if (p.type) tr.to(p.type, tween(Prop::Alpha, 0, 1650, 100));
    if (p.button) tr.to(p.button, tween(Prop::Alpha, 0, 1650, 100));
    if (p.logoBlur) tr.to(p.logoBlur, tween(Prop::Y, m.screenTop - 76, 1700, 100, inQuad));
    tr.to(p.inner, tween(Prop::Alpha, 0, 2000, 200));
}

// The completion callback resets both members, so the destructor will not remove the group or
// dispose of the sound a second time. A missing next scene raises an alert, and the fade goes on
// regardless.
void Splash::finish() {
    platform::GroupPtr group = group_;
    app_.get<DisplayMethods>().fadeOut(
        group, FADE_MS,
        [this] {
            if (sound_) app_.get<Audio>().dispose(sound_);
            sound_.reset();
            group_.reset();
        },
        true);

    View& view = app_.getOrMake<View>();
    if (view.hasScene(NEXT_SCENE))
        view.render(NEXT_SCENE);
    else
        app_.comm().alert(std::string("Splash: no scene named ") + NEXT_SCENE);
}

}  // namespace iq
