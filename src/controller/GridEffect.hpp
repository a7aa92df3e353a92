// What the grid's passing effects share: the timers and tweens they run and the `game`
// listener through which a pause ends them early, all let go of when the effect ends.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "framework/core/Scope.hpp"
#include "framework/events/Manager.hpp"
#include "framework/u.hpp"
#include "platform/Timers.hpp"
#include "platform/Tweens.hpp"

namespace iq {

class GridEffect : public std::enable_shared_from_this<GridEffect> {
public:
    explicit GridEffect(App& app) : app_(app) {}
    ~GridEffect() { end(); }

    // Calls fn on game/pause until the effect ends (held weakly by the bus).
    void onPause(std::function<void(GridEffect&)> fn);
    // Timers and tweens whose callbacks keep the effect alive until they are done.
    platform::TimerHandle after(double ms, std::function<void(GridEffect&)> fn);
    platform::TweenHandle tween(const platform::DisplayPtr& obj, platform::TweenParams p,
                                std::function<void(GridEffect&)> onComplete = {});
    // Stops listening and cancels what is still pending.
    void end();
    bool ended() const { return ended_; }
    App& app() const { return app_; }

private:
    App& app_;
    Scope scope_;
    bool ended_ = false;
};

}  // namespace iq
