/*
 * Each setter writes def_ first, so a joint that Box2D has not created yet is built with the new
 * values, then changes the live revolute joint at once, or through the world's queue while it
 * steps. A null world_ marks a finished handle.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include <box2d/box2d.h>

#include "platform/PhysicsWorld.hpp"

namespace iq::platform {

namespace {
constexpr double DEG = std::numbers::pi / 180.0;
}  // namespace

void PivotJoint::setLimitEnabled(bool on) {
    def_.enableLimit = on;
    if (!world_) return;
    if (world_->locked() || !joint_) {
        world_->defer([this, on] {
            if (joint_) static_cast<b2RevoluteJoint*>(joint_)->EnableLimit(on);
        });
        return;
    }
    static_cast<b2RevoluteJoint*>(joint_)->EnableLimit(on);
}

void PivotJoint::setLimits(double lowerDegrees, double upperDegrees) {
    if (!std::isfinite(lowerDegrees) || !std::isfinite(upperDegrees)) return;
    def_.lowerAngle = std::min(lowerDegrees, upperDegrees);
    def_.upperAngle = std::max(lowerDegrees, upperDegrees);
    if (!world_) return;
    // Reads def_ when it runs, so of several calls queued in one step the last pair wins.
    auto apply = [this] {
        if (joint_)
            static_cast<b2RevoluteJoint*>(joint_)->SetLimits(float(def_.lowerAngle * DEG),
                                                             float(def_.upperAngle * DEG));
    };
    if (world_->locked() || !joint_)
        world_->defer(apply);
    else
        apply();
}

double PivotJoint::jointAngle() const {
    return joint_ ? static_cast<b2RevoluteJoint*>(joint_)->GetJointAngle() / DEG : 0;
}

void PivotJoint::remove() {
    if (!world_) return;
    if (world_->locked()) {
        // world_ is tested again because an earlier queued removal may already have cleared it.
        world_->defer([this] {
            if (world_) world_->destroyJoint(*this);
        });
        return;
    }
    world_->destroyJoint(*this);
}

}  // namespace iq::platform
