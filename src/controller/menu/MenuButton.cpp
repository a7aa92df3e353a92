/*
 * Builds a menu button and runs it: idle face movements, a press look that follows the finger, and
 * a tap that goes out as an event. An idle movement is a single tween step whose completion calls
 * the same method again, so cancelling the handles held in idle_ and idle2_ breaks the chain.
 * Frame, touch and tween callbacks hold weak pointers, so they don't keep a button alive. The
 * Endless type leaves start() before a touch listener is attached and works from a frame counter
 * instead, putting z's on the stage root, outside its own group. clean() ends all of this except
 * the z's already rising.
 */
#include "controller/menu/MenuButton.hpp"

#include <algorithm>
#include <utility>

#include "controller/menu/MenuWidget.hpp"
#include "events.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/display/Transition.hpp"
#include "framework/util/Loop.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Input.hpp"
#include "platform/Random.hpp"
#include "platform/Stage.hpp"
#include "view/PictureParts.hpp"
#include "view/menu/MenuText.hpp"

namespace iq {

namespace {

using platform::Prop;

platform::TweenParams params(double ms, platform::EasingFn easing, double delay = 0) {
    platform::TweenParams p;
    p.time = ms;
    p.easing = easing;
    p.delay = delay;
    return p;
}

}  // namespace

std::shared_ptr<MenuButton> MenuButton::make(App& app, const Table& descriptor) {
    auto button = std::make_shared<MenuButton>(app);
    button->build(app, menu::typeOf(descriptor));
    menu::place(*button, descriptor);
    // start() comes last: it reads the type and the picture parts that build() sets up, and
    // shared_from_this() works only once a shared pointer owns the button.
    button->start();
    return button;
}

void MenuButton::start() {
    std::weak_ptr<MenuButton> weak = std::static_pointer_cast<MenuButton>(shared_from_this());
    auto random = [this](long long a, long long b) { return app_.engine().random().range(a, b); };
    if (blink) {
        blinkCount_ = static_cast<int>(random(60, 120));
        app_.loop().add(scope_, [weak](const platform::FrameEvent&) {
            if (auto self = weak.lock()) self->blinkFrame();
        });
    }
    if (type() == "Play") lookAround();
    if (type() == "More") glance();
    if (type() == "Monsters") swell();
    // This runs when clean() clears the scope. It reads the handles at that moment, so it cancels
    // the steps then running and not the ones started here.
    scope_.defer([this] {
        idle_.cancel();
        idle2_.cancel();
        Transition::cancel(std::exchange(look_, {}));
    });

    // The z's have their own scope so that cleanZs() can end them without touching the rest. The
    // early return leaves touchListener_ at 0, so listening() is false and removeTouch() has
    // nothing to detach.
    if (type() == "Endless") {
        zCount_ = Z_EVERY_FRAMES;
        app_.loop().add(zScope_, [weak](const platform::FrameEvent&) {
            if (auto self = weak.lock()) self->zFrame();
        });
        return;
    }
    touchListener_ = addTouchListener([weak](const platform::TouchEvent& e) {
        auto self = weak.lock();
        return self ? self->onTouch(e) : true;
    });
}

// --- touch ----------------------------------------------------------------------------------

bool MenuButton::onTouch(const platform::TouchEvent& e) {
    const bool in = menu::inside(*this, e.x, e.y);
    // Holds the button for the whole call, as a listener of the event sent below may drop the
    // other references to it.
    auto self = shared_from_this();
    switch (e.phase) {
        case platform::TouchPhase::Began:
            DisplayMethods::of(app_).setStageFocus(self);
            isFocus_ = true;
            pressLook(PRESS_MS);
            break;
        case platform::TouchPhase::Moved:
            // Comparing with the previous position starts tweens only when the finger crosses the
            // edge, not on each move event.
            if (isFocus_ && in && !wasInside_) pressLook(PRESS_MS);
            if (isFocus_ && !in && wasInside_) restLook();
            break;
        case platform::TouchPhase::Ended: {
            app_.engine().input().setFocus(nullptr);
            // The result is taken before isFocus_ is cleared. Focus, flag and look are all reset
            // before the event goes out, so its listeners find the button released.
            const bool fire = in && isFocus_;
            isFocus_ = false;
            restLook();
            if (fire) {
                menu::send(app_, MENU_BUTTON, type(), self);
                menu::playButtonSound(app_);
            }
            break;
        }
        case platform::TouchPhase::Cancelled:
            if (isFocus_) app_.engine().input().setFocus(nullptr);
            isFocus_ = false;
            restLook();
            break;
    }
    wasInside_ = in;
    return true;
}

// Goes to 0.9 of the stored rest scale, not of the current one, so a press that interrupts a
// release doesn't shrink further: a rest scale of 0.5 gives 0.45 each time. The running look
// tweens are cancelled first, or two tweens would write the same properties.
void MenuButton::pressLook(double ms) {
    Transition& tr = Transition::of(app_);
    Transition::cancel(std::exchange(look_, {}));
    for (auto [obj, rest] : {std::pair<platform::DisplayPtr, double>{glass, glassXs},
                             {text, textXs}}) {
        auto p = params(ms, platform::easing::inOutQuad);
        p.set(Prop::XScale, rest * PRESS_SCALE).set(Prop::YScale, rest * PRESS_SCALE);
        look_.push_back(tr.to(obj, p));
    }
    auto p = params(ms, platform::easing::inQuad);
    p.set(Prop::Rotation, PRESS_TILT);
    look_.push_back(tr.to(monster, p));
}

// The way back from pressLook(), from wherever the cancelled tweens left the parts to their stored
// rest scales and rotation 0.
void MenuButton::restLook() {
    Transition& tr = Transition::of(app_);
    Transition::cancel(std::exchange(look_, {}));
    for (auto [obj, rest] : {std::pair<platform::DisplayPtr, double>{glass, glassXs},
                             {text, textXs}}) {
        auto p = params(RELEASE_MS, platform::easing::inOutQuad);
        p.set(Prop::XScale, rest).set(Prop::YScale, rest);
        look_.push_back(tr.to(obj, p));
    }
    auto p = params(RELEASE_MS, platform::easing::outQuad);
    p.set(Prop::Rotation, 0);
    look_.push_back(tr.to(monster, p));
}

// A second call finds the id at 0 and detaches nothing. If a touch is held, its focus is given
// back here, since the button will no longer hear the end of it.
void MenuButton::removeTouch() {
    if (touchListener_) removeTouchListener(touchListener_);
    touchListener_ = 0;
    if (isFocus_) app_.engine().input().setFocus(nullptr);
    isFocus_ = false;
}

// --- idle animations ------------------------------------------------------------------------

void MenuButton::lookAround() {
    // One turn of the pupil: after a pause of 400 to 800 ms it goes to a random angle between -80
    // and 80, then the completion picks the next.
    auto& rnd = app_.engine().random();
    auto p = params(static_cast<double>(rnd.range(200, 500)), platform::easing::inOutQuad,
                    static_cast<double>(rnd.range(400, 800)));
    p.set(Prop::Rotation, static_cast<double>(rnd.range(-80, 80)));
    std::weak_ptr<MenuButton> weak = std::static_pointer_cast<MenuButton>(shared_from_this());
    p.onComplete = [weak](const platform::DisplayPtr&) {
        if (auto self = weak.lock()) self->lookAround();
    };
    idle_ = Transition::of(app_).to(pupil, p);
}

void MenuButton::glance() {
    auto& rnd = app_.engine().random();
    const double w = picture::contentWidth(*block);
    // The pupil's own x is the only state. The two targets lie on either side of the 0.6 limit, so
    // the glance alternates: with a width of 100, a pupil at 62 goes to 50 in 600 ms, and one at
    // 50 darts to 62 in 100 ms.
    const bool right = pupil->x >= 0.6 * w;
    auto p = params(right ? 600 : 100, platform::easing::inOutQuad,
                    static_cast<double>(rnd.range(600, 1000)));
    p.set(Prop::X, (right ? 0.5 : 0.62) * w);
    std::weak_ptr<MenuButton> weak = std::static_pointer_cast<MenuButton>(shared_from_this());
    p.onComplete = [weak](const platform::DisplayPtr&) {
        if (auto self = weak.lock()) self->glance();
    };
    idle_ = Transition::of(app_).to(pupil, p);
}

void MenuButton::swell() {
    // The left eye's scale tells which way to go for both eyes: from eyeXs up by 15 percent, else
    // back to eyeXs.
    const bool atRest = leftEye->xScale == eyeXs;
    const double to = atRest ? eyeXs * 1.15 : eyeXs;
    std::weak_ptr<MenuButton> weak = std::static_pointer_cast<MenuButton>(shared_from_this());
    auto p = params(1600, platform::easing::inOutQuad);
    p.set(Prop::XScale, to).set(Prop::YScale, to);
    // Copied before onComplete is set, so only the left eye's tween continues the chain. With the
    // callback on both, every step would start two more.
    auto second = p;
    p.onComplete = [weak](const platform::DisplayPtr&) {
        if (auto self = weak.lock()) self->swell();
    };
    idle_ = Transition::of(app_).to(leftEye, p);
    idle2_ = Transition::of(app_).to(rightEye, second);
}

// The count runs past zero: the blink picture shows at 0 and hides at -4, so it stays for four
// frames before a new wait of 60 to 120 frames is drawn.
void MenuButton::blinkFrame() {
    --blinkCount_;
    if (blinkCount_ == 0) blink->isVisible = true;
    if (blinkCount_ <= -4) {
        blink->isVisible = false;
        blinkCount_ = static_cast<int>(app_.engine().random().range(60, 120));
    }
}

// --- the sleeping z's -----------------------------------------------------------------------

void MenuButton::zFrame() {
    if (--zCount_ > 0) return;
    zCount_ = Z_EVERY_FRAMES;
    const platform::Point origin = localToContent(0, 0);
    const platform::Rect bounds = contentBounds();
    auto z = Display::of(app_).newText(nullptr, "z", 0, 0, storeFont(app_, "medFont"), Z_SIZE, "c");
    z->setX(origin.x - bounds.w / 2);
    z->setY(origin.y - 0.3 * bounds.h);
    // Beneath the stage's three topmost children, so that it rises from behind the button.
    const auto& root = app_.engine().stage().root();
    // With ten children the z takes index 8 and the old 8, 9 and 10 move above it. The lower limit
    // of 1 covers a root with fewer than three children.
    root->insertAt(std::max(1, root->numChildren() - 2), z);
    platform::TweenParams p;
    p.time = Z_LIFE_MS;
    // The values are changes, not goals: 30 left, 25 up and alpha down by 1 over the z's life.
    p.delta = true;
    p.set(Prop::X, -30).set(Prop::Y, -25).set(Prop::Alpha, -1);
    p.onComplete = Transition::removeOnCompleteCallback();
    Transition::of(app_).to(z, p);
    // All z's live equally long, so the oldest ends first, and dropping at most one for each new
    // one keeps the list short.
    if (!zs_.empty() && zs_.front()->removed()) zs_.erase(zs_.begin());
    zs_.push_back(z);
}

void MenuButton::cleanZs() {
    // The frame work stops first so that no new z appears during the fade. Those that have already
    // removed themselves are skipped.
    zScope_.clear();
    for (const auto& z : std::exchange(zs_, {}))
        if (!z->removed()) DisplayMethods::of(app_).fadeOutRemove(z, Z_FADE_MS);
}

void MenuButton::clean() {
    scope_.clear();
    // The z's own tweens only touch the z's, which remove themselves at their end.
    zScope_.clear();
    removeTouch();
}

}  // namespace iq
