// STUB: placeholder so the tree builds; replaced by the real service.
#pragma once

#include "platform/Clock.hpp"

namespace iq::platform {

class Engine;

class Stage {
public:
    explicit Stage(Engine& e) : engine_(e) {}
    // Root group of the display tree is added by the display service.
    void releaseRemoved() {}
private:
    [[maybe_unused]] Engine& engine_;
};

}  // namespace iq::platform
