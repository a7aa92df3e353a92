/*
 * Carries one ball from its static wait at the launch point into motion and on to its end. launch
 * and place both pass through putInPlay, which makes the body dynamic and hooks up its contacts;
 * launch then applies a force, while place sets a velocity and starts the speed regulator at once.
 * A launched ball gets the regulator at its first contact. clean sets cleaned_, which turns later
 * operations into no-ops, and the callbacks hold the ball weakly so that they do not prolong its
 * life.
 */
#include "controller/Ball.hpp"

#include <cmath>
#include <numbers>

#include "controller/BallContacts.hpp"
#include "events.hpp"
#include "framework/core/AppError.hpp"
#include "framework/core/Constants.hpp"
#include "framework/core/Math.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/events/Manager.hpp"
#include "framework/util/Audio.hpp"
#include "framework/util/ContentScale.hpp"
#include "framework/util/Inventory.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Physics.hpp"
#include "platform/Tweens.hpp"
#include "trajectorylib.hpp"
#include "view/BallView.hpp"

namespace iq {

using platform::Prop;

namespace {

// Every kind is pushed as hard as a plain ball of density 1.
const double LAUNCH_FORCE_FACTOR =
    std::numbers::pi * Ball::FORCE_RADIUS * Ball::FORCE_RADIUS / 162.0;

// Episode 3, round 10 gives 210 + 15 + 20 = 245; a kind with feverSpeed gets 15 % more there,
// 281.75.
double speedTargetFor(App& app, const BallKind& k) {
    const double episode = app.inventory().number("episode");
    const double round = app.inventory().number("round");
    const double t = 210 + 5 * episode + 2 * round;
    return k.feverSpeed ? t * (1 + 0.05 * episode) : t;
}

}  // namespace

std::shared_ptr<Ball> Ball::create(App& app, std::string_view kind) {
    const BallKind* k = findBallKind(kind);
    if (!k) throw AppError("Not a ball kind: " + std::string(kind));
    return create(app, *k);
}

std::shared_ptr<Ball> Ball::create(App& app, const BallKind& kind) {
    const BallKind* k = &kind;
    auto ball = std::make_shared<Ball>(app, kind);
    DisplayMethods::of(app).set(ball);
    ball->insert(ball->picture_);
    platform::FixtureDef f = platform::FixtureDef::circle(k->radius);
    f.density = 1;
    f.bounce = 1;
    f.categoryBits = CATEGORY_BALL;
    // CATEGORY_BALL is left out of the mask, so balls pass through one another.
    f.maskBits = CATEGORY_LINE | CATEGORY_WALL | CATEGORY_BLOCK;
    platform::BodyDef def;
    def.type = platform::BodyType::Static;
    def.fixtures = {f};
    ball->body_ = app.engine().physics().world().addBody(ball, def);
    return ball;
}

// The target speed is read from the inventory once, here; a later change of episode or round does
// not reach an existing ball.
Ball::Ball(App& app, const BallKind& kind)
    : type(kind.name),
      app_(app),
      kind_(&kind),
      picture_(BallView::of(app).make(kind.name)),
      target_(speedTargetFor(app, kind)) {
    name = std::string(kind.name);
    xs = xScale;
}

Ball::~Ball() = default;

// Needs a shared_ptr that already owns the ball, so it must not be called from the constructor.
std::shared_ptr<Ball> Ball::self() {
    return std::static_pointer_cast<Ball>(shared_from_this());
}

platform::DisplayPtr Ball::dot() const {
    return picture_->part("dot");
}
platform::DisplayPtr Ball::normalBall() const {
    return picture_->part("normalBall");
}

platform::Point Ball::velocity() const {
    return body_ ? body_->linearVelocity() : platform::Point{};
}

platform::Point Ball::launchPoint(App& app) {
    const ScreenMetrics& m = Display::of(app).metrics();
    return {m.centerX, m.screenBottom - LAUNCH_HEIGHT * m.screenHeight};
}

int Ball::launchAngle(App& app, double x, double y) {
    const platform::Point from = launchPoint(app);
    // The sign is dropped, so aims at -60 and 60 degrees launch alike.
    return std::abs(angle(from.x, from.y, x, y));
}

platform::Point Ball::launchForce(int angle) {
    const TrajectoryPath path = calcTrajectoryPoints(0, 0, LAUNCH_SPEED, angle, 0.1);
    const TrajectoryPoint& first = path.points.front();
    // Only the first sample counts, so the path must hold at least one point. The factor is about
    // 4.36, and the vertical part changes sign because y grows downwards on the screen.
    return {LAUNCH_FORCE_FACTOR * first.velocityx, -LAUNCH_FORCE_FACTOR * first.velocityy};
}

void Ball::setupToShoot() {
    if (cleaned_) return;
    body_->setType(platform::BodyType::Static);
    isVisible = true;
    alive = true;
    const platform::Point at = launchPoint(app_);
    // The launch point is in content coordinates, while x and y belong to the parent group;
    // without a parent the two are taken as the same.
    const platform::Point local = parent() ? parent()->contentToLocal(at.x, at.y) : at;
    x = local.x;
    y = local.y;
    scaleTween_.cancel();
    // A grow-in cut short leaves the ball at its own size before the next one.
    xScale = xs;
    yScale = 1;
    alpha = 1;
    platform::TweenParams p;
    // These are the values the tween starts from; it ends at the scale and alpha the ball has now,
    // which is why they were put right first.
    p.set(Prop::XScale, GROW_FROM * xs)
        .set(Prop::YScale, GROW_FROM * ContentScale::of(app_).adjustedScale())
        .set(Prop::Alpha, 0);
    p.time = GROW_MS;
    p.delay = GROW_DELAY_MS;
    p.easing = platform::easing::inOutQuad;
    App* app = &app_;
    std::weak_ptr<Ball> weak = self();
    p.onComplete = [app, weak](const platform::DisplayPtr&) {
        auto b = weak.lock();
        // The ball may have been cleaned during the delay or the growth, and then nothing must be
        // armed for it.
        if (!b || b->cleaned_) return;
        app->manager().dispatchEvent(BALL.readyToLaunch);
    };
    scaleTween_ = app_.engine().tweens().from(self(), std::move(p));
}

void Ball::putInPlay() {
    if (kind_->trail != BallTrail::None) startTrail();
    if (parent()) parent()->insert(self());
    alive = launched = isVisible = true;
    body_->setType(platform::BodyType::Dynamic);
    // A bullet body is swept along its path, so a fast ball does not jump through a thin body
    // between two steps.
    body_->setBullet(true);
    // A sleeping body would drop out of the simulation; this one stays in it even when it comes to
    // rest.
    body_->setSleepingAllowed(false);
    std::weak_ptr<Ball> weak = self();
    body_->setCollisionListener([weak](const platform::Collision& c) {
        if (auto b = weak.lock()) b->onCollision(c);
    });
    // Only acid balls need a say before the contact is solved; the other kinds simply bounce.
    if (kind_->kill == BallKill::Acid)
        body_->setPreCollisionListener([weak](platform::PreCollision& c) {
            if (auto b = weak.lock()) b->onPreCollision(c);
        });
}

void Ball::launch(double tx, double ty) {
    if (cleaned_ || !std::isfinite(tx) || !std::isfinite(ty)) return;
    // A launch during the grow-in snaps the ball to full size, or it would fly half grown and half
    // transparent.
    if (scaleTween_.isActive()) {
        scaleTween_.cancel();
        xScale = xs;
        yScale = 1;
        alpha = 1;
    }
    const platform::Point force = launchForce(launchAngle(app_, tx, ty));
    // Must come before the force, since a static body does not respond to forces.
    putInPlay();
    body_->applyForce(force.x, force.y);
    Audio::of(app_).playSFX("sfx/launch.mp3");
    app_.manager().dispatchEvent(GAME.ballLaunch);
}

void Ball::place(double px, double py, double vx, double vy) {
    if (cleaned_) return;
    // A NaN or infinity would spread from the body into the whole physics step, so such a call is
    // ignored altogether.
    if (!std::isfinite(px) || !std::isfinite(py) || !std::isfinite(vx) || !std::isfinite(vy))
        return;
    x = px;
    y = py;
    // Placing the ball again while its dot is blinking must not start a second chain.
    if (kind_->dot && !dotTween_.isActive()) {
        if (auto d = dot()) {
            // Down and up again, over and over, until the ball is cleaned.
            auto blink = std::make_shared<std::function<void(const platform::DisplayPtr&)>>();
            std::weak_ptr<Ball> weak = self();
            platform::Tweens* tweens = &app_.engine().tweens();
            *blink = [weak, tweens, blink](const platform::DisplayPtr& o) {
                auto b = weak.lock();
                if (!b || b->cleaned_ || !o) return;
                // The direction comes from the present alpha: from 1 the dot goes to 0, and the
                // next run finds 0 and goes back to 1, at 500 ms a way.
                const bool down = o->alpha > 0.5;
                platform::TweenParams p;
                p.set(Prop::Alpha, down ? 0 : 1);
                p.time = DOT_BLINK_MS;
                p.easing = platform::easing::inQuad;
                std::weak_ptr<std::function<void(const platform::DisplayPtr&)>> next = blink;
                p.onComplete = [next](const platform::DisplayPtr& obj) {
                    if (auto n = next.lock()) (*n)(obj);
                };
                b->dotTween_ = tweens->to(o, std::move(p));
            };
            (*blink)(d);
            // The chain lives as long as the ball.
            scope_.defer([blink] { *blink = nullptr; });
        }
    }
    putInPlay();
    body_->setLinearVelocity(vx, vy);
    startRegulator();
}

// cleaned() stays false until the shrinking ends, and clean may still cut it short.
void Ball::remove() {
    if (cleaned_) return;
    scaleTween_.cancel();
    platform::TweenParams p;
    p.set(Prop::XScale, GROW_FROM * xs)
        .set(Prop::YScale, GROW_FROM * ContentScale::of(app_).adjustedScale())
        .set(Prop::Alpha, 0);
    p.time = SHRINK_MS;
    p.easing = platform::easing::inOutQuad;
    std::weak_ptr<Ball> weak = self();
    p.onComplete = [weak](const platform::DisplayPtr&) {
        if (auto b = weak.lock()) b->clean();
    };
    // Shares the handle with the grow-in, so the two never run side by side and clean has one to
    // cancel.
    scaleTween_ = app_.engine().tweens().to(self(), std::move(p));
}

void Ball::clean() {
    if (cleaned_) return;
    cleaned_ = true;
    // Also runs the deferred reset that ends the dot's blinking.
    scope_.clear();
    regulator_.reset();
    trail_.reset();
    scaleTween_.cancel();
    dotTween_.cancel();
    toAcidify_.clear();
    if (body_) {
        // The listeners go before the body, so that its removal cannot report contacts back to
        // this ball.
        body_->setCollisionListener({});
        body_->setPreCollisionListener({});
        body_->remove();
    }
    // clean can be reached from the ball's own tween callback, so the engine takes a reference
    // before the display lets the ball go.
    app_.engine().releaseLater(shared_from_this());
    Display::remove(shared_from_this());
}

void Ball::dropContacts() {
    if (body_) {
        body_->setCollisionListener({});
        body_->setPreCollisionListener({});
    }
}

// --- the speed regulator ------------------------------------------------------------------

void Ball::startRegulator() {
    // Called at each handled contact, so a second start must do nothing.
    if (regulator_ || cleaned_) return;
    std::weak_ptr<Ball> weak = self();
    regulator_ = app_.loop().add(scope_, [weak](const platform::FrameEvent&) {
        if (auto b = weak.lock()) b->regulate();
    });
}

void Ball::regulate() {
    if (cleaned_ || !body_ || !body_->valid() || !launched) {
        if (regulator_) app_.loop().remove(regulator_);
        regulator_.reset();
        return;
    }
    const platform::Point v = body_->linearVelocity();
    const double g = kind_->gain, t = target_;
    // The vertical impulse pulls |vy| towards the target and keeps its direction. With target 245,
    // vy = 200 gives +45 * g and vy = -200 gives -45 * g, both speeding up; vy = 300 gives -55 * g
    // and slows down.
    double iy = g * (t - std::abs(v.y));
    if (v.y < 0) iy = -iy;
    double ix = 0;
    // Sideways speed is only limited, never raised: at target 245, vx = 300 gets -55 * g and vx =
    // -300 gets +55 * g, while 100 is left alone.
    if (v.x > t) {
        ix = g * (t - v.x);
    } else if (v.x < -t) {
        ix = g * (std::abs(v.x) - t);
    } else if (v.x == 0) {
        // A ball with no sideways speed at all could go up and down the same column for ever.
        // After 45 such frames it gets a small push towards the middle of the screen. Frames with
        // sideways motion do not clear the count, so the 45 need not be in a row.
        if (++still_ >= STILL_FRAMES) {
            still_ = 0;
            const double at = body_->position().x;
            ix = at < Display::of(app_).metrics().centerX ? NUDGE : -NUDGE;
        }
    }
    body_->applyLinearImpulse(ix, iy);
}

}  // namespace iq
