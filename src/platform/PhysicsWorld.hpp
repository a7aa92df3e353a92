// One Box2D world with its bodies and pivot joints. A frame runs: removed objects lose their
// bodies, kinematic (and moved) bodies take their objects' poses, the world steps once,
// changes queued during the step are applied, moving bodies' objects take the bodies'
// poses, and the collision events recorded in the step are dispatched.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/PhysicsBody.hpp"

class b2World;
class b2Joint;

namespace iq::platform {

class WorldCallbacks;

struct PivotJointDef {
    double anchorX = 0, anchorY = 0;  // content coordinates
    bool enableLimit = false;
    double lowerAngle = 0, upperAngle = 0;  // degrees
    bool enableMotor = false;
    double motorSpeed = 0;      // degrees per second
    double maxMotorTorque = 0;  // newton metres
    bool collideConnected = false;
};

class PivotJoint {
public:
    bool valid() const { return world_ != nullptr; }
    void setLimitEnabled(bool on);
    void setLimits(double lowerDegrees, double upperDegrees);
    double jointAngle() const;  // degrees
    void remove();

private:
    friend class PhysicsWorld;
    friend class WorldCallbacks;
    PhysicsWorld* world_ = nullptr;
    b2Joint* joint_ = nullptr;
    PivotJointDef def_;
};
using PivotJointPtr = std::shared_ptr<PivotJoint>;

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // A world steps only while started.
    void start() { running_ = true; }
    void pause() { running_ = false; }
    bool isRunning() const { return running_; }

    // Metres per second squared, y down (9.8 is the earth's pull).
    void setGravity(double gx, double gy);
    Point gravity() const { return gravity_; }

    // Seconds the world advances per frame; 0 or less: one frame (1/30 s).
    void setTimeStep(double seconds) { timeStep_ = seconds; }
    double timeStep() const;
    void setIterations(int velocity, int position);

    // Adds a body to an object (replacing one it had in this world). Null for a null object.
    BodyPtr addBody(const DisplayPtr& obj, BodyDef def = {});
    // The object's body in this world, or null.
    BodyPtr bodyOf(const DisplayObject* obj) const;
    void removeBody(const DisplayObject* obj);
    int bodyCount() const { return static_cast<int>(bodies_.size()); }

    PivotJointPtr addPivotJoint(const BodyPtr& a, const BodyPtr& b, PivotJointDef def);

    // True while Box2D steps (changes are queued then).
    bool locked() const { return locked_; }

    // One frame, as described at the top.
    void stepFrame();

private:
    friend class Body;
    friend class PivotJoint;
    friend class WorldCallbacks;

    struct Record {
        ContactPhase phase;
        BodyPtr a, b;
        int fixA, fixB;
        double x, y;
        std::uint64_t genA, genB;
    };

    void defer(std::function<void()> f) { queued_.push_back(std::move(f)); }
    void applyQueued();
    void createB2Body(Body& b);
    void destroyBody(Body& b);
    void createJoint(const PivotJointPtr& j, const BodyPtr& a, const BodyPtr& b);
    void destroyJoint(PivotJoint& j);
    void sweepRemoved();
    void syncFromObjects();
    void syncToObjects();
    void dispatch();

    std::unique_ptr<b2World> world_;
    std::unique_ptr<WorldCallbacks> callbacks_;
    std::vector<BodyPtr> bodies_;  // creation order, so that every pass is deterministic
    std::unordered_map<const DisplayObject*, Body*> index_;
    std::vector<PivotJointPtr> joints_;
    std::vector<std::function<void()>> queued_;
    std::vector<Record> records_;
    Point gravity_{0, 9.8};
    double timeStep_ = 0;
    int velocityIterations_ = 8, positionIterations_ = 3;
    bool running_ = false;
    bool locked_ = false;
};

using PhysicsWorldPtr = std::shared_ptr<PhysicsWorld>;

}  // namespace iq::platform
