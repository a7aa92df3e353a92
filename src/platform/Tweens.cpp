#include "platform/Tweens.hpp"

#include <algorithm>
#include <cmath>

#include "platform/Engine.hpp"

namespace iq::platform {

namespace {

double sanitiseMs(double ms) { return std::isfinite(ms) && ms > 0 ? ms : 0; }

}  // namespace

// --- handle -----------------------------------------------------------------------------

// A done tween never reaches its owner again, which may be gone by then.

void TweenHandle::cancel() {
    if (state_) state_->done = true;
}

bool TweenHandle::pause() {
    if (!isActive() || state_->paused) return false;
    state_->paused = true;
    state_->pausedAt = state_->owner->engine_.clock().now();
    return true;
}

bool TweenHandle::resume() {
    if (!isActive() || !state_->paused) return false;
    state_->paused = false;
    // The paused span moves the start later, so the tween goes on from the place it held.
    state_->startTick +=
        std::max<Ticks>(0, state_->owner->engine_.clock().now() - state_->pausedAt);
    return true;
}

bool TweenHandle::isActive() const { return state_ && !state_->done; }

bool TweenHandle::isPaused() const { return isActive() && state_->paused; }

double TweenHandle::duration() const { return state_ ? ticksToMs(state_->duration) : 0; }

double TweenHandle::startTime() const { return state_ ? ticksToMs(state_->startTick) : 0; }

DisplayPtr TweenHandle::target() const { return state_ ? state_->obj.lock() : nullptr; }

// --- service ----------------------------------------------------------------------------

Tweens::Tweens(Engine& e) : engine_(e) {}

Tweens::~Tweens() {
    for (auto& s : tweens_) {
        s->done = true;
        s->params.onStart = nullptr;
        s->params.onComplete = nullptr;
    }
}

std::size_t Tweens::activeCount() const {
    return static_cast<std::size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& s) { return !s->done; }));
}

TweenHandle Tweens::to(const DisplayPtr& obj, TweenParams params) {
    return start(obj, std::move(params), false);
}

TweenHandle Tweens::from(const DisplayPtr& obj, TweenParams params) {
    return start(obj, std::move(params), true);
}

TweenHandle Tweens::start(const DisplayPtr& obj, TweenParams params, bool isFrom) {
    if (!obj) return {};
    auto s = std::make_shared<detail::TweenState>();
    s->owner = this;
    s->obj = obj;
    s->isFrom = isFrom;
    s->startTick = engine_.clock().now() + msToTicks(sanitiseMs(params.delay));
    s->duration = msToTicks(sanitiseMs(params.time));
    if (!params.easing) params.easing = easing::linear;
    if (isFrom) {
        // A from-tween shows its start values from the moment it is made, delay or not.
        for (auto [prop, v] : params.values) {
            double now = obj->get(prop);
            double start = params.delta ? now + v : v;
            s->channels.push_back({prop, start, now});
            obj->set(prop, start);
        }
    }
    s->params = std::move(params);
    tweens_.push_back(s);
    return TweenHandle(s);
}

void Tweens::advance(Ticks now) {
    // Callbacks may start or cancel tweens: walk a snapshot, so new ones wait a frame.
    const auto snapshot = tweens_;
    for (const auto& s : snapshot) {
        if (s->done) continue;
        DisplayPtr obj = s->obj.lock();
        if (!obj || obj->removed()) {
            s->done = true;  // the object went away: end without a word
            continue;
        }
        if (s->paused) continue;
        if (now < s->startTick) continue;
        if (!s->begun) {
            s->begun = true;
            if (!s->isFrom) {
                for (auto [prop, v] : s->params.values) {
                    double cur = obj->get(prop);
                    s->channels.push_back({prop, cur, s->params.delta ? cur + v : v});
                }
            }
            if (s->params.onStart) s->params.onStart(obj);
            if (s->done || obj->removed()) {
                s->done = true;
                continue;
            }
        }
        const Ticks elapsed = now - s->startTick;
        const bool finished = elapsed >= s->duration;
        if (finished) {
            for (const auto& c : s->channels) obj->set(c.prop, c.end);
            s->done = true;
            if (auto cb = std::move(s->params.onComplete)) cb(obj);
        } else {
            double t = static_cast<double>(elapsed) / static_cast<double>(s->duration);
            double k = s->params.easing(t);
            for (const auto& c : s->channels) obj->set(c.prop, c.start + (c.end - c.start) * k);
        }
    }
    std::erase_if(tweens_, [](const auto& s) {
        if (!s->done) return false;
        // Handles may keep the record; what the callbacks hold goes now.
        s->params.onStart = nullptr;
        s->params.onComplete = nullptr;
        return true;
    });
}

void Tweens::cancelAll() {
    // Marked only: an advance under way still walks its snapshot and erases them.
    for (auto& s : tweens_) s->done = true;
}

}  // namespace iq::platform
