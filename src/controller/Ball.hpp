// One ball of round play: its picture and circle body, the set-up at the launch point, the
// launch towards the aim, putting it in play elsewhere, the per-frame speed regulator, its
// reactions to what it touches (events, bounce sounds, wall sparks, the acid ball passing
// through blocks) and the trails of the fire, acid and points balls.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/Scope.hpp"
#include "framework/u.hpp"
#include "framework/util/Loop.hpp"
#include "model/BallKinds.hpp"
#include "platform/Geometry.hpp"
#include "platform/Group.hpp"
#include "platform/PhysicsBody.hpp"
#include "platform/Tweens.hpp"
#include "view/Picture.hpp"

namespace iq {

// What a ball reads off the fixtures of the field that are not blocks (lines, walls, the
// bottom sensor, bumpers): the contact mark and, for walls, the side they close.
struct BallTarget {
    bool touched = false;
    std::string position;  // walls: "top", "left", "right" or "bottom"
};

class Ball : public platform::Group {
public:
    static constexpr double LAUNCH_SPEED = 55;      // of the trajectory's first sample
    static constexpr double FORCE_RADIUS = 15;      // every kind is launched as a plain ball
    static constexpr double LAUNCH_HEIGHT = 0.112;  // of the screen, above its bottom
    static constexpr double GROW_MS = 300;
    static constexpr double GROW_DELAY_MS = 200;
    static constexpr double SHRINK_MS = 300;
    static constexpr double GROW_FROM = 0.3;
    static constexpr double DOT_BLINK_MS = 500;
    static constexpr double NUDGE = 0.5;
    static constexpr int STILL_FRAMES = 45;
    static constexpr double EVENT_DELAY_MS = 1;
    static constexpr double TRAIL_MS = 1000;
    static constexpr int TRAIL_SPREAD = 10;
    static constexpr int TRAIL_DRIFT = 25;
    static constexpr int FIRST_BOUNCE_CHANNEL = 30, LAST_BOUNCE_CHANNEL = 32;

    // A ball of the kind (throws AppError for a name that is none), static, in no group.
    static std::shared_ptr<Ball> create(App& app, std::string_view kind = "ball");
    static std::shared_ptr<Ball> create(App& app, const BallKind& kind);
    Ball(App& app, const BallKind& kind);
    ~Ball() override;

    // --- fields the ball manager and the blocks read and write ------------------------
    std::string type;      // the kind again (ghost pictures draw it)
    double xs = 1;         // horizontal scale at creation: the base of grow-in and shrink-out
    bool launched = false;
    bool alive = false;
    std::optional<platform::Point> cache;          // the slow-motion ghost's position
    bool eaten = false;                            // held by a Mouth block ...
    std::weak_ptr<platform::DisplayObject> block;  // ... this one

    // --- operations -------------------------------------------------------------------
    // Static at the launch point, growing in; sends ball/readyToLaunch once grown.
    void setupToShoot();
    // In play, driven towards (x, y) as seen from the launch point; sends game/ballLaunch.
    void launch(double x, double y);
    // In play at (x, y) with the velocity (vx, vy).
    void place(double x, double y, double vx = 0, double vy = 0);
    // Shrinks out over 300 ms, then cleans.
    void remove();
    // Ends the ball at once; later operations do nothing.
    void clean();
    // Contacts no longer send events or sounds (the penalty restart).
    void dropContacts();

    // --- reading ------------------------------------------------------------------------
    const BallKind& kind() const { return *kind_; }
    bool cleaned() const { return cleaned_; }
    const platform::BodyPtr& body() const { return body_; }
    const PicturePtr& picture() const { return picture_; }
    platform::DisplayPtr dot() const;
    platform::DisplayPtr normalBall() const;
    // |vy| the regulator pulls towards: 210 + 5 x episode + 2 x round (fire balls more).
    double speedTarget() const { return target_; }
    bool regulating() const { return static_cast<bool>(regulator_); }
    int stillCount() const { return still_; }
    platform::Point velocity() const;
    // (centerX, screenBottom - 0.112 x screenHeight).
    static platform::Point launchPoint(App& app);
    // Whole degrees from the launch point to (x, y), rounded up, made positive; and the
    // force that launches a ball towards that point.
    static int launchAngle(App& app, double x, double y);
    static platform::Point launchForce(int angle);

private:
    void putInPlay();
    void startRegulator();
    void regulate();
    void startTrail();
    void emitTrail();
    void onCollision(const platform::Collision& c);
    void onPreCollision(platform::PreCollision& c);
    void acidifyPending();
    void sparks(const std::string& side);
    std::shared_ptr<Ball> self();

    App& app_;
    const BallKind* kind_;
    PicturePtr picture_;
    platform::BodyPtr body_;
    double target_ = 0;
    int still_ = 0;
    bool cleaned_ = false;
    LoopOp regulator_;
    LoopOp trail_;
    platform::TweenHandle scaleTween_;  // grow-in or shrink-out
    platform::TweenHandle dotTween_;
    std::vector<std::weak_ptr<platform::DisplayObject>> toAcidify_;
    Scope scope_;  // loop operations, timers and listeners of the ball
};

using BallPtr = std::shared_ptr<Ball>;

}  // namespace iq
