// The `Timer` module: the engine's timers as the framework's callers reach them (a delay in
// milliseconds and an operation run once).
#pragma once

#include <functional>

#include "framework/core/Scope.hpp"
#include "framework/u.hpp"
#include "platform/Timers.hpp"

namespace iq {

class TimerModule : public Module {
public:
    static constexpr const char* KEY = "Timer";
    using Module::Module;
    // Runs the operation once after the delay; the third argument is accepted and has no
    // effect.
    platform::TimerHandle performWithDelay(double ms, std::function<void()> fn,
                                           bool unused = false);
    // The same, cancelled when the scope clears.
    platform::TimerHandle performWithDelay(Scope& scope, double ms, std::function<void()> fn);
};

}  // namespace iq
