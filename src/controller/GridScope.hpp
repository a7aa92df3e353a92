// A span of the grid's life and the work armed in it. Timers, tweens and frame operations
// (in the game's frame group) made through the scope are cancelled together when the span
// ends (`reset`, or the scope goes); `reset` also raises the span's number, so work that
// reads the number it was armed in knows when it is stale. A frame operation can also be
// stopped on its own before the span ends; the owner's members that hold the operations it
// starts are named to the scope, which empties them when the span ends.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <source_location>
#include <vector>

#include "controller/GameGroup.hpp"
#include "framework/core/Scope.hpp"
#include "framework/u.hpp"
#include "framework/util/Loop.hpp"
#include "platform/Engine.hpp"
#include "platform/Timers.hpp"
#include "platform/Tweens.hpp"

namespace iq {

class GridScope {
public:
    GridScope(App& app, std::initializer_list<LoopOp*> slots = {}) : app_(app), slots_(slots) {}

    // Runs `fn` once after the delay, unless the span ends first.
    platform::TimerHandle after(double ms, std::function<void()> fn) {
        return scope_.track(app_.engine().timers().performWithDelay(
            ms, [fn = std::move(fn)](const platform::TimerEvent&) { fn(); }));
    }
    // Cancels the tween when the span ends; returns it.
    platform::TweenHandle track(platform::TweenHandle h) { return scope_.track(std::move(h)); }
    // Starts `fn` in the game's frame group, into `op`, unless `op` already runs; it runs
    // until `stop(op)` or the end of the span.
    void start(LoopOp& op, std::function<void(const platform::FrameEvent&)> fn,
               std::source_location where = std::source_location::current()) {
        if (op) return;
        op = app_.loop().add(scope_, std::move(fn), GAME_GROUP, where);
    }
    // Takes the operation out of the frame group now.
    void stop(LoopOp& op) {
        if (op) app_.loop().remove(op, GAME_GROUP);
        op = nullptr;
    }

    // Ends the span: everything armed in it is cancelled, and the number goes up.
    void reset() {
        scope_.clear();
        for (LoopOp* slot : slots_) *slot = nullptr;
        ++number_;
    }
    std::uint64_t number() const { return number_; }

private:
    App& app_;
    std::vector<LoopOp*> slots_;
    Scope scope_;
    std::uint64_t number_ = 0;
};

}  // namespace iq
