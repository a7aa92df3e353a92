/*
 * Turns the engine's lifecycle events into work on the store, the audio and the fan prompt. The
 * constructor subscribes handle(), which passes each event to one private method. Starts and
 * resumes share one stored count through countPrompt(); when it comes due, a start waits for the
 * title scene and a resume waits on a timer, and both end in openPrompt(). They also share
 * promptTimer_, so it holds one pending prompt at a time.
 */
#include "Lifecycle.hpp"

#include <algorithm>
#include <cmath>

#include "controller/InfoPopup.hpp"
#include "controller/PopupWindow.hpp"
#include "framework/core/State.hpp"
#include "framework/core/Comm.hpp"
#include "framework/core/Constants.hpp"
#include "framework/core/Data.hpp"
#include "framework/events/Events.hpp"
#include "framework/events/Manager.hpp"
#include "framework/util/Inventory.hpp"
#include "helpers/View.hpp"
#include "helpers/util/Url.hpp"
#include "platform/Audio.hpp"
#include "platform/Engine.hpp"
#include "scene/title.hpp"

namespace iq {

// --- the handler --------------------------------------------------------------------------

std::string LifecycleHandler::titleTarget() {
    return std::string(View::SCENE_PREFIX) + TitleScene::NAME;
}

LifecycleHandler::LifecycleHandler(App& app, std::function<void()> showSplash)
    : app_(app), showSplash_(std::move(showSplash)) {
    systemListener_ = app.engine().input().addSystemListener(
        [this](const platform::SystemEvent& e) { handle(e.type); });
}

LifecycleHandler::~LifecycleHandler() {
    app_.engine().input().removeSystemListener(systemListener_);
}

void LifecycleHandler::handle(platform::Lifecycle event) {
    switch (event) {
        case platform::Lifecycle::Start: start(); break;
        case platform::Lifecycle::Resume: resume(); break;
        case platform::Lifecycle::Suspend: suspend(); break;
        case platform::Lifecycle::Exit: exit(); break;
    }
}

double LifecycleHandler::episodeFor(double completedRound, double episodeLimit) {
    // A limit below 1 or not finite becomes 1, because std::clamp requires its lower bound not to
    // exceed the upper one. With a limit of 4, round 9 gives episode 1, round 10 gives 2, and
    // round 40 gives 5, cut to 4.
    double limit = std::isfinite(episodeLimit) && episodeLimit >= 1 ? episodeLimit : 1;
    if (!std::isfinite(completedRound)) return 1;
    return std::clamp(std::ceil(completedRound / 9), 1.0, limit);
}

void LifecycleHandler::start() {
    State& state = app_.state();
    for (const char* key : {"episode1", "episode2", "episode3", "episode4"})
        state.set(key, Value(Table::make()));

    Data& data = app_.data();
    // Must come before the episode and the prompt count, as both are read from the store.
    data.load();

    double limit = app_.constants().get("EPISODE_LIMIT").asNumber(4);
    app_.inventory().add("episode", episodeFor(data.get("completedRound").asNumber(1), limit));

    if (showSplash_) showSplash_();

    if (countPrompt()) arrangeStartPrompt();
}

bool LifecycleHandler::countPrompt() {
    Data& data = app_.data();
    // Without the third argument, set adds to the stored number; with `true` it replaces it. A
    // count of 4 becomes 5 here, is reset to 0 and answers true. After acceptance the count is so
    // far below zero that adding ones does not bring it to 5 in practice.
    data.set(FAN_PROMPT_KEY, Value(1));
    if (data.get(FAN_PROMPT_KEY).asNumber(0) < FAN_PROMPT_EVERY) return false;
    data.set(FAN_PROMPT_KEY, Value(0), true);
    return true;
}

void LifecycleHandler::arrangeStartPrompt() {
    // The prompt waits for the title to be built, then gives the player half a second; any
    // screen change in that time (or later, while the card pops in) calls it off.
    titleListener_ = app_.manager().listen(listeners_, RENDER, [this](const AppEvent& e) {
        if (!e.is(RENDER.ended) || e.target.asText() != titleTarget()) return;
        // One title is enough: without this, each later return to the title would set the timer
        // again.
        app_.manager().removeEventListener(RENDER, titleListener_);
        promptTimer_ = app_.engine().timers().performWithDelay(
            START_PROMPT_DELAY_MS, [this](const platform::TimerEvent&) { openPrompt(); });
        // This listener is not removed after use, so later screen changes also cancel a prompt
        // that resume() has put in promptTimer_.
        app_.manager().listen(listeners_, RENDER, [this](const AppEvent& ev) {
            if (!ev.is(RENDER.began)) return;
            promptTimer_->cancel();
            // A card that has not popped in yet goes with it.
            if (auto card = promptCard_.lock()) card->cancelPopIn();
        });
    });
}

void LifecycleHandler::openPrompt() {
    promptCard_ = InfoPopup::open(app_, "Fan Prompt", [this] { acceptPrompt(); });
}

void LifecycleHandler::acceptPrompt() {
    // Stored before the page is looked up, so the count stops even when no page is configured.
    app_.data().set(FAN_PROMPT_KEY, Value(FAN_PROMPT_ACCEPTED), true);
    std::string page = url::fanClub(app_.engine().settings());
    if (page.empty()) {
        app_.comm().alert("Fan club: no site configured");
        return;
    }
    PopupWindow::open(app_, "web", page);
}

bool LifecycleHandler::promptPending() { return promptTimer_.get().isActive(); }

std::shared_ptr<InfoPopup> LifecycleHandler::promptCard() const {
    auto card = promptCard_.lock();
    return card && !card->gone() ? card : nullptr;
}

void LifecycleHandler::resume() {
    audioTimer_ = app_.engine().timers().performWithDelay(
        RESUME_AUDIO_DELAY_MS, [this](const platform::TimerEvent&) {
            app_.engine().audio().resume(0);
        });
    // The count is already reset when the timer fires, so a prompt dropped because another popup
    // is showing comes due again only after five more starts or resumes.
    if (!countPrompt()) return;
    promptTimer_ = app_.engine().timers().performWithDelay(
        RESUME_PROMPT_DELAY_MS, [this](const platform::TimerEvent&) {
            if (app_.data().get("infoPopupShowing").truthy()) return;
            openPrompt();
        });
}

void LifecycleHandler::suspend() {
    // A resume that is undone before its audio came back must not wake the audio up.
    audioTimer_ = platform::ScopedTimer{};
    app_.engine().audio().pause(0);
    // A suspended game may be killed without another word: keep the progress now.
    app_.data().save();
}

void LifecycleHandler::exit() { app_.data().save(); }

}  // namespace iq
