// Engine timers: one-shot and repeating callbacks given in milliseconds and run on the
// virtual clock. Due timers fire at step 2 of a frame, by due time, then by creation order.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <queue>
#include <utility>
#include <vector>

#include "platform/Clock.hpp"
#include "platform/Scoped.hpp"

namespace iq::platform {

class Engine;
class Timers;

struct TimerEvent {
    int count = 0;      // how many times this timer has fired, this time included
    double timeMs = 0;  // the frame's time
};

using TimerCallback = std::function<void(const TimerEvent&)>;

namespace detail {
struct TimerState;
}

// A handle: copying it is cheap, and it turns inactive when the timer has run its course,
// was cancelled or the engine went away (its count stays readable).
class TimerHandle {
public:
    TimerHandle() = default;

    // Stops the timer for good; harmless on an inactive handle.
    void cancel();
    // Pause keeps the time left until the next firing; resume restarts the count from now.
    // Both answer whether they changed anything.
    bool pause();
    bool resume();

    bool isActive() const;
    bool isPaused() const;
    int count() const;  // firings so far
    explicit operator bool() const { return isActive(); }

private:
    friend class Timers;
    explicit TimerHandle(std::shared_ptr<detail::TimerState> s) : state_(std::move(s)) {}
    std::shared_ptr<detail::TimerState> state_;
};

// Cancels its timer when it goes out of scope (or is given another one).
using ScopedTimer = Scoped<TimerHandle>;

class Timers {
public:
    explicit Timers(Engine& e);
    ~Timers();
    Timers(const Timers&) = delete;
    Timers& operator=(const Timers&) = delete;

    // Calls fn after ms milliseconds; iterations 1 fires once, n fires n times (ms apart),
    // 0 or a negative count repeats until cancelled. A timer made during a frame fires at
    // the earliest in the next one, so a 0 ms timer means "next frame".
    TimerHandle performWithDelay(double ms, TimerCallback fn, int iterations = 1);

    // Fires the timers due at or before now, by due time, then by creation order. A
    // repeating timer fires once for every period that has passed.
    void fireDue(Ticks now);

    // Timers that have not finished (paused ones included).
    std::size_t activeCount() const { return timers_.size(); }
    void cancelAll();

private:
    friend class TimerHandle;
    struct Due {
        Ticks due;
        std::uint64_t seq;
        std::uint64_t version;
        bool operator>(const Due& o) const {
            return due != o.due ? due > o.due : seq > o.seq;
        }
    };

    Ticks earliestDue() const;
    void schedule(detail::TimerState& s);
    void cancel(detail::TimerState& s);
    bool pause(detail::TimerState& s);
    bool resume(detail::TimerState& s);

    Engine& engine_;
    std::map<std::uint64_t, std::shared_ptr<detail::TimerState>> timers_;
    std::priority_queue<Due, std::vector<Due>, std::greater<Due>> queue_;
    std::uint64_t nextSeq_ = 1;
};

namespace detail {
struct TimerState {
    Timers* owner = nullptr;
    std::uint64_t seq = 0;
    std::uint64_t version = 0;  // bumped whenever the queued due time is no longer valid
    Ticks period = 0;
    Ticks due = 0;
    Ticks remaining = 0;  // while paused
    int iterations = 1;   // <= 0: endless
    int count = 0;
    bool paused = false;
    bool done = false;
    bool firing = false;
    TimerCallback fn{};  // let go of once the timer is done
};
}  // namespace detail

}  // namespace iq::platform
