// STUB: placeholder so the tree builds; replaced by the real service.
#pragma once

#include "platform/Clock.hpp"

namespace iq::platform {

class Engine;

class Input {
public:
    explicit Input(Engine& e) : engine_(e) {}
    // Dispatches the input queued for this frame (touches, keys, lifecycle).
    void dispatchFrame() {}
private:
    [[maybe_unused]] Engine& engine_;
};

}  // namespace iq::platform
