// Owns a timer or tween handle (any handle with `cancel()`) and cancels it when it goes out
// of scope or is given another one.
#pragma once

#include <utility>

namespace iq::platform {

template <class Handle>
class Scoped {
public:
    Scoped() = default;
    Scoped(Handle h) : handle_(std::move(h)) {}  // NOLINT: implicit on purpose
    Scoped(Scoped&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Scoped& operator=(Scoped&& o) noexcept {
        if (this != &o) {
            handle_.cancel();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;
    ~Scoped() { handle_.cancel(); }

    Handle& get() { return handle_; }
    Handle* operator->() { return &handle_; }
    // Gives the handle up without cancelling it.
    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

}  // namespace iq::platform
