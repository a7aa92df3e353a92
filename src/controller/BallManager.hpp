// The balls of round play: the set-up of a new ball at the launch point, the aim (a touch
// anywhere aims, its release launches), the hints and the aim guide, the first round's
// lesson in drawing a line, the balls added by multi-ball and super-ball, the power-up kinds
// (and fever's fire balls) with their countdown, the slow-motion ghosts and the life lost
// with the last ball. The round controller drives it through init, up, pause, resume,
// reset, remove and clean.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controller/Ball.hpp"
#include "controller/Trajectory.hpp"
#include "framework/core/Scope.hpp"
#include "framework/events/AppEvent.hpp"
#include "framework/u.hpp"
#include "framework/util/Loop.hpp"
#include "platform/Group.hpp"
#include "platform/Input.hpp"
#include "platform/Timers.hpp"

namespace iq {

class BallManager : public Object {
public:
    static constexpr int KIND_FRAMES = 300;
    static constexpr int STRONG_FRAMES = 450;
    static constexpr int FEVER_FRAMES = 300;
    static constexpr int OVERLAY_FRAMES = 50;
    static constexpr double OVERLAY_STEP = 0.0166;
    static constexpr int MULTI_BALLS = 2, SUPER_BALLS = 5;
    static constexpr int ADDED_SPEED = 230;
    static constexpr int LEAST_SPEED_GAP = 10;
    static constexpr double READY_MS = 100;
    static constexpr double TOUCH_HINT_MS = 5000;
    static constexpr double RELEASE_HINT_MS = 3000;
    static constexpr double TUTORIAL_RELEASE_HINT_MS = 400;
    static constexpr double TUTORIAL_ARM_MS = 2500;
    static constexpr double REMOVAL_MS = 500;
    static constexpr double HINT_SIZE = 34;
    static constexpr double HINT_FADE_IN_MS = 1000;
    static constexpr double HINT_OUT_MS = 300;
    static constexpr double HINT_QUICK_OUT_MS = 150;
    static constexpr double GHOST_MS = 1600;
    static constexpr double GHOST_ALPHA = 0.2;

    explicit BallManager(App& app) : app_(app) {}
    ~BallManager() override;
    BallManager(const BallManager&) = delete;
    BallManager& operator=(const BallManager&) = delete;
    // The one ball manager of the App.
    static BallManager& of(App& app);

    void init(const platform::GroupPtr& group);
    bool up() const;
    void stop();
    void remove();
    void pause();
    void resume();
    void reset();
    void clean();

    // --- reading ------------------------------------------------------------------------
    const std::vector<BallPtr>& balls() const { return balls_; }
    // The kind the balls were last swapped to; nullptr before the first swap of a round.
    const BallKind* currentKind() const { return currentKind_; }
    int countdown() const { return countdown_; }
    bool counting() const { return static_cast<bool>(countdownOp_); }
    bool launched() const { return launched_; }
    bool paused() const { return paused_; }
    bool resetPending() const { return resetPending_; }
    bool aiming() const { return aim_.has_value(); }
    bool ghostsRunning() const { return ghostsRunning_; }
    const platform::DisplayPtr& hint() const { return hint_; }
    const std::string& hintKey() const { return hintKey_; }
    std::shared_ptr<Trajectory> guide() const { return guide_.lock(); }
    // The aim clamp line: a release at or below it aims at the same x on it.
    double clampLine() const;

private:
    bool tutorialRound() const;
    BallPtr newBall(const BallKind& kind);
    void listen();
    void setUpShot();
    void armAim();
    void attachAim();
    void detachAim();
    bool onAimTouch(const platform::TouchEvent& e);
    void showHint(const std::string& key);
    void hideHint(double ms);
    void startHintTimer(const std::string& key, double ms);
    void onBall(const AppEvent& e);
    void onPowerup(const AppEvent& e);
    void addBalls(const Value& target, int count);
    void takeKind(const BallKind& kind);
    void startCountdown();
    void stopCountdown();
    void countdownFrame();
    void endKindWithLastBall();
    void swap(const BallKind& kind);
    void startGhosts();
    void ghostFrame();
    void die(const Value& target);
    void releaseEaten(Ball& ball);
    void watchTutorial();
    void loopFinger();
    void tutorialStop();
    void tutorialEnd();

    App& app_;
    std::vector<BallPtr> balls_;
    platform::GroupPtr group_;
    const BallKind* currentKind_ = nullptr;
    bool swapping_ = false;
    int countdown_ = KIND_FRAMES;
    bool launched_ = false;
    bool paused_ = false;
    bool resetPending_ = false;
    bool ghostsRunning_ = false;
    platform::DisplayPtr hint_;
    std::string hintKey_;
    platform::ScopedTimer hintTimer_, readyTimer_, removalTimer_, tutorialTimer_;
    std::optional<platform::Input::ListenerId> aim_;
    std::weak_ptr<Trajectory> guide_;
    std::vector<std::weak_ptr<Trajectory>> guides_;
    LoopOp countdownOp_;
    Scope listeners_;      // ball, powerup and game
    Scope tutorialWatch_;  // block deaths, then lines
    Scope countdownScope_;
    Scope ghostScope_;
    Scope removeWatch_;
    platform::DisplayPtr dashes_, finger_;
    bool tutorialRunning_ = false;
};

}  // namespace iq
