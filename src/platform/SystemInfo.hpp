// What the game may ask about the machine it runs on: platform name and version, device
// model, environment, a millisecond clock, and the idle timer and status bar switches.
// Tests replace the profile to play another device ("Android", "iPhone OS", "simulator").
#pragma once

#include <string>
#include <vector>

namespace iq::platform {

class Engine;
class Clock;

struct SystemProfile {
    std::string platformName = "Linux";
    std::string platformVersion;  // the kernel release when left empty
    std::string model = "desktop";
    std::string environment = "device";  // or "simulator"
};

class SystemInfo {
public:
    explicit SystemInfo(Engine& e);
    // For tests: a profile and the clock to read (none: the clock stays at 0).
    explicit SystemInfo(SystemProfile profile, const Clock* clock = nullptr);

    const std::string& platformName() const { return profile_.platformName; }
    const std::string& platformVersion() const { return profile_.platformVersion; }
    const std::string& model() const { return profile_.model; }
    const std::string& environment() const { return profile_.environment; }
    bool simulator() const { return profile_.environment == "simulator"; }

    const SystemProfile& profile() const { return profile_; }
    void setProfile(SystemProfile p);

    // Milliseconds since the start, on the engine's virtual clock.
    double nowMs() const;

    // Nothing here can sleep or has a status bar; the switches are remembered for tests.
    void setIdleTimer(bool enabled) { idleTimer_ = enabled; }
    bool idleTimer() const { return idleTimer_; }
    void setStatusBarHidden(bool hidden) { statusBarHidden_ = hidden; }
    bool statusBarHidden() const { return statusBarHidden_; }

private:
    SystemProfile profile_;
    const Clock* clock_ = nullptr;
    bool idleTimer_ = true;
    bool statusBarHidden_ = false;
};

}  // namespace iq::platform
