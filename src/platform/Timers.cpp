#include "platform/Timers.hpp"

#include <algorithm>
#include <cmath>

#include "platform/Engine.hpp"

namespace iq::platform {

// --- handle -----------------------------------------------------------------------------

// A done timer never reaches its owner again, which may be gone by then.

void TimerHandle::cancel() {
    if (state_ && !state_->done) state_->owner->cancel(*state_);
}

bool TimerHandle::pause() { return state_ && !state_->done && state_->owner->pause(*state_); }

bool TimerHandle::resume() { return state_ && !state_->done && state_->owner->resume(*state_); }

bool TimerHandle::isActive() const { return state_ && !state_->done; }

bool TimerHandle::isPaused() const { return isActive() && state_->paused; }

int TimerHandle::count() const { return state_ ? state_->count : 0; }

// --- service ----------------------------------------------------------------------------

Timers::Timers(Engine& e) : engine_(e) {}

Timers::~Timers() { cancelAll(); }

Ticks Timers::earliestDue() const {
    // Inside a frame this frame's timers are already being (or have been) fired, so the
    // soonest a new due time can be met is the next frame.
    const Ticks now = engine_.clock().now();
    return engine_.inFrame() ? now + 1 : now;
}

TimerHandle Timers::performWithDelay(double ms, TimerCallback fn, int iterations) {
    if (!std::isfinite(ms) || ms < 0) ms = 0;
    auto s = std::make_shared<detail::TimerState>();
    s->owner = this;
    s->seq = nextSeq_++;
    s->period = msToTicks(ms);
    s->iterations = iterations;
    s->fn = std::move(fn);
    s->due = std::max(engine_.clock().now() + s->period, earliestDue());
    timers_.emplace(s->seq, s);
    schedule(*s);
    return TimerHandle(s);
}

void Timers::schedule(detail::TimerState& s) {
    ++s.version;
    queue_.push({s.due, s.seq, s.version});
}

void Timers::fireDue(Ticks now) {
    while (!queue_.empty() && queue_.top().due <= now) {
        Due d = queue_.top();
        queue_.pop();
        auto it = timers_.find(d.seq);
        if (it == timers_.end()) continue;
        std::shared_ptr<detail::TimerState> s = it->second;  // alive through the callback
        if (s->done || s->paused || s->version != d.version) continue;

        ++s->count;
        const bool last = s->iterations > 0 && s->count >= s->iterations;
        if (last) {
            s->done = true;
            timers_.erase(s->seq);
        } else {
            // A zero period would fire forever within one frame: it fires once a frame.
            s->due = s->period > 0 ? s->due + s->period : now + 1;
            schedule(*s);
        }
        const TimerEvent ev{s->count, ticksToMs(now)};
        s->firing = true;
        if (s->fn) s->fn(ev);
        s->firing = false;
        // What the callback holds goes once it can run no more.
        if (s->done) s->fn = nullptr;
    }
}

void Timers::cancel(detail::TimerState& s) {
    s.done = true;
    ++s.version;
    // A running callback is let go of by fireDue once it returns.
    if (!s.firing) s.fn = nullptr;
    timers_.erase(s.seq);
}

bool Timers::pause(detail::TimerState& s) {
    if (s.paused) return false;
    s.paused = true;
    s.remaining = std::max<Ticks>(0, s.due - engine_.clock().now());
    ++s.version;
    return true;
}

bool Timers::resume(detail::TimerState& s) {
    if (!s.paused) return false;
    s.paused = false;
    s.due = std::max(engine_.clock().now() + s.remaining, earliestDue());
    schedule(s);
    return true;
}

void Timers::cancelAll() {
    auto all = std::move(timers_);
    timers_.clear();
    for (auto& [seq, s] : all) {
        s->done = true;
        ++s->version;
        if (!s->firing) s->fn = nullptr;
    }
    queue_ = {};
}

}  // namespace iq::platform
