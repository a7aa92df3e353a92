// STUB: placeholder so the tree builds; replaced by the real service.
#pragma once

#include "platform/Clock.hpp"

namespace iq::platform {

class Engine;

class Http {
public:
    explicit Http(Engine& e) : engine_(e) {}
    // Polls the transfers in flight and delivers completions.
    void poll() {}
private:
    [[maybe_unused]] Engine& engine_;
};

}  // namespace iq::platform
