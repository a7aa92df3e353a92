// STUB: placeholder so the tree builds; replaced by the real service.
#pragma once

#include "platform/Clock.hpp"

namespace iq::platform {

class Engine;

class Physics {
public:
    explicit Physics(Engine& e) : engine_(e) {}
    // Steps every running world once (kinematic sync, step, queued changes, dynamic sync,
    // queued collision events).
    void stepAll() {}
private:
    [[maybe_unused]] Engine& engine_;
};

}  // namespace iq::platform
