// Holds the undo steps of what an object registered elsewhere (listeners, loop operations,
// timers, tweens): clear() runs them, newest first, and the destructor clears, so nothing
// outlives its owner. The registrations that take a scope (`Manager::listen`, `Loop::add`,
// `TimerModule::performWithDelay`, `Transition::to`/`from`) put their undo here; `track`
// does it for any timer or tween handle.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace iq {

class Scope {
public:
    Scope() = default;
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    Scope(Scope&& o) noexcept : undo_(std::exchange(o.undo_, {})) {}
    Scope& operator=(Scope&& o) noexcept {
        if (this != &o) {
            clear();
            undo_ = std::exchange(o.undo_, {});
        }
        return *this;
    }
    ~Scope() { clear(); }

    // Adds a step that clear() runs once.
    void defer(std::function<void()> undo) {
        if (undo) undo_.push_back(std::move(undo));
    }
    // Cancels the handle (a timer's or a tween's) when the scope clears; returns it.
    template <class Handle>
    requires requires(Handle h) { h.cancel(); }
    Handle track(Handle h) {
        defer([h]() mutable { h.cancel(); });
        return h;
    }
    void clear() {
        auto steps = std::exchange(undo_, {});
        for (auto it = steps.rbegin(); it != steps.rend(); ++it) (*it)();
    }
    bool empty() const { return undo_.empty(); }

private:
    std::vector<std::function<void()>> undo_;
};

}  // namespace iq
