// Holds the undo steps of what an object registered elsewhere (listeners, loop operations,
// timers): clear() runs them, newest first, and the destructor clears, so nothing outlives
// its owner.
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
    void clear() {
        auto steps = std::exchange(undo_, {});
        for (auto it = steps.rbegin(); it != steps.rend(); ++it) (*it)();
    }
    bool empty() const { return undo_.empty(); }

private:
    std::vector<std::function<void()>> undo_;
};

}  // namespace iq
