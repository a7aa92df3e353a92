#include "platform/Physics.hpp"

namespace iq::platform {

Physics::Physics() : default_(std::make_shared<PhysicsWorld>()) { worlds_.push_back(default_); }

PhysicsWorldPtr Physics::createWorld() {
    auto w = std::make_shared<PhysicsWorld>();
    worlds_.push_back(w);
    return w;
}

BodyPtr Physics::bodyOf(const DisplayObject* obj) const {
    for (const auto& weak : worlds_)
        if (auto w = weak.lock())
            if (auto b = w->bodyOf(obj)) return b;
    return nullptr;
}

void Physics::stepAll() {
    std::erase_if(worlds_, [](const std::weak_ptr<PhysicsWorld>& w) { return w.expired(); });
    // A listener may make a new world or drop the last hold on one while we step.
    auto snapshot = worlds_;
    for (const auto& weak : snapshot)
        if (auto w = weak.lock()) w->stepFrame();
}

}  // namespace iq::platform
