// A rigid body attached to a display object: its definition (type, fixtures, flags), the
// collision events it reports and the handle game code changes it through.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/DisplayObject.hpp"
#include "platform/Geometry.hpp"

class b2Body;

namespace iq::platform {

class PhysicsWorld;
class Body;
using BodyPtr = std::shared_ptr<Body>;

// Content points per metre of the physics world.
inline constexpr double POINTS_PER_METRE = 30.0;

enum class BodyType { Static, Kinematic, Dynamic };

// One fixture. Shapes are in the object's own coordinates (content points, before scale).
// Density is in kg per square metre, so forces and impulses are in newtons and newton
// seconds of a world where 30 content points make one metre.
struct FixtureDef {
    enum class Shape { Bounds, Circle, Polygon };
    Shape shape = Shape::Bounds;
    double radius = 0;              // circle
    Point center{};                 // circle centre
    std::vector<Point> vertices{};  // polygon: 3 to 8 corners of a convex shape
    double density = 1;
    double friction = 0;
    double bounce = 0;  // restitution
    bool isSensor = false;
    std::uint16_t categoryBits = 1;
    std::uint16_t maskBits = 0xFFFF;
    std::int16_t groupIndex = 0;

    static FixtureDef circle(double r, Point c = {});
    static FixtureDef polygon(std::vector<Point> corners);
    // The rectangle from (left, top) to (right, bottom).
    static FixtureDef rect(double left, double top, double right, double bottom);
    static FixtureDef bounds();
};

struct BodyDef {
    BodyType type = BodyType::Dynamic;
    // No fixture given: one fixture over the object's own bounds.
    std::vector<FixtureDef> fixtures{};
    bool isBullet = false;
    bool isSleepingAllowed = true;
    bool isFixedRotation = false;
    bool isActive = true;
    double linearDamping = 0;
    double angularDamping = 0;
    double gravityScale = 1;
};

enum class ContactPhase { Began, Ended };
inline std::string_view phaseName(ContactPhase p) {
    return p == ContactPhase::Began ? "began" : "ended";
}

// What a body's collision listener hears, after the step. Fixture numbers count from 1 in
// the order the fixtures were given; the position is in content coordinates.
struct Collision {
    ContactPhase phase = ContactPhase::Began;
    DisplayPtr self, other;
    BodyPtr selfBody, otherBody;
    int selfFixture = 0, otherFixture = 0;
    double x = 0, y = 0;
};

// What a body's pre-collision listener gets, inside the step. It may only read, disable the
// contact, or ask for a body to become a sensor (which takes effect after the step; until
// then its contacts stay disabled). Any other change is queued for after the step.
class PreCollision {
public:
    DisplayPtr self, other;
    BodyPtr selfBody, otherBody;
    int selfFixture = 0, otherFixture = 0;
    double x = 0, y = 0;

    void setEnabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }

private:
    bool enabled_ = true;
};

using CollisionListener = std::function<void(const Collision&)>;
using PreCollisionListener = std::function<void(PreCollision&)>;

// The handle of a body. It stays safe to call after the body, its object or its world is
// gone (then it does nothing and reads defaults). Changes asked while the world is locked
// are applied after the step, in the order asked.
class Body : public std::enable_shared_from_this<Body> {
public:
    Body(PhysicsWorld& w, const DisplayPtr& obj, BodyDef def);
    ~Body();
    Body(const Body&) = delete;
    Body& operator=(const Body&) = delete;

    // True until the body is removed (by remove(), its object's removal or the world's end).
    bool valid() const { return world_ != nullptr; }
    DisplayPtr object() const { return object_.lock(); }
    PhysicsWorld* world() const { return world_; }
    int fixtureCount() const { return static_cast<int>(def_.fixtures.size()); }

    BodyType type() const { return type_; }
    void setType(BodyType t);

    // Content coordinates of the object's own origin, and the angle in degrees.
    Point position() const;
    double angle() const;

    // Content points per second.
    Point linearVelocity() const;
    void setLinearVelocity(double vx, double vy);
    // Degrees per second, clockwise on screen.
    double angularVelocity() const;
    void setAngularVelocity(double degPerSecond);

    // Newton seconds / newtons at the centre of mass, or at a content point.
    void applyLinearImpulse(double ix, double iy);
    void applyLinearImpulse(double ix, double iy, double px, double py);
    void applyForce(double fx, double fy);
    void applyForce(double fx, double fy, double px, double py);
    void applyTorque(double t);
    double mass() const;  // kg

    bool isBullet() const { return bullet_; }
    void setBullet(bool on);
    bool isSensor() const { return sensor_; }
    void setSensor(bool on);  // every fixture of the body
    bool isSleepingAllowed() const { return sleepingAllowed_; }
    void setSleepingAllowed(bool on);
    bool isAwake() const;
    void setAwake(bool on);
    bool isActive() const { return active_; }
    void setActive(bool on);
    bool isFixedRotation() const { return fixedRotation_; }
    void setFixedRotation(bool on);
    double angularDamping() const { return angularDamping_; }
    void setAngularDamping(double d);
    double linearDamping() const { return linearDamping_; }
    void setLinearDamping(double d);

    // A new listener (or none) never hears contacts recorded before it was set.
    void setCollisionListener(CollisionListener l) {
        collision_ = std::move(l);
        ++generation_;
    }
    void setPreCollisionListener(PreCollisionListener l) { preCollision_ = std::move(l); }
    bool hasCollisionListener() const { return static_cast<bool>(collision_); }

    // Takes the body out of its world; the object stays. Idempotent.
    void remove();

private:
    friend class PhysicsWorld;
    friend class WorldCallbacks;

    // Runs a change now, or after the step when the world is locked or the Box2D body does
    // not exist yet.
    void change(std::function<void(b2Body&)> f);

    PhysicsWorld* world_;
    b2Body* body_ = nullptr;
    WeakDisplay object_;
    const DisplayObject* key_;  // identity of the object in the world's index
    BodyDef def_;
    BodyType type_;
    bool bullet_, sensor_ = false, sleepingAllowed_, active_, fixedRotation_;
    double angularDamping_, linearDamping_;
    bool pendingSensor_ = false;  // asked to become a sensor inside the step
    // Changes when the listener changes or the body is switched off, so that contacts of a
    // pooled object's earlier life are never delivered to its next one.
    std::uint64_t generation_ = 0;
    CollisionListener collision_;
    PreCollisionListener preCollision_;
    // The content pose last written to or read from the object, so that a move of the
    // object by game code is noticed and the body teleported.
    double syncX_ = 0, syncY_ = 0, syncAngle_ = 0;
};

}  // namespace iq::platform
