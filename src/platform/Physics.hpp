// The physics service: owns the default world and steps every running world once a frame
// (step 5 of the frame). A scene that needs other gravity makes a world of its own.
#pragma once

#include <memory>
#include <vector>

#include "platform/PhysicsWorld.hpp"

namespace iq::platform {

class Engine;

class Physics {
public:
    Physics();
    explicit Physics(Engine&) : Physics() {}

    // The world round play and the menus use unless they made their own.
    PhysicsWorld& world() { return *default_; }
    // A further world, stepped while it is running and someone holds it.
    PhysicsWorldPtr createWorld();

    // The object's body in any world (the default world first), or null.
    BodyPtr bodyOf(const DisplayObject* obj) const;

    // Steps every world once, in creation order.
    void stepAll();

private:
    PhysicsWorldPtr default_;
    std::vector<std::weak_ptr<PhysicsWorld>> worlds_;
};

}  // namespace iq::platform
