// The dotted aim guide over the launch point: fifteen dots of falling size and opacity along
// the aim, turned towards the finger (never below the clamp line). It takes nothing from the
// touches it follows and goes by itself at the launch, a pause or the end of play.
#pragma once

#include <memory>
#include <optional>

#include "framework/core/Scope.hpp"
#include "framework/u.hpp"
#include "platform/Geometry.hpp"
#include "platform/Group.hpp"
#include "platform/Input.hpp"
#include "platform/Tweens.hpp"

namespace iq {

class Trajectory : public platform::Group {
public:
    static constexpr int DOTS = 15;
    static constexpr double ORIGIN_HEIGHT = 0.12;  // of the screen, above its bottom
    static constexpr double CLAMP_HEIGHT = 0.3;
    static constexpr double DOT_GAP = 5;
    static constexpr double ALPHA_STEP = 0.03;
    static constexpr double ALPHA_FACTOR = 0.4;
    static constexpr double FADE_MS = 250;
    static constexpr double FADE_STAGGER_MS = 25;

    // A new guide on the stage, pointing straight up.
    static std::shared_ptr<Trajectory> create(App& app);
    explicit Trajectory(App& app) : app_(app) {}
    ~Trajectory() override;

    // The origin and the clamp line's y of this App's screen.
    static platform::Point origin(App& app);
    static double clampLine(App& app);

    // Turns towards the point (kept on or above the clamp line).
    void aimAt(double x, double y);
    // Off the stage with its listeners; idempotent.
    void dismiss();
    bool dismissed() const { return dismissed_; }

private:
    App& app_;
    std::optional<platform::Input::ListenerId> touch_;
    std::vector<platform::TweenHandle> fades_;
    Scope scope_;
    bool dismissed_ = false;
};

}  // namespace iq
