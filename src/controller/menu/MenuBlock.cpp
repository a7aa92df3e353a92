/*
 * Runs a menu block that bobs gently, glints at intervals and reports a tap as a menu event.
 * `make` builds and places it, then `start` hooks it to the frame loop, a repeating timer and
 * touch. The loop and timer work is tied to the block's scope and the touch listener to its id;
 * `clean` releases both. Callbacks hold the block weakly, so they do not keep it alive.
 */
#include "controller/menu/MenuBlock.hpp"

#include <utility>

#include "controller/menu/MenuWidget.hpp"
#include "events.hpp"
#include "framework/display/Transition.hpp"
#include "framework/util/Loop.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Input.hpp"
#include "platform/Random.hpp"
#include "platform/Timers.hpp"

namespace iq {

std::shared_ptr<MenuBlock> MenuBlock::make(App& app, const Table& descriptor) {
    auto block = std::make_shared<MenuBlock>(app);
    block->build(app, menu::typeOf(descriptor));
    menu::place(*block, descriptor);
    block->start();
    return block;
}

void MenuBlock::start() {
    // The item's height at this moment becomes the middle of the bobbing, so `start` has to come
    // after the building and placing.
    rest_ = item->y;
    target_ = rest_ + BOB_RANGE;
    // A random divisor gives blocks different speeds, so that neighbours do not all move in step.
    divisor_ = static_cast<double>(app_.engine().random().range(20, 30));
    std::weak_ptr<MenuBlock> weak = std::static_pointer_cast<MenuBlock>(shared_from_this());
    app_.loop().add(scope_, [weak](const platform::FrameEvent&) {
        if (auto self = weak.lock()) self->bob();
    });
    if (shimmer1 && shimmer2) {
        auto timer = app_.engine().timers().performWithDelay(
            GLINT_EVERY_MS,
            [weak](const platform::TimerEvent&) {
                if (auto self = weak.lock()) self->glint();
            },
            0);
        scope_.defer([timer]() mutable { timer.cancel(); });
        // Stopping the timer does not stop tweens already under way, so these are cancelled
        // separately.
        scope_.defer([this] { Transition::cancel(std::exchange(glints_, {})); });
    }
    setTouchEnabled(true);
}

void MenuBlock::setTouchEnabled(bool on) {
    // An id of 0 means no listener. Asking for the state already in force does nothing, so a
    // second listener is never added.
    if (on == (touchListener_ != 0)) return;
    if (!on) {
        removeTouchListener(touchListener_);
        touchListener_ = 0;
        return;
    }
    std::weak_ptr<MenuBlock> weak = std::static_pointer_cast<MenuBlock>(shared_from_this());
    touchListener_ = addTouchListener([weak](const platform::TouchEvent& e) {
        auto self = weak.lock();
        return self ? self->onTouch(e) : true;
    });
}

void MenuBlock::bob() {
    // Each frame covers a fixed share of the remaining way, a twentieth with divisor 20, so the
    // item slows down and does not quite reach its target. BOB_TURN must therefore be smaller than
    // BOB_RANGE, or the direction would never change.
    item->y += (target_ - item->y) / divisor_;
    if (target_ > rest_ && item->y >= rest_ + BOB_TURN)
        target_ = rest_ - BOB_RANGE;
    else if (target_ < rest_ && item->y <= rest_ - BOB_TURN)
        target_ = rest_ + BOB_RANGE;
}

void MenuBlock::glint() {
    // Each glint flashes up while turning 30 degrees, then fades holding its new angle.
    Transition& tr = Transition::of(app_);
    const double r1 = shimmer1->rotation + GLINT_TURN, r2 = shimmer2->rotation + GLINT_TURN;
    // The list is emptied as it is cancelled, so it holds just the four tweens of the newest
    // glint.
    Transition::cancel(std::exchange(glints_, {}));
    auto tween = [&](const std::shared_ptr<platform::Image>& s, double alpha, double rot,
                     double delay) {
        platform::TweenParams p;
        p.time = GLINT_MS;
        p.delay = delay;
        p.set(platform::Prop::Alpha, alpha).set(platform::Prop::Rotation, rot);
        glints_.push_back(tr.to(s, p));
    };
    // The first shimmer flashes at 0 ms and starts fading at 400; the second does the same 800 ms
    // later.
    tween(shimmer1, 1, r1, 0);
    tween(shimmer2, 1, r2, 800);
    tween(shimmer1, 0, r1, 400);
    tween(shimmer2, 0, r2, 1200);
}

bool MenuBlock::onTouch(const platform::TouchEvent& e) {
    // Only the release acts; the other phases are just consumed, so they do not reach what lies
    // beneath.
    if (e.phase == platform::TouchPhase::Ended) {
        menu::playButtonSound(app_);
        menu::send(app_, MENU_BLOCK, type(), shared_from_this());
    }
    return true;
}

void MenuBlock::clean() {
    // Clearing the scope ends the bobbing, the glint timer and running glints. The touch listener
    // is not in the scope and needs its own removal; its id is zeroed so that a second call skips
    // it.
    scope_.clear();
    if (touchListener_) removeTouchListener(touchListener_);
    touchListener_ = 0;
}

}  // namespace iq
