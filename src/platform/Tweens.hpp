// STUB: placeholder so the tree builds; replaced by the real service.
#pragma once

#include "platform/Clock.hpp"

namespace iq::platform {

class Engine;

class Tweens {
public:
    explicit Tweens(Engine& e) : engine_(e) {}
    // Advances every running tween to now.
    void advance(Ticks /*now*/) {}
private:
    [[maybe_unused]] Engine& engine_;
};

}  // namespace iq::platform
