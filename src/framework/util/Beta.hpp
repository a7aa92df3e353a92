// Developer tools, loaded only by development builds (--dev): a frame-rate overlay, an
// on-screen print window, a debug menu opened by holding a finger on the screen for a
// second, and thin wrappers over the game network and analytics that check their input.
// Every problem is printed and the tool goes on; nothing here throws.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/u.hpp"
#include "platform/Group.hpp"
#include "platform/Input.hpp"
#include "platform/Timers.hpp"
#include "platform/Value.hpp"

namespace iq {

class TextObject;

// A value a developer may tune (nothing opens a panel for them yet).
struct Tunable {
    std::string key;
    std::string title;
    double min = 0, max = 0, value = 0;
};

class Beta : public Module {
public:
    static constexpr const char* KEY = "Beta";
    static constexpr const char* DEBUG_TIME_KEY = "debugTime";
    static constexpr double DEBUG_TIME_MS = 1000;
    static constexpr int FPS_SAMPLES = 30;
    static constexpr double NO_MINIMUM = 10000;

    Beta(App& app, std::string key);
    ~Beta() override;
    // The App's tools; loading them installs the global `Beta` in the registry.
    static Beta& of(App& app);

    // Loads a library by name and runs its tool: "openfeint"/"gameNetwork" (game-network
    // set-up with {productKey, productSecret, displayName, appId}), "analytics" (start with
    // {appId}), "debug" (the hold gesture). Always-present libraries and framework modules
    // load as they are. Nil, with a message, for an unknown name.
    Value enable(const std::string& name, const Value& params = {});

    // achievement: a 6-digit number or a name of the game network's tables.
    bool achieve(const Value& achievement);
    // leaderboard: likewise; false (with a message) when it is invalid or unknown.
    bool highScore(const Value& leaderboard, double score, const std::string& displayText);
    // False (with a message) until analytics was enabled.
    bool log(const std::string& event);
    // The smallest, or NO_MINIMUM when there is nothing smaller.
    static double minElement(const std::vector<double>& values);

    // --- debug menu ---------------------------------------------------------------------
    // Sector of a point around the centre: 0 centre, 1 top, 2 right, 3 bottom, 4 left.
    static int sectorAt(double centerX, double centerY, double x, double y);
    void openMenu();
    bool menuShown() const;
    int sector() const { return sector_; }
    const platform::GroupPtr& menu() const { return menu_; }

    // --- overlay and print window -------------------------------------------------------
    void toggleOverlay();
    bool overlayShown() const { return overlayShown_; }
    const platform::GroupPtr& overlay() const { return overlay_; }
    // "Mem: 1.24 mb" from bytes (megabytes rounded up to two decimals).
    static std::string memoryText(double bytes);
    // 1000 / the milliseconds since the previous frame, rounded down (0 for no time).
    static int frameRate(double msSincePrevious);
    std::string fpsText() const;
    void togglePrintWindow();
    const platform::GroupPtr& printWindow() const { return printWindow_; }
    // A message of the tools: to the console, and into the print window when it is open.
    void say(const std::string& text);
    const std::vector<std::string>& messages() const { return messages_; }
    const std::vector<Tunable>& tunables() const { return tunables_; }

private:
    void setUpGameNetwork(const Value& params);
    void startAnalytics(const Value& params);
    void startDebugGesture();
    // The identifier of a 6-digit number or a name; empty (with `invalid` or `unknown`
    // printed) when there is none.
    std::string lookUp(const Value& what, const char* table, const char* invalid,
                       const char* unknown);
    void buildMenu();
    bool menuTouch(const platform::TouchEvent& e);
    void toggleGlow(int sector);
    void buildOverlay();
    void onFrame(double timeMs);
    void buildPrintWindow();
    void addPrintLine(const std::string& text);

    std::uint64_t touchListener_ = 0;
    std::uint64_t frameListener_ = 0;
    bool gestureOn_ = false;
    bool analyticsOn_ = false;
    Table feintAchievements_, feintLeaderboards_;
    platform::ScopedTimer holdTimer_;

    platform::GroupPtr menu_;
    platform::DisplayPtr veil_;
    std::array<platform::GroupPtr, 5> glows_{};
    std::array<bool, 5> glowOn_{};
    int sector_ = 0;
    bool closeArmed_ = false;

    platform::GroupPtr overlay_;
    std::shared_ptr<TextObject> memText_, fpsText_;
    bool overlayShown_ = false;
    std::array<double, FPS_SAMPLES> samples_{};
    int sampleAt_ = 0;
    int sampleCount_ = 0;
    double lastFrameMs_ = -1;
    int lastFps_ = 0;

    platform::GroupPtr printWindow_;
    double printYpos_ = 0;
    double dragStartY_ = 0;
    bool printShown_ = false;

    std::vector<std::string> messages_;
    std::vector<Tunable> tunables_;
};

}  // namespace iq
