// STUB: placeholder so the tree builds; replaced by the real service.
#pragma once

#include "platform/Clock.hpp"

namespace iq::platform {

class Engine;

class SystemInfo {
public:
    explicit SystemInfo(Engine& e) : engine_(e) {}

private:
    [[maybe_unused]] Engine& engine_;
};

}  // namespace iq::platform
