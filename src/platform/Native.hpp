// STUB: placeholder so the tree builds; replaced by the real service.
#pragma once

#include "platform/Clock.hpp"

namespace iq::platform {

class Engine;

class Native {
public:
    explicit Native(Engine& e) : engine_(e) {}
    // Advances the in-game dialogs and panels.
    void update() {}
private:
    [[maybe_unused]] Engine& engine_;
};

}  // namespace iq::platform
