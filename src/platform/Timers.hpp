// STUB: placeholder so the tree builds; replaced by the real service.
#pragma once

#include "platform/Clock.hpp"

namespace iq::platform {

class Engine;

class Timers {
public:
    explicit Timers(Engine& e) : engine_(e) {}
    // Fires the timers due at or before now, by due time, then by creation order.
    void fireDue(Ticks /*now*/) {}
private:
    [[maybe_unused]] Engine& engine_;
};

}  // namespace iq::platform
