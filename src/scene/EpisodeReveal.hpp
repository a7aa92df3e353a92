// The show at the start of the episode select visit after an episode's ninth round: the
// completed card's old look tips over and falls away, uncovering its beaten look; when the
// next card was built locked (the newest open episode, right after the completed one), the
// row moves on to it and its locked picture dissolves into its open one. Then the controls
// come in and, when due, the rating prompt shows. Only the back key is live meanwhile.
#pragma once

#include <memory>

#include "framework/core/Scope.hpp"
#include "framework/events/AppEvent.hpp"
#include "framework/u.hpp"
#include "platform/DisplayObject.hpp"

namespace iq {

class EpisodeSelectScene;

class EpisodeReveal : public std::enable_shared_from_this<EpisodeReveal> {
public:
    static constexpr double FALL_AT_MS = 1200;
    static constexpr double MOVE_AFTER_MS = 1000;
    static constexpr double OLD_OUT_MS = 700;
    static constexpr double NEW_IN_MS = 1000;
    static constexpr double TILT = 7, TURN = 14;  // degrees
    static constexpr double PIVOT_SHIFT = 50;     // points left of the copy's top centre

    enum class Stage { Waiting, Falling, Moving, Swapping, Done, Stopped };

    EpisodeReveal(App& app, EpisodeSelectScene& screen) : app_(app), screen_(screen) {}
    ~EpisodeReveal() { scope_.clear(); }
    EpisodeReveal(const EpisodeReveal&) = delete;
    EpisodeReveal& operator=(const EpisodeReveal&) = delete;

    // Starts the show on the built screen.
    void start();
    // The screen is leaving: every timer, tween and listener of the show goes.
    void stop();

    Stage stage() const { return stage_; }
    int completedSlide() const { return c_; }
    bool promptShown() const { return prompted_; }

private:
    void fall();
    void afterFall();
    void onSlider(const AppEvent& e);
    void swapPicture();
    void end(bool prompt);

    App& app_;
    EpisodeSelectScene& screen_;
    Stage stage_ = Stage::Waiting;
    int c_ = 1;
    platform::DisplayPtr copy_;
    bool prompted_ = false;
    Scope scope_;
    Scope slider_;
};

}  // namespace iq
