/*
 * Holds the machine's profile and reads time from a borrowed clock; both constructors pass through
 * setProfile, which fills in an empty platform version.
 */
#include "platform/SystemInfo.hpp"

#include <sys/utsname.h>

#include "platform/Clock.hpp"
#include "platform/Engine.hpp"

namespace iq::platform {

namespace {

std::string kernelRelease() {
    utsname u{};
    if (::uname(&u) != 0) return "unknown";
    return u.release;
}

}  // namespace

// Only the clock's address is kept, so the clock must outlive this object.
SystemInfo::SystemInfo(Engine& e) : SystemInfo(SystemProfile{}, &e.clock()) {}

SystemInfo::SystemInfo(SystemProfile profile, const Clock* clock) : clock_(clock) {
    setProfile(std::move(profile));
}

void SystemInfo::setProfile(SystemProfile p) {
    if (p.platformVersion.empty()) p.platformVersion = kernelRelease();
    profile_ = std::move(p);
}

double SystemInfo::nowMs() const {
    return clock_ ? clock_->nowMs() : 0.0;
}

}  // namespace iq::platform
