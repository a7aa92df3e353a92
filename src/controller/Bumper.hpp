// The springy bar along the bottom of the field: laid by the bumper power-up for 300 frames
// of play (blinking over the last 45), and for whole rounds at the start of the game. It
// squashes and sounds when a ball leaves it and goes at the round's end.
#pragma once

#include <memory>

#include "controller/Ball.hpp"
#include "framework/core/Scope.hpp"
#include "framework/u.hpp"
#include "framework/util/Loop.hpp"
#include "platform/Group.hpp"
#include "platform/PhysicsBody.hpp"
#include "platform/Tweens.hpp"
#include "view/Picture.hpp"

namespace iq {

class Bumper : public Picture, public BallTarget {
public:
    static constexpr int FRAMES = 300;
    static constexpr int BLINK_AT = 45;
    static constexpr double BOUNCE = 0.8;

    // Lays a bumper in the group. A permanent one has no countdown. The bumper keeps itself
    // (its group holds it) and goes by itself; the pointer is only for looking at it.
    static std::shared_ptr<Bumper> create(App& app, const platform::GroupPtr& group,
                                          bool permanent = false);
    explicit Bumper(App& app) : app_(app) {}
    ~Bumper() override;

    int framesLeft() const { return count_; }
    bool counting() const { return static_cast<bool>(countdown_); }
    bool blinking() const { return blink_.isActive(); }
    bool removing() const { return removing_; }
    const platform::BodyPtr& body() const { return body_; }

    // Shrinks out and goes (round events, the end of the countdown).
    void remove();

private:
    void startCountdown();
    void tick();
    void blink(bool down);
    void squash();
    std::shared_ptr<Bumper> self();

    App& app_;
    platform::BodyPtr body_;
    double xs_ = 1;
    int count_ = FRAMES;
    bool removing_ = false;
    LoopOp countdown_;
    platform::TweenHandle blink_;
    Scope scope_;    // the game listener and the countdown
    Scope waiting_;  // the wait for a launch
};

}  // namespace iq
