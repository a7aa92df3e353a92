// The autopilot: a developer's player that launches each ball, draws a line under every
// ball on its way down and, when asked, goes on past the round-complete screen (Next), a game
// over (Replay), the explanation cards (OK) and an objectives shade left down after a
// rank-up (a tap on its handle closes it). It plays through the same touches a player
// makes, queued on the engine's input, so a run with it is as deterministic as any other.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "framework/core/Scope.hpp"
#include "framework/u.hpp"
#include "platform/Geometry.hpp"
#include "platform/Input.hpp"

namespace iq {

struct AutopilotOptions {
    bool drawLines = true;  // without lines every ball is lost: a run to the game over
    bool goOn = true;       // press Next, Replay and OK and close a rank-up's shade by itself
    int aimFrames = 12;     // how long it waits before launching a ready ball
    int buttonFrames = 30;  // how long a screen or a card stands before it presses on
};

class Autopilot {
public:
    static constexpr double LINE_HALF = 48;  // half the length of the lines it draws
    static constexpr double LINE_LOW = 425;  // lowest y it draws at
    static constexpr double LINE_GAP = 55;   // how far below the ball it draws

    explicit Autopilot(App& app, AutopilotOptions options = {});
    ~Autopilot();
    Autopilot(const Autopilot&) = delete;
    Autopilot& operator=(const Autopilot&) = delete;

    const AutopilotOptions& options() const { return options_; }
    void setOptions(AutopilotOptions o) { options_ = o; }
    int launches() const { return launches_; }
    int strokes() const { return strokes_; }
    int presses() const { return presses_; }

private:
    struct Touch {
        platform::TouchPhase phase;
        platform::Point at;
    };
    void frame();
    bool pressButtons();
    void launchBall();
    void drawLines();
    void queueTap(platform::Point p);
    void queueStroke(platform::Point from, platform::Point to);
    void followTutorial();

    App& app_;
    AutopilotOptions options_;
    std::uint64_t listener_ = 0;
    Scope scope_;
    bool tutorial_ = false;  // the first round's lesson waits for a line
    int tutorialFrames_ = 0;
    std::deque<Touch> touches_;
    int readyFrames_ = 0;
    int screenFrames_ = 0;
    int cooldown_ = 0;
    int launches_ = 0, strokes_ = 0, presses_ = 0;
};

}  // namespace iq
