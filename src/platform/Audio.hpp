// STUB: placeholder so the tree builds; replaced by the real service.
#pragma once

#include "platform/Clock.hpp"

namespace iq::platform {

class Engine;

class Audio {
public:
    explicit Audio(Engine& e) : engine_(e) {}
    // Delivers finished-channel callbacks and fades.
    void update(Ticks /*now*/) {}
private:
    [[maybe_unused]] Engine& engine_;
};

}  // namespace iq::platform
