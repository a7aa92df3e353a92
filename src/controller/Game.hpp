// The round controller: one run of an episode, from the intro's hand-over (`init`) until the
// player leaves play (game/exit). It owns the play field's groups, starts, resets, pauses and
// cleans the managers of a round (balls, grid, lines, HUD), turns the `game` events into the
// round's lifecycle (start, launch, life lost, game over, penalty restart, round complete,
// next round, replay, pause, resume, exit), opens the explanation cards, carries out the
// slow-motion and bumper power-ups, shakes the field when a round is won, and pauses play on
// the back key and when the application is suspended.
//
// One per App (a run at a time). Making it loads the scoring and the announcements, whose
// listeners therefore come before those of the run.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "framework/core/Scope.hpp"
#include "framework/events/Manager.hpp"
#include "framework/u.hpp"
#include "framework/util/Loop.hpp"
#include "platform/Group.hpp"
#include "platform/Timers.hpp"

namespace iq {

class Hud;
class Wall;
class InfoPopup;

// A run's state: what play is doing, and the flags of the store the blocks, the balls and
// the HUD read, which only it writes.
class RunState {
public:
    explicit RunState(App& app) : app_(app) {}

    bool active = true;       // play answers the player: no pause screen, not over
    bool pending = false;     // a round complete heard while not active, carried out on resume
    bool ballInPlay = false;  // launched and not yet lost

    void paused(bool p);        // "paused"
    void feverOff();            // "fever"
    void slowMotion(bool on);   // "slowmo"

private:
    App& app_;
};

// How play stops: held by the pause screen or an explanation card (and thawed again), or
// ended by a lost game, a won round or the penalty fall (until the next round's reset).
enum class Stop { Pause, Card, GameOver, RoundWon, Penalty };

class Game : public Object {
public:
    static constexpr int START_LIVES = 10;
    static constexpr double SLOWMO_MS = 10000;
    static constexpr double SLOWMO_STEP = 0.015;
    static constexpr double PENALTY_STEP = 0.008;
    static constexpr double PENALTY_SCALE = 0.25;
    static constexpr double PAUSE_SCREEN_MS = 300;
    static constexpr double GAME_OVER_SCREEN_MS = 400;
    static constexpr double ROUND_COMPLETE_SCREEN_MS = 1800;
    static constexpr double RESUME_MS = 1400;
    static constexpr double PENALTY_FADE_AT_MS = 500;
    static constexpr double PENALTY_RESTART_AT_MS = 2500;
    static constexpr int SHAKE_STEPS = 50;
    static constexpr double SHAKE_STEP_MS = 60;
    static constexpr double WALL_SLIDE = 75;

    explicit Game(App& app);
    ~Game() override;
    static constexpr const char* KEY = "Game";
    static Game& of(App& app) { return app.getOrMake<Game>(); }

    // Starts a run of the counter `episode` (the `episode` scene has been rendered). A
    // developer start may begin at a later round.
    void init(int firstRound = 1);
    // The `episode` scene hands over the objects it built.
    void onRender(const AppEvent& e);
    // The pause screen: play frozen, the screen rendered 300 ms later.
    void pause();
    // Play back after the pause screen (the player's input came back with its resume).
    void resume();
    void reset();
    void clean();

    // --- state, for tests and the autopilot ------------------------------------------------
    bool running() const { return static_cast<bool>(field_); }
    bool active() const { return run_.active; }
    bool completionPending() const { return run_.pending; }
    bool ballInPlay() const { return run_.ballInPlay; }
    bool hooksInstalled() const { return !hooks_.empty(); }
    int livesAtRoundStart() const { return livesAtStart_; }
    bool slowMotion() const { return slowmo_.has_value(); }
    const platform::GroupPtr& field() const { return field_; }
    const platform::GroupPtr& play() const { return play_; }
    const std::shared_ptr<Hud>& hud() const { return hud_; }
    // The explanation card on show, if any.
    std::shared_ptr<InfoPopup> infoCard() const { return card_.lock(); }

private:
    void logReplay();
    void onGame(const AppEvent& e);
    void onInfo(const AppEvent& e);
    void onPowerup(const AppEvent& e);
    void runReset();
    void roundStart();
    void launch();
    void lifeLost();
    void roundCompleteHeard();
    void completeRound();
    void nextRound();
    void replay();
    void penaltyRestart(const Value& blocks);
    void pauseHeard();
    void resumeHeard();
    void explanation(const std::string& phase);
    void slowMotionBegins();
    void endSlowMotion(bool forced);
    void shake();
    // The one place play is frozen and thawed: the world, the game's frame group, the balls,
    // the lines, the hooks and "paused".
    void freeze(Stop how);
    // The player's input back (the hooks, the lines shown), then play itself (Pause or Card);
    // the pause screen gives input back 1.4 s before play.
    void inputBack();
    void thaw(Stop how);
    void installHooks();
    void removeHooks();
    void placeFixtures();
    void renderLater(double ms, const std::string& scene);
    platform::TimerHandle after(double ms, std::function<void()> fn);
    bool firstRoundOfEpisode1() const;

    App& app_;
    Scope listeners_;  // game, info, powerup
    Scope hooks_;      // the suspend listener and the back key
    Scope tutorial_;
    Scope timers_;     // delayed renders, the restart's steps
    RunState run_;

    platform::GroupPtr field_, play_;
    double origX_ = 0, origY_ = 0;
    TablePtr collection_;
    std::array<std::shared_ptr<Wall>, 4> walls_{};
    std::shared_ptr<Hud> hud_;
    std::optional<platform::TimerHandle> slowmo_;
    platform::TimerHandle resumeTimer_;
    LoopOp slowmoCheck_;
    std::weak_ptr<InfoPopup> card_;
    int livesAtStart_ = START_LIVES;
};

}  // namespace iq
