/*
 * Runs an operation once after a delay on the engine's timers; the scoped form builds on the plain
 * one.
 */
#include "framework/core/Timer.hpp"

#include "platform/Engine.hpp"

namespace iq {

platform::TimerHandle TimerModule::performWithDelay(double ms, std::function<void()> fn,
                                                    bool /*unused*/) {
    // Calling an empty std::function would throw, so no timer is started and a default handle goes
    // back.
    if (!fn) return {};
    return app().engine().timers().performWithDelay(
        ms, [fn = std::move(fn)](const platform::TimerEvent&) { fn(); }, 1);
}

platform::TimerHandle TimerModule::performWithDelay(Scope& scope, double ms,
                                                    std::function<void()> fn) {
    return scope.track(performWithDelay(ms, std::move(fn)));
}

}  // namespace iq
