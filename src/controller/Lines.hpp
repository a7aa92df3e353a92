// The player's bounce lines: a stroke shows a rubber-band bar that follows the finger and, on
// release, becomes a short line with a kinematic body. Only the newest line works: making a
// line switches the older ones off at once and fades them. The line power-up lengthens the
// lines for 320 frames of play.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "controller/Ball.hpp"
#include "framework/core/Scope.hpp"
#include "framework/u.hpp"
#include "framework/util/Loop.hpp"
#include "platform/Group.hpp"
#include "platform/Input.hpp"
#include "platform/PhysicsBody.hpp"
#include "platform/Shapes.hpp"
#include "platform/Tweens.hpp"

namespace iq {

// One drawn line: its three pictures, its body and the fade that ends it.
class Line : public platform::Group, public BallTarget {
public:
    struct Fade {
        double time = 0;  // ms left
        bool active = false;
    };

    double length = 0;
    platform::TweenHandle transition;  // the pop-in, later the fade
    Fade transitionInfo;
    bool paused = false;  // the fade is held
    platform::BodyPtr body;

    // Holds a running fade where it is; goes on with what was left of it.
    void pause(platform::Engine& engine);
    void resume(App& app);

private:
    friend class Lines;
    std::function<void()> callback;  // the end of the fade: off the display and the list
};

class Lines : public Object {
public:
    static constexpr double MAX_LENGTH = 140;
    static constexpr double POWERUP_LENGTH = 200;
    static constexpr int POWERUP_FRAMES = 320;
    static constexpr double SHORTEST = 25;  // a stroke must be longer to make a line
    static constexpr double THICKNESS = 10;
    static constexpr double FADE_MS = 100;
    static constexpr double POP_MS = 250;
    static constexpr double FLASH_MS = 200;
    static constexpr double SOUND_DELAY_MS = 100;
    static constexpr double DENSITY = 3;
    static constexpr double BOUNCE = 1.1;

    explicit Lines(App& app) : app_(app) {}
    ~Lines();
    Lines(const Lines&) = delete;
    Lines& operator=(const Lines&) = delete;
    // One per App, kept in its registry.
    static Lines& of(App& app);

    void start();
    void stop();
    void reset();
    void clean();
    void hide();
    void show();

    // --- reading ------------------------------------------------------------------------
    const std::vector<std::shared_ptr<Line>>& lines() const { return lines_; }
    const std::shared_ptr<platform::RoundedRectangle>& preview() const { return preview_; }
    double maxLength() const { return max_; }
    bool powerupActive() const { return powerup_; }
    int powerupFramesLeft() const { return countdown_; }
    bool started() const { return started_; }
    bool fadesPaused() const { return fadesPaused_; }

private:
    bool onGlobalTouch(const platform::TouchEvent& e);
    bool onPreviewTouch(const platform::TouchEvent& e);
    void follow(double tx, double ty);
    void removePreview();
    void makeLine(double length);
    void fade(const std::shared_ptr<Line>& line);
    void removeLine(Line* line);
    void attachTouch();
    void detachTouch();
    void startPowerup();
    void endPowerup();

    App& app_;
    std::vector<std::shared_ptr<Line>> lines_;
    std::shared_ptr<platform::RoundedRectangle> preview_;
    double xStart_ = 0, yStart_ = 0;
    bool focus_ = false;
    double max_ = MAX_LENGTH;
    bool powerup_ = false;
    int countdown_ = POWERUP_FRAMES;
    bool started_ = false;
    bool fadesPaused_ = true;
    std::optional<platform::Input::ListenerId> touch_;
    Scope powerupListener_;
    Scope powerupCountdown_;
};

}  // namespace iq
