// Box2D's contact and destruction callbacks of a world. They only record (or, for the
// pre-solve, ask the bodies' pre-collision listeners whether to keep the contact); nothing
// thrown inside may leave them.
#pragma once

#include <box2d/box2d.h>

#include "platform/PhysicsBody.hpp"

namespace iq::platform {

class PhysicsWorld;

void physicsWarn(const char* what, const char* detail = "");

class WorldCallbacks : public b2ContactListener, public b2DestructionListener {
public:
    explicit WorldCallbacks(PhysicsWorld& w) : w_(w) {}

    void BeginContact(b2Contact* c) override;
    void EndContact(b2Contact* c) override;
    void PreSolve(b2Contact* c, const b2Manifold*) override;
    void SayGoodbye(b2Joint* j) override;
    void SayGoodbye(b2Fixture*) override {}

private:
    struct At {
        double x, y;
    };
    bool ask(Body& self, Body& other, int selfFix, int otherFix, At at);
    void record(b2Contact* c, ContactPhase phase);

    PhysicsWorld& w_;
};

}  // namespace iq::platform
