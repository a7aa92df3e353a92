// The one handler of the application's lifecycle: on start it prepares the episode results,
// reads the store, sets the episode counter and shows the splash; it pauses and resumes the
// audio around a suspend, keeps the store on suspend and exit, and offers the fan-club
// sign-up (its info card, then the sign-up page in a web window) on every fifth start or
// resume until the player accepts it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/Scope.hpp"
#include "framework/events/Manager.hpp"
#include "framework/u.hpp"
#include "platform/Input.hpp"
#include "platform/Timers.hpp"
#include "platform/Tweens.hpp"

namespace iq {

class InfoPopup;

class LifecycleHandler {
public:
    // The store key of the prompt's count, and the value that stops it for good.
    static constexpr const char* FAN_PROMPT_KEY = "fanPrompt";
    static constexpr double FAN_PROMPT_ACCEPTED = -999999999999999.0;
    static constexpr double FAN_PROMPT_EVERY = 5;
    static constexpr double START_PROMPT_DELAY_MS = 500;
    static constexpr double RESUME_PROMPT_DELAY_MS = 1000;
    static constexpr double RESUME_AUDIO_DELAY_MS = 100;
    // The module name the title scene's render events carry as their target.
    static std::string titleTarget();

    // Registers itself on the engine's lifecycle events for as long as it lives. showSplash
    // runs at application start, after the store has been read.
    LifecycleHandler(App& app, std::function<void()> showSplash);
    ~LifecycleHandler();
    LifecycleHandler(const LifecycleHandler&) = delete;
    LifecycleHandler& operator=(const LifecycleHandler&) = delete;

    void handle(platform::Lifecycle event);

    // The episode a start opens on: completedRound / 9 rounded up, from 1 to the limit (a
    // store holding nonsense starts on episode 1).
    static double episodeFor(double completedRound, double episodeLimit);

    // The prompt's accept action: the count stops for good and the sign-up page opens.
    void acceptPrompt();

    // Whether a prompt is waiting to be shown (its timer runs).
    bool promptPending();
    // The prompt's card while it is on screen (null otherwise).
    std::shared_ptr<InfoPopup> promptCard() const;

private:
    void start();
    void resume();
    void suspend();
    void exit();
    // Adds one to the count; at FAN_PROMPT_EVERY resets it and answers true.
    bool countPrompt();
    void arrangeStartPrompt();
    void openPrompt();

    App& app_;
    std::function<void()> showSplash_;
    std::uint64_t systemListener_ = 0;
    Scope listeners_;
    ListenerRef titleListener_;
    platform::ScopedTimer promptTimer_;
    platform::ScopedTimer audioTimer_;
    std::weak_ptr<InfoPopup> promptCard_;
};

}  // namespace iq
