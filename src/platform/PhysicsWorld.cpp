/*
 * Keeps Box2D bodies and display objects in step. bodies_ and joints_ share ownership of the
 * handles, while index_ finds a body by its object's address; a handle whose world_ is cleared is
 * finished, even if the game still holds it. Box2D refuses structural changes during a step, so
 * while locked_ is set they wait in queued_ as closures. Contacts wait in records_ until listeners
 * can run outside the step. The sync fields of a body hold the last pose both sides agreed on,
 * which tells a move made by the game from one made by the simulation.
 */
#include "platform/PhysicsWorld.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>

#include <SDL_log.h>
#include <box2d/box2d.h>

#include "platform/Group.hpp"
#include "platform/PhysicsCallbacks.hpp"
#include "platform/PhysicsShapes.hpp"

namespace iq::platform {

namespace {

constexpr double DEG = std::numbers::pi / 180.0;
constexpr double POSE_EPSILON = 1e-6;   // content points
constexpr double ANGLE_EPSILON = 1e-9;  // radians
constexpr int DISPATCH_ROUNDS = 4;      // listeners that cause new contacts, bounded

void warn(const char* what, const char* detail = "") { physicsWarn(what, detail); }

b2Vec2 metres(double x, double y) {
    return {float(x / POINTS_PER_METRE), float(y / POINTS_PER_METRE)};
}

// Brings an angle into -pi to pi, so that a turn from 179 to -179 degrees counts as 2 degrees, not
// 358.
double wrapAngle(double a) { return std::remainder(a, 2 * std::numbers::pi); }

// A pose the world can take: finite, and far enough inside a float's range that the body's
// position in metres stays finite too (1e308 is a finite double but an infinite float).
constexpr double FARTHEST = 1e7;  // content points, far past any screen
bool usablePose(double x, double y, double angle) {
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(angle) &&
           std::abs(x) <= FARTHEST && std::abs(y) <= FARTHEST;
}

}  // namespace

PhysicsWorld::PhysicsWorld()
    : world_(std::make_unique<b2World>(b2Vec2(0.0f, 9.8f))),
      callbacks_(std::make_unique<WorldCallbacks>(*this)) {
    world_->SetContactListener(callbacks_.get());
    world_->SetDestructionListener(callbacks_.get());
}

PhysicsWorld::~PhysicsWorld() {
    // Handles that outlive the world turn inert; Box2D frees its own bodies and joints.
    for (auto& b : bodies_) {
        b->world_ = nullptr;
        b->body_ = nullptr;
    }
    for (auto& j : joints_) {
        j->world_ = nullptr;
        j->joint_ = nullptr;
    }
    queued_.clear();
    records_.clear();
    // Box2D holds plain pointers to the callbacks, and as the later member callbacks_ would be
    // destroyed first; resetting here frees the world while they still exist.
    world_.reset();
}

void PhysicsWorld::setGravity(double gx, double gy) {
    if (!std::isfinite(gx) || !std::isfinite(gy)) return;
    gravity_ = {gx, gy};
    world_->SetGravity(b2Vec2(float(gx), float(gy)));
}

// NaN also fails the comparison and gives 1/30.
double PhysicsWorld::timeStep() const { return timeStep_ > 0 ? timeStep_ : 1.0 / 30.0; }

void PhysicsWorld::setIterations(int velocity, int position) {
    velocityIterations_ = std::max(1, velocity);
    positionIterations_ = std::max(1, position);
}

BodyPtr PhysicsWorld::addBody(const DisplayPtr& obj, BodyDef def) {
    if (!obj) return nullptr;
    removeBody(obj.get());
    auto body = std::make_shared<Body>(*this, obj, std::move(def));
    bodies_.push_back(body);
    index_[obj.get()] = body.get();
    if (locked_) {
        // The weak pointer and the world_ test drop the creation if the handle was let go or
        // detached before the queue ran. Until then body_ is null.
        defer([this, w = std::weak_ptr<Body>(body)] {
            if (auto b = w.lock(); b && b->world_) createB2Body(*b);
        });
    } else {
        createB2Body(*body);
    }
    return body;
}

BodyPtr PhysicsWorld::bodyOf(const DisplayObject* obj) const {
    auto it = index_.find(obj);
    if (it == index_.end() || !it->second->valid()) return nullptr;
    // An address can be reused by a new object once the old one is freed.
    if (it->second->object_.lock().get() != obj) return nullptr;
    return it->second->shared_from_this();
}

void PhysicsWorld::removeBody(const DisplayObject* obj) {
    auto it = index_.find(obj);
    if (it != index_.end()) it->second->remove();
}

void PhysicsWorld::createB2Body(Body& b) {
    DisplayPtr obj = b.object_.lock();
    // The object can be gone by the time a queued creation runs; the handle is then detached
    // without ever having a Box2D body.
    if (!obj) {
        destroyBody(b);
        return;
    }
    Affine t = obj->contentTransform();
    b2BodyDef bd;
    switch (b.type_) {
        case BodyType::Static:
            bd.type = b2_staticBody;
            break;
        case BodyType::Kinematic:
            bd.type = b2_kinematicBody;
            break;
        case BodyType::Dynamic:
            bd.type = b2_dynamicBody;
            break;
    }
    double angle = std::atan2(t.b, t.a);
    if (!usablePose(t.tx, t.ty, angle)) {
        warn("object has no usable position; body made at the origin");
        t = Affine{};
        angle = 0;
    }
    bd.position = metres(t.tx, t.ty);
    bd.angle = float(angle);
    bd.bullet = b.bullet_;
    bd.allowSleep = b.sleepingAllowed_;
    bd.fixedRotation = b.fixedRotation_;
    bd.enabled = b.active_;
    // With 0.0 as the first argument, std::max turns NaN into 0 as well as negative values.
    bd.linearDamping = float(std::max(0.0, b.linearDamping_));
    bd.angularDamping = float(std::max(0.0, b.angularDamping_));
    bd.gravityScale = std::isfinite(b.def_.gravityScale) ? float(b.def_.gravityScale) : 1.0f;
    bd.userData.pointer = reinterpret_cast<uintptr_t>(&b);
    b.body_ = world_->CreateBody(&bd);
    // Records the pose just given to the body, so the next syncFromObjects does not take it for a
    // move.
    b.syncX_ = t.tx;
    b.syncY_ = t.ty;
    b.syncAngle_ = wrapAngle(angle);

    int index = 0;
    for (const FixtureDef& fd : b.def_.fixtures) {
        // Counted before a fixture can be refused, so numbers follow the definition: if the second
        // of three is left out, the others stay 1 and 3.
        ++index;
        b2PolygonShape poly;
        b2CircleShape circle;
        b2Shape* shape = nullptr;
        std::string why;
        if (fd.shape == FixtureDef::Shape::Circle) {
            if (makeCircle(fd.radius, fd.center, circle, why)) shape = &circle;
        } else {
            std::vector<Point> corners = fd.vertices;
            if (fd.shape == FixtureDef::Shape::Bounds) {
                Rect r = obj->localBounds();
                corners = {
                    {r.x, r.y}, {r.right(), r.y}, {r.right(), r.bottom()}, {r.x, r.bottom()}};
            }
            if (makePolygon(corners, poly, why)) shape = &poly;
        }
        if (!shape) {
            warn("fixture left out: ", why.c_str());
            continue;
        }
        b2FixtureDef fx;
        fx.shape = shape;
        fx.density = std::isfinite(fd.density) ? float(std::max(0.0, fd.density)) : 0.0f;
        fx.friction = std::isfinite(fd.friction) ? float(std::max(0.0, fd.friction)) : 0.0f;
        fx.restitution = std::isfinite(fd.bounce) ? float(std::max(0.0, fd.bounce)) : 0.0f;
        fx.isSensor = fd.isSensor;
        fx.filter.categoryBits = fd.categoryBits;
        fx.filter.maskBits = fd.maskBits;
        fx.filter.groupIndex = fd.groupIndex;
        fx.userData.pointer = static_cast<uintptr_t>(index);
        // Box2D clones the shape, so the locals above may go out of scope.
        b.body_->CreateFixture(&fx);
    }
}

void PhysicsWorld::destroyBody(Body& b) {
    // Makes a second call for the same body do nothing.
    if (!b.world_) return;
    if (b.body_) {
        b2Body* dying = b.body_;
        // Contacts ended by the removal are still recorded and reach the other body.
        world_->DestroyBody(dying);
    }
    // Cleared only after DestroyBody, because EndContact runs inside it while the handle is still
    // attached.
    b.body_ = nullptr;
    b.world_ = nullptr;
    auto it = index_.find(b.key_);
    // The object may already have a newer body under the same key; that entry must stay.
    if (it != index_.end() && it->second == &b) index_.erase(it);
    // The handle leaves bodies_ at the end of the frame, never while one of its own
    // methods may still be running.
}

void PhysicsWorld::destroyJoint(PivotJoint& j) {
    // Box2D ignores this call during a step, so callers defer it while the world is locked.
    if (j.joint_) world_->DestroyJoint(j.joint_);
    j.joint_ = nullptr;
    j.world_ = nullptr;
}

PivotJointPtr PhysicsWorld::addPivotJoint(const BodyPtr& a, const BodyPtr& b, PivotJointDef def) {
    // Both bodies must belong to this world, and Box2D asserts that a joint's two bodies differ.
    if (!a || !b || a == b || a->world_ != this || b->world_ != this) return nullptr;
    auto j = std::make_shared<PivotJoint>();
    j->world_ = this;
    if (!std::isfinite(def.lowerAngle) || !std::isfinite(def.upperAngle))
        def.lowerAngle = def.upperAngle = 0;
    if (def.lowerAngle > def.upperAngle) std::swap(def.lowerAngle, def.upperAngle);
    j->def_ = def;
    joints_.push_back(j);
    // A body without body_ has its creation queued earlier, and the queue runs in order, so it
    // exists by the time the joint is made. Limits set meanwhile go into def_, which createJoint
    // reads.
    if (locked_ || !a->body_ || !b->body_) {
        defer([this, w = std::weak_ptr<PivotJoint>(j), a, b] {
            if (auto jj = w.lock()) createJoint(jj, a, b);
        });
    } else {
        createJoint(j, a, b);
    }
    return j;
}

void PhysicsWorld::createJoint(const PivotJointPtr& j, const BodyPtr& a, const BodyPtr& b) {
    // Either body may have been destroyed while this waited; clearing world_ makes the handle
    // invalid, and stepFrame then drops it.
    if (!j->world_ || !a->body_ || !b->body_) {
        j->world_ = nullptr;
        return;
    }
    const PivotJointDef& d = j->def_;
    b2RevoluteJointDef jd;
    b2Vec2 anchor = std::isfinite(d.anchorX) && std::isfinite(d.anchorY)
                        ? metres(d.anchorX, d.anchorY)
                        : a->body_->GetPosition();
    // Takes the bodies' present relative angle as zero, so the limits and jointAngle count from
    // the pose at creation.
    jd.Initialize(a->body_, b->body_, anchor);
    jd.enableLimit = d.enableLimit;
    jd.lowerAngle = float(d.lowerAngle * DEG);
    jd.upperAngle = float(d.upperAngle * DEG);
    jd.enableMotor = d.enableMotor;
    jd.motorSpeed = std::isfinite(d.motorSpeed) ? float(d.motorSpeed * DEG) : 0.0f;
    jd.maxMotorTorque =
        std::isfinite(d.maxMotorTorque) ? float(std::max(0.0, d.maxMotorTorque)) : 0.0f;
    jd.collideConnected = d.collideConnected;
    jd.userData.pointer = reinterpret_cast<uintptr_t>(j.get());
    j->joint_ = world_->CreateJoint(&jd);
}

void PhysicsWorld::applyQueued() {
    for (int round = 0; round < DISPATCH_ROUNDS && !queued_.empty(); ++round) {
        // Moved out first, because a running change may queue another, which would upset iteration
        // over queued_. Such additions run in the next round; what is left after the last round
        // waits for the next call.
        auto work = std::move(queued_);
        queued_.clear();
        for (auto& f : work) {
            try {
                f();
            } catch (const std::exception& e) {
                warn("queued change failed: ", e.what());
            }
        }
    }
}

void PhysicsWorld::sweepRemoved() {
    for (size_t i = 0; i < bodies_.size(); ++i) {
        // The copy keeps the handle alive through destroyBody, which leaves bodies_ itself
        // unchanged, so the index stays right.
        BodyPtr b = bodies_[i];
        if (!b->valid()) continue;
        DisplayPtr obj = b->object_.lock();
        if (!obj || obj->removed()) destroyBody(*b);
    }
}

void PhysicsWorld::syncFromObjects() {
    for (auto& b : bodies_) {
        if (!b->body_) continue;
        DisplayPtr obj = b->object_.lock();
        if (!obj) continue;
        Affine t = obj->contentTransform();
        double angle = std::atan2(t.b, t.a);
        if (!usablePose(t.tx, t.ty, angle)) continue;
        // Compared with the last agreed pose in doubles, not with the body's floats, so rounding
        // alone never looks like a move and a resting body is not disturbed.
        bool moved = std::abs(t.tx - b->syncX_) > POSE_EPSILON ||
                     std::abs(t.ty - b->syncY_) > POSE_EPSILON ||
                     std::abs(wrapAngle(angle - b->syncAngle_)) > ANGLE_EPSILON;
        if (!moved) continue;
        b->body_->SetTransform(metres(t.tx, t.ty), float(angle));
        // SetTransform does not wake a body, so a sleeping one would hang at its new place.
        if (b->type_ != BodyType::Static) b->body_->SetAwake(true);
        b->syncX_ = t.tx;
        b->syncY_ = t.ty;
        b->syncAngle_ = wrapAngle(angle);
    }
}

void PhysicsWorld::syncToObjects() {
    for (auto& b : bodies_) {
        b2Body* bb = b->body_;
        if (!bb || bb->GetType() == b2_staticBody || !bb->IsEnabled()) continue;
        // A kinematic body at rest leaves its object alone, so the game can go on placing it.
        if (bb->GetType() == b2_kinematicBody && bb->GetLinearVelocity().LengthSquared() == 0 &&
            bb->GetAngularVelocity() == 0)
            continue;
        if (bb->GetType() == b2_dynamicBody && !bb->IsAwake()) continue;
        DisplayPtr obj = b->object_.lock();
        if (!obj) continue;
        b2Vec2 p = bb->GetPosition();
        double px = p.x * POINTS_PER_METRE, py = p.y * POINTS_PER_METRE;
        double angle = bb->GetAngle();
        Affine parent = obj->parent() ? obj->parent()->contentTransform() : Affine{};
        // A parent scaled to zero has no inverse, so the object keeps its pose for this frame.
        if (parent.determinant() == 0) continue;
        Point o = parent.inverse().apply(px, py);
        // The object's rotation is relative to its parent: a body at 90 degrees under a parent at
        // 30 gives 60.
        double rotation = angle / DEG - std::atan2(parent.b, parent.a) / DEG;
        // The body sits at the object's local origin, but x and y place its reference point. This
        // is the offset between them: with xReference 10, xScale 2 and no rotation, x becomes o.x
        // + 20.
        Point ref = (Affine::rotateDegrees(rotation) * Affine::scale(obj->xScale, obj->yScale))
                        .apply(obj->xReference, obj->yReference);
        if (!std::isfinite(o.x + ref.x) || !std::isfinite(o.y + ref.y)) continue;
        obj->x = o.x + ref.x;
        obj->y = o.y + ref.y;
        obj->rotation = rotation;
        // Stores the body's pose in content points; the next syncFromObjects derives the same pose
        // from the object unless something moved it.
        b->syncX_ = px;
        b->syncY_ = py;
        b->syncAngle_ = wrapAngle(angle);
    }
}

void PhysicsWorld::dispatch() {
    for (int round = 0; round < DISPATCH_ROUNDS && !records_.empty(); ++round) {
        // Listeners may cause new contacts, which collect in records_ for the next round instead
        // of growing the batch being read.
        auto batch = std::move(records_);
        records_.clear();
        for (const Record& r : batch) {
            for (int side = 0; side < 2; ++side) {
                const BodyPtr& self = side == 0 ? r.a : r.b;
                const BodyPtr& other = side == 0 ? r.b : r.a;
                std::uint64_t gen = side == 0 ? r.genA : r.genB;
                // An earlier listener may have detached this body or changed its generation_ since
                // the contact. Only self is tested: other may already be destroyed, so that the
                // end of a contact still reaches the survivor.
                if (!self->valid() || !self->collision_ || self->generation_ != gen) continue;
                Collision c;
                c.phase = r.phase;
                c.self = self->object();
                c.other = other->object();
                // A removed object is finished for the game, even before its body goes.
                if (!c.self || !c.other || c.self->removed()) continue;
                c.selfBody = self;
                c.otherBody = other;
                c.selfFixture = side == 0 ? r.fixA : r.fixB;
                c.otherFixture = side == 0 ? r.fixB : r.fixA;
                c.x = r.x;
                c.y = r.y;
                // A copy, since the listener may replace or clear collision_ while it runs.
                auto fn = self->collision_;
                try {
                    fn(c);
                } catch (const std::exception& e) {
                    warn("collision listener failed: ", e.what());
                }
            }
        }
        // Changes queued by this round's listeners run before the next round, so contacts they end
        // are still delivered in this frame while rounds remain.
        applyQueued();
    }
}

void PhysicsWorld::stepFrame() {
    sweepRemoved();
    applyQueued();
    if (running_) {
        syncFromObjects();
        locked_ = true;
        world_->Step(float(timeStep()), velocityIterations_, positionIterations_);
        locked_ = false;
        // Comes after unlocking, as Box2D would refuse the changes otherwise, and before
        // syncToObjects, so objects receive poses that include them.
        applyQueued();
        syncToObjects();
    }
    // Runs while paused too, because destroying a body outside a step can also end contacts.
    dispatch();
    // Handles are dropped last, when no loop over bodies_ or listener call from this frame is
    // still running.
    std::erase_if(bodies_, [](const BodyPtr& b) { return !b->valid(); });
    std::erase_if(joints_, [](const PivotJointPtr& j) { return !j->valid(); });
}

}  // namespace iq::platform
