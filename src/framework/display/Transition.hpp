// Tweens over lists of objects, removal at a tween's end, and chains of tweens on one object
// (`timeline`). A call with one object is exactly the platform's tween.
//
//   auto& tr = app.get<Transition>();
//   tr.to({a, b, c}, params);                   // params.onComplete runs once, for a
//   tr.timeline(finger, {step1, step2});        // one after the other
#pragma once

#include <functional>
#include <vector>

#include "framework/core/Scope.hpp"
#include "framework/u.hpp"
#include "platform/DisplayObject.hpp"
#include "platform/Tweens.hpp"

namespace iq {

// The platform's tween parameters plus `targetSelf`: on a list, the completion is the
// element's own `onComplete` (the callback kept in its ObjectMethods).
struct ListTweenParams {
    platform::TweenParams params;
    bool targetSelf = false;
};

// One step of a timeline: the tween's parameters; its own completion, run without arguments
// when the step ends; and what to call just before it starts.
struct TimelineStep {
    platform::TweenParams params;
    std::function<void()> onComplete;
    std::function<void()> onStart;
};

class Transition : public Module {
public:
    static constexpr const char* KEY = "Transition";
    using Module::Module;
    // Kept for callers written before App::get; use app.get<Transition>().
    static Transition& of(App& app) { return app.get<Transition>(); }

    // One object: the platform's tween (nothing for no object).
    platform::TweenHandle to(const platform::DisplayPtr& obj, platform::TweenParams params);
    platform::TweenHandle from(const platform::DisplayPtr& obj, platform::TweenParams params);
    // The same, cancelled when the scope clears.
    platform::TweenHandle to(Scope& scope, const platform::DisplayPtr& obj,
                             platform::TweenParams params) {
        return scope.track(to(obj, std::move(params)));
    }
    platform::TweenHandle from(Scope& scope, const platform::DisplayPtr& obj,
                               platform::TweenParams params) {
        return scope.track(from(obj, std::move(params)));
    }
    // A list: one tween per element in order, all with the same parameters; only the first
    // element's tween runs the completion. Absent elements are passed over.
    void to(const std::vector<platform::DisplayPtr>& objects, ListTweenParams params);
    void to(const std::vector<platform::DisplayPtr>& objects, platform::TweenParams params) {
        to(objects, ListTweenParams{std::move(params), false});
    }
    // A list: every element's tween runs the completion, up to the first absent element.
    void from(const std::vector<platform::DisplayPtr>& objects, ListTweenParams params);
    void from(const std::vector<platform::DisplayPtr>& objects, platform::TweenParams params) {
        from(objects, ListTweenParams{std::move(params), false});
    }

    static void cancel(platform::TweenHandle handle) { handle.cancel(); }
    // Every handle of the list.
    static void cancel(const std::vector<platform::TweenHandle>& handles);

    // A completion that removes the tweened object.
    static void removeOnComplete(const platform::DisplayPtr& obj);
    static platform::TweenCallback removeOnCompleteCallback() { return &removeOnComplete; }

    // Runs the steps one after another on the object. The object's `transition` holds the
    // step now running (cancel it to stop the chain) and `onComplete` that step's callback.
    // A step's callback may start a new timeline on the same object.
    void timeline(const platform::DisplayPtr& obj, std::vector<TimelineStep> steps);
    static platform::TweenHandle transition(const platform::DisplayPtr& obj);
    // Sets the object's own completion (what `targetSelf` and timelines call).
    static void setOnComplete(const platform::DisplayPtr& obj, std::function<void()> fn);
};

}  // namespace iq
