// Property tweens of display objects: each is elapsed time -> normalised t -> easing ->
// values applied through DisplayObject::set. Tweens advance at step 3 of a frame to the
// frame's time and hold their object weakly, so a tween dies quietly with its object.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/Clock.hpp"
#include "platform/DisplayObject.hpp"
#include "platform/Easing.hpp"
#include "platform/Scoped.hpp"

namespace iq::platform {

class Engine;
class Tweens;

// The duration of a tween that names none.
inline constexpr double DEFAULT_TWEEN_MS = 500;

using TweenCallback = std::function<void(const DisplayPtr&)>;

struct TweenParams {
    std::vector<std::pair<Prop, double>> values{};  // target (to) or start (from) values
    double time = DEFAULT_TWEEN_MS;               // ms
    double delay = 0;                             // ms
    bool delta = false;      // values are added to the object's current values
    EasingFn easing = easing::linear;
    TweenCallback onStart{};     // when the delay is over and the tween begins to move
    TweenCallback onComplete{};  // when it has reached its end values (not when cancelled)

    TweenParams& set(Prop p, double v) {
        values.emplace_back(p, v);
        return *this;
    }
};

namespace detail {
struct TweenState;
}

// A handle; inactive once the tween has ended, was cancelled or lost its object (its
// duration and start time stay readable).
class TweenHandle {
public:
    TweenHandle() = default;

    void cancel();
    bool pause();   // keeps the place reached (or the delay left)
    bool resume();  // goes on from that place from now
    bool isActive() const;
    bool isPaused() const;
    // Length of the movement and the time it started or will start (delay included), in ms.
    double duration() const;
    double startTime() const;
    DisplayPtr target() const;
    explicit operator bool() const { return isActive(); }

private:
    friend class Tweens;
    explicit TweenHandle(std::shared_ptr<detail::TweenState> s) : state_(std::move(s)) {}
    std::shared_ptr<detail::TweenState> state_;
};

// Cancels its tween when it goes out of scope (or is given another one).
using ScopedTween = Scoped<TweenHandle>;

class Tweens {
public:
    explicit Tweens(Engine& e);
    ~Tweens();
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    // Moves the object's properties from where they are when the tween begins to the values.
    TweenHandle to(const DisplayPtr& obj, TweenParams params);
    // Sets the values at once and moves back to the object's present values.
    TweenHandle from(const DisplayPtr& obj, TweenParams params);

    // Advances every running tween to now, in creation order. Tweens made during the
    // advance first move in the next frame.
    void advance(Ticks now);

    std::size_t activeCount() const;
    void cancelAll();

private:
    friend class TweenHandle;
    TweenHandle start(const DisplayPtr& obj, TweenParams params, bool isFrom);

    Engine& engine_;
    std::vector<std::shared_ptr<detail::TweenState>> tweens_;
};

namespace detail {
struct TweenState {
    struct Channel {
        Prop prop;
        double start;
        double end;
    };
    Tweens* owner = nullptr;
    WeakDisplay obj;
    TweenParams params;  // values are read once the tween begins
    std::vector<Channel> channels;
    Ticks startTick = 0;  // when the movement begins (delay over)
    Ticks duration = 0;
    Ticks pausedAt = 0;
    bool isFrom = false;
    bool begun = false;
    bool paused = false;
    bool done = false;
};
}  // namespace detail

}  // namespace iq::platform
