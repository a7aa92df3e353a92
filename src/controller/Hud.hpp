// The HUD: the bar across the top of the field with the pause button, the heart with the
// lives and the round timer, a progress bar that fills while a ball is in play. The time is
// counted in runs of the frame group "game"; when it is up the HUD sends game/roundTime (and
// the first time ever info/hud). One HUD per run of an episode; `reset` at every new round.
#pragma once

#include <memory>

#include "framework/core/Scope.hpp"
#include "framework/events/Manager.hpp"
#include "framework/u.hpp"
#include "framework/util/Loop.hpp"
#include "platform/DisplayObject.hpp"
#include "platform/Group.hpp"
#include "platform/Tweens.hpp"

namespace iq {

class LivesText;
class ProgressBarPiece;

class Hud : public Object {
public:
    static constexpr double MARGIN = 0.85 * 15;  // the marker stops this short of the end
    static constexpr double SLIDE_DELAY_MS = 700;
    static constexpr double SLIDE_MS = 400;
    static constexpr double RESET_MS = 350;
    static constexpr double MASK_SCALE_Y = 2;  // the bar mask's rows to points

    // Builds the HUD of the episode for the counters `round` and `lives`, and listens to
    // `game` at once.
    Hud(App& app, int episode);
    ~Hud() override;
    Hud(const Hud&) = delete;
    Hud& operator=(const Hud&) = delete;

    // Ready for the round now in the counter `round`.
    void reset();
    // Removes the HUD and everything it started. Idempotent.
    void clean();

    // Frames of a round: its goal in seconds x 30, or (30 + 2 x round) x 30 without one.
    static int roundFrames(int episode, int round);

    // --- for tests and the autopilot -------------------------------------------------------
    int framesLeft() const { return framesLeft_; }
    int roundLength() const { return n_; }
    double barPosition() const { return barPos_; }
    double barStep() const { return step_; }
    bool listening() const { return listening_; }
    bool heartbeatOn() const { return heartbeatOn_; }
    bool timerRunning() const { return timerOn_; }
    const platform::GroupPtr& group() const { return group_; }
    const platform::DisplayPtr& pauseArea() const { return area_; }
    const platform::DisplayPtr& heart() const { return heart_; }
    const platform::DisplayPtr& marker() const { return marker_; }
    const std::shared_ptr<LivesText>& lives() const { return lives_; }

private:
    void onGame(const AppEvent& e);
    void onInventory(const AppEvent& e);
    bool onAreaTouch(const platform::TouchEvent& t);
    void startListening();
    void stopListening();
    void listenForTutorial();
    void addTimer();
    void removeTimer();
    void tickTimer();
    void sparks();
    void spark();
    void startHeartbeat();
    void stopHeartbeat();
    void beat();
    void showLives();
    void slideIn();
    void moveUp();
    bool firstRoundOfEpisode1() const;

    App& app_;
    int episode_;
    Scope scope_;         // the `game` listener and the pending timers
    Scope tutorialScope_;  // the wait for the tutorial's first line
    ListenerRef inventory_;
    std::uint64_t areaListener_ = 0;
    bool listening_ = false;
    bool cleaned_ = false;

    platform::GroupPtr group_, barGroup_;
    std::shared_ptr<ProgressBarPiece> bar_;
    std::shared_ptr<LivesText> lives_;
    platform::DisplayPtr menuBar_, pauseButton_, area_, heart_, marker_;
    bool areaFocus_ = false;
    double width_ = 0;  // the bar's content width W
    double home_ = 0;   // the HUD group's resting y
    double markerStartX_ = 0;

    int n_ = 0, framesLeft_ = 0;
    double half_ = 0, step_ = 0, barPos_ = 0;
    double rocking_ = 1, crotation_ = 0;
    bool timerOn_ = false;
    LoopOp timer_, heartbeat_;
    bool heartbeatOn_ = false;
    double heartXs_ = 1, heartTarget_ = 0.7;

    platform::TweenHandle barTween_, markerTween_, pulse_, pulseBack_, heartTween_;
};

}  // namespace iq
