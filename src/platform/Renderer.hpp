// STUB: placeholder so the tree builds; replaced by the real service.
#pragma once

#include "platform/Clock.hpp"

namespace iq::platform {

class Engine;

class Renderer {
public:
    explicit Renderer(Engine& e) : engine_(e) {}
    // Draws the stage (window: every frame; headless: when a capture is due).
    void present() {}
private:
    [[maybe_unused]] Engine& engine_;
};

}  // namespace iq::platform
