/*
 * Builds fixture definitions and carries out what game code asks of a body handle. Setters that
 * take numbers drop values that are not finite, and settings such as type, bullet or damping are
 * stored in the handle first, so their getters answer at once. The Box2D side of a change goes
 * through change(), which runs it now or queues it with the world. Readers of motion ask the Box2D
 * body and fall back on the last synced pose or zero. Game code sees points and degrees, Box2D
 * metres and radians, so values are converted on each crossing.
 */
#include "platform/PhysicsBody.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <box2d/box2d.h>

#include "platform/PhysicsWorld.hpp"

namespace iq::platform {

namespace {

constexpr double DEG = std::numbers::pi / 180.0;

// Dynamic leaves the switch for the last return, so a value outside the enum also gives a dynamic
// body.
b2BodyType toB2(BodyType t) {
    switch (t) {
        case BodyType::Static:
            return b2_staticBody;
        case BodyType::Kinematic:
            return b2_kinematicBody;
        case BodyType::Dynamic:
            break;
    }
    return b2_dynamicBody;
}

bool finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

// At 30 points to the metre, (60, -15) becomes (2, -0.5). Positions and velocities go through
// here; forces and impulses must not, as they are already in newtons and newton seconds.
b2Vec2 metres(double x, double y) {
    return {float(x / POINTS_PER_METRE), float(y / POINTS_PER_METRE)};
}

}  // namespace

FixtureDef FixtureDef::circle(double r, Point c) {
    FixtureDef f;
    f.shape = Shape::Circle;
    f.radius = r;
    f.center = c;
    return f;
}

FixtureDef FixtureDef::polygon(std::vector<Point> corners) {
    FixtureDef f;
    f.shape = Shape::Polygon;
    f.vertices = std::move(corners);
    return f;
}

// The corners go round the edge in order; swapping two would make the sides cross.
FixtureDef FixtureDef::rect(double left, double top, double right, double bottom) {
    return polygon({{left, top}, {right, top}, {right, bottom}, {left, bottom}});
}

FixtureDef FixtureDef::bounds() { return FixtureDef{}; }

Body::Body(PhysicsWorld& w, const DisplayPtr& obj, BodyDef def)
    : world_(&w),
      object_(obj),
      key_(obj.get()),
      def_(std::move(def)),
      type_(def_.type),
      bullet_(def_.isBullet),
      sleepingAllowed_(def_.isSleepingAllowed),
      active_(def_.isActive),
      fixedRotation_(def_.isFixedRotation),
      angularDamping_(def_.angularDamping),
      linearDamping_(def_.linearDamping) {
    // From here on there is at least one fixture, so fixtureCount() is never 0.
    if (def_.fixtures.empty()) def_.fixtures.push_back(FixtureDef::bounds());
    if (obj) {
        // Until Box2D has the body (it may be made after the step) it reads as the object.
        Affine t = obj->contentTransform();
        syncX_ = t.tx;
        syncY_ = t.ty;
        // Kept in radians like Box2D's own angle: a = 0, b = 1 gives pi/2, which angle() reports
        // as 90.
        syncAngle_ = std::atan2(t.b, t.a);
    }
    // One solid fixture is enough to make isSensor() false, even if the others are sensors.
    sensor_ = !def_.fixtures.empty() && std::all_of(def_.fixtures.begin(), def_.fixtures.end(),
                                                    [](const FixtureDef& f) { return f.isSensor; });
}

Body::~Body() = default;

// A handle without a world drops the change. A queued change holds the body weakly, so the queue
// does not keep it alive, and looks at body_ again when it runs, because the body may have been
// removed in between. This needs the Body to be owned by a shared_ptr, otherwise the weak pointer
// is empty and the queued change is lost.
void Body::change(std::function<void(b2Body&)> f) {
    if (!world_) return;
    if (world_->locked() || !body_) {
        world_->defer([w = weak_from_this(), f = std::move(f)] {
            auto self = w.lock();
            if (self && self->body_) f(*self->body_);
        });
        return;
    }
    f(*body_);
}

void Body::setType(BodyType t) {
    if (!world_) return;
    type_ = t;
    change([t](b2Body& b) { b.SetType(toB2(t)); });
}

Point Body::position() const {
    if (!body_) return {syncX_, syncY_};
    b2Vec2 p = body_->GetPosition();
    return {p.x * POINTS_PER_METRE, p.y * POINTS_PER_METRE};
}

double Body::angle() const { return body_ ? body_->GetAngle() / DEG : syncAngle_ / DEG; }

// A velocity still waiting in the queue does not show here; until it is applied the old one, or
// zero, is read.
Point Body::linearVelocity() const {
    if (!body_) return {};
    b2Vec2 v = body_->GetLinearVelocity();
    return {v.x * POINTS_PER_METRE, v.y * POINTS_PER_METRE};
}

void Body::setLinearVelocity(double vx, double vy) {
    // A NaN or infinity let into Box2D would spread to the body's pose and to whatever it touches.
    if (!finite(vx, vy)) return;
    change([v = metres(vx, vy)](b2Body& b) { b.SetLinearVelocity(v); });
}

double Body::angularVelocity() const { return body_ ? body_->GetAngularVelocity() / DEG : 0; }

void Body::setAngularVelocity(double degPerSecond) {
    if (!std::isfinite(degPerSecond)) return;
    change([w = float(degPerSecond * DEG)](b2Body& b) { b.SetAngularVelocity(w); });
}

// The impulse is not scaled: 4 newton seconds on a resting 2 kg body give 2 metres per second,
// which linearVelocity() reads as 60. The true wakes a sleeping body, which would otherwise ignore
// the push.
void Body::applyLinearImpulse(double ix, double iy) {
    if (!finite(ix, iy)) return;
    change(
        [i = b2Vec2(float(ix), float(iy))](b2Body& b) { b.ApplyLinearImpulseToCenter(i, true); });
}

// Only the point is converted to metres. Away from the centre of mass the impulse also changes the
// spin.
void Body::applyLinearImpulse(double ix, double iy, double px, double py) {
    if (!finite(ix, iy) || !finite(px, py)) return;
    change([i = b2Vec2(float(ix), float(iy)), p = metres(px, py)](b2Body& b) {
        b.ApplyLinearImpulse(i, p, true);
    });
}

// Unlike an impulse, a force changes the velocity only when the world next steps.
void Body::applyForce(double fx, double fy) {
    if (!finite(fx, fy)) return;
    change([f = b2Vec2(float(fx), float(fy))](b2Body& b) { b.ApplyForceToCenter(f, true); });
}

void Body::applyForce(double fx, double fy, double px, double py) {
    if (!finite(fx, fy) || !finite(px, py)) return;
    change([f = b2Vec2(float(fx), float(fy)), p = metres(px, py)](b2Body& b) {
        b.ApplyForce(f, p, true);
    });
}

void Body::applyTorque(double t) {
    if (!std::isfinite(t)) return;
    change([t = float(t)](b2Body& b) { b.ApplyTorque(t, true); });
}

double Body::mass() const { return body_ ? body_->GetMass() : 0; }

void Body::setBullet(bool on) {
    if (!world_) return;
    bullet_ = on;
    change([on](b2Body& b) { b.SetBullet(on); });
}

void Body::setSensor(bool on) {
    if (!world_) return;
    sensor_ = on;
    // Inside the step the flag waits; meanwhile the body's contacts are switched off, so a
    // ball already passes through it in this step.
    if (world_->locked()) pendingSensor_ = on;
    change([on, w = weak_from_this()](b2Body& b) {
        for (b2Fixture* f = b.GetFixtureList(); f; f = f->GetNext()) f->SetSensor(on);
        // Cleared only once the fixtures carry the flag, so there is no gap in which contacts
        // would count as solid again.
        if (auto self = w.lock()) self->pendingSensor_ = false;
    });
}

void Body::setSleepingAllowed(bool on) {
    if (!world_) return;
    sleepingAllowed_ = on;
    change([on](b2Body& b) { b.SetSleepingAllowed(on); });
}

bool Body::isAwake() const { return body_ && body_->IsAwake(); }

void Body::setAwake(bool on) {
    change([on](b2Body& b) { b.SetAwake(on); });
}

void Body::setActive(bool on) {
    if (!world_) return;
    active_ = on;
    // Recorded contacts carry the number of their time, so raising it sets them apart from later
    // ones. Switching on leaves it alone.
    if (!on) ++generation_;
    change([on](b2Body& b) { b.SetEnabled(on); });
}

void Body::setFixedRotation(bool on) {
    if (!world_) return;
    fixedRotation_ = on;
    change([on](b2Body& b) { b.SetFixedRotation(on); });
}

void Body::setAngularDamping(double d) {
    if (!world_ || !std::isfinite(d)) return;
    // A negative damping would speed the body up, so -1 is stored and passed on as 0.
    angularDamping_ = std::max(0.0, d);
    change([d = float(angularDamping_)](b2Body& b) { b.SetAngularDamping(d); });
}

void Body::setLinearDamping(double d) {
    if (!world_ || !std::isfinite(d)) return;
    linearDamping_ = std::max(0.0, d);
    change([d = float(linearDamping_)](b2Body& b) { b.SetLinearDamping(d); });
}

void Body::remove() {
    if (!world_) return;
    PhysicsWorld* w = world_;
    // Box2D cannot destroy a body during its step, so the removal waits and valid() stays true
    // until then. Two calls in one step queue two removals, hence the second look at world_.
    if (w->locked()) {
        w->defer([self = weak_from_this()] {
            if (auto b = self.lock(); b && b->world_) b->world_->destroyBody(*b);
        });
        return;
    }
    w->destroyBody(*this);
}

}  // namespace iq::platform
