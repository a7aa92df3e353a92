/*
 * Starts engine tweens for single objects, lists and chains of steps. The list forms go through
 * the single-object forms and differ in who gets the completion and in how they treat absent
 * elements. A per-object state from DisplayMethods holds the current callback and the running
 * handle; timeline writes both as each step starts, and targetSelf tweens read the callback when
 * they end.
 */
#include "framework/display/Transition.hpp"

#include <deque>
#include <memory>

#include "framework/core/AppError.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "platform/Engine.hpp"

namespace iq {

using platform::DisplayPtr;
using platform::TweenHandle;
using platform::TweenParams;

namespace {

// The completion of a `targetSelf` tween: the element's own callback, looked up when the
// tween ends, so that one set meanwhile counts.
platform::TweenCallback ownCompletion() {
    return [](const DisplayPtr& obj) {
        auto s = DisplayMethods::state(obj);
        if (s && s->onComplete) {
            auto fn = s->onComplete;  // it may replace itself
            fn();
        }
    };
}

}  // namespace

TweenHandle Transition::to(const DisplayPtr& obj, TweenParams params) {
    if (!obj) return {};
    return app().engine().tweens().to(obj, std::move(params));
}

TweenHandle Transition::from(const DisplayPtr& obj, TweenParams params) {
    if (!obj) return {};
    return app().engine().tweens().from(obj, std::move(params));
}

void Transition::to(const std::vector<DisplayPtr>& objects, ListTweenParams params) {
    // The element's own callback replaces a completion passed in params.
    if (params.targetSelf) params.params.onComplete = ownCompletion();
    for (std::size_t i = 0; i < objects.size(); ++i) {
        TweenParams p = params.params;
        // Position decides, not presence: in {null, b, c} the first place is empty, and b and c
        // run without a completion.
        if (i > 0) p.onComplete = nullptr;
        to(objects[i], std::move(p));
    }
}

void Transition::from(const std::vector<DisplayPtr>& objects, ListTweenParams params) {
    if (params.targetSelf) params.params.onComplete = ownCompletion();
    for (const auto& obj : objects) {
        // An absent element ends the walk: {a, null, c} tweens a alone.
        if (!obj) break;
        from(obj, params.params);
    }
}

void Transition::cancel(const std::vector<TweenHandle>& handles) {
    // An empty handle in the list cancels nothing, so the whole list can be walked.
    for (auto h : handles) h.cancel();
}

void Transition::removeOnComplete(const DisplayPtr& obj) { Display::remove(obj); }

TweenHandle Transition::transition(const DisplayPtr& obj) {
    auto s = DisplayMethods::state(obj);
    return s ? s->transition : TweenHandle{};
}

void Transition::setOnComplete(const DisplayPtr& obj, std::function<void()> fn) {
    // For an object without state the callback is dropped silently.
    if (auto s = DisplayMethods::state(obj)) s->onComplete = std::move(fn);
}

void Transition::timeline(const DisplayPtr& obj, std::vector<TimelineStep> steps) {
    if (!obj || steps.empty()) return;
    struct Chain {
        Transition* self;
        std::deque<TimelineStep> left;
    };
    // The chain keeps a plain pointer to this module, so the module must outlive the running
    // steps.
    auto chain = std::make_shared<Chain>(Chain{this, {steps.begin(), steps.end()}});
    // Starts the next step; the continuation holds the chain, the object only weakly.
    auto next = std::make_shared<std::function<void(const DisplayPtr&)>>();
    // A strong pointer inside the function it points to would form a cycle and never be freed.
    std::weak_ptr<std::function<void(const DisplayPtr&)>> weakNext = next;
    *next = [chain, weakNext](const DisplayPtr& target) {
        auto s = DisplayMethods::state(target);
        if (!s || chain->left.empty()) return;
        TimelineStep step = std::move(chain->left.front());
        chain->left.pop_front();
        // Set before the tween starts, so setOnComplete can still replace it during the step; a
        // step without a callback clears the previous one.
        s->onComplete = std::move(step.onComplete);
        // The step's completion holds this strong pointer, which keeps the function alive after
        // timeline() has returned and its local pointer is gone.
        auto self = weakNext.lock();
        // This replaces any onComplete in the step's tween parameters; the step's own onComplete
        // is the one that runs.
        step.params.onComplete = [chain, self](const DisplayPtr& done) {
            auto st = DisplayMethods::state(done);
            if (st && st->onComplete) {
                auto fn = st->onComplete;
                fn();
            }
            // The next step starts after the callback has run. With two steps, left goes from 2 to
            // 1 to 0, and the second completion finds it empty and stops.
            if (self && !chain->left.empty()) (*self)(done);
        };
        if (step.onStart) step.onStart();
        s->transition = chain->self->to(target, std::move(step.params));
    };
    (*next)(obj);
}

}  // namespace iq
