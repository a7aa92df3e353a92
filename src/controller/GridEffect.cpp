/*
 * Runs timed work for a passing effect: callbacks pass through one ended flag, and their handles
 * sit in one scope, so a single call to end silences and cancels everything.
 */
#include "controller/GridEffect.hpp"

#include "events.hpp"
#include "framework/display/Transition.hpp"
#include "platform/Engine.hpp"

namespace iq {

void GridEffect::onPause(std::function<void(GridEffect&)> fn) {
    // A weak pointer keeps the subscription from prolonging the effect's life; shared_from_this
    // requires that a shared_ptr already owns it.
    std::weak_ptr<GridEffect> weak = shared_from_this();
    app_.manager().listen(scope_, GAME, [weak, fn = std::move(fn)](const AppEvent& e) {
        if (!e.is(GAME.pause)) return;
        if (auto self = weak.lock(); self && !self->ended_) fn(*self);
    });
}

platform::TimerHandle GridEffect::after(double ms, std::function<void(GridEffect&)> fn) {
    auto self = shared_from_this();
    auto h = app_.engine().timers().performWithDelay(
        ms, [self, fn = std::move(fn)](const platform::TimerEvent&) {
            // The flag is tested when the timer fires, so a callback arriving after end does
            // nothing.
            if (!self->ended_) fn(*self);
        });
    scope_.defer([h]() mutable { h.cancel(); });
    return h;
}

platform::TweenHandle GridEffect::tween(const platform::DisplayPtr& obj, platform::TweenParams p,
                                        std::function<void(GridEffect&)> onComplete) {
    auto self = shared_from_this();
    p.onComplete = [self, fn = std::move(onComplete)](const platform::DisplayPtr&) {
        if (fn && !self->ended_) fn(*self);
    };
    auto h = Transition::of(app_).to(obj, std::move(p));
    scope_.defer([h]() mutable { h.cancel(); });
    return h;
}

void GridEffect::end() {
    if (ended_) return;
    // Set before the scope is cleared, so a nested call returns at once.
    ended_ = true;
    scope_.clear();
}

}  // namespace iq
