/*
 * Starts the video and lets two triggers, a timer on Android and the video's end, compete for a
 * single hand-over to the next screen. Both run handOver(), where handedOver_ lets only the first
 * one render. A RENDER event in its began phase sets the same flag and cancels the timer, so a
 * trigger that comes later finds nothing left to do.
 */
#include "scene/story.hpp"

#include "framework/core/Comm.hpp"
#include "framework/core/Constants.hpp"
#include "framework/core/Data.hpp"
#include "framework/core/Platform.hpp"
#include "framework/events/Events.hpp"
#include "helpers/View.hpp"
#include "platform/Engine.hpp"
#include "platform/Native.hpp"

namespace iq {

std::string StoryScene::nextScene(const std::string& cameFrom) {
    return cameFrom == "title" ? "title" : "episodeSelect";
}

void StoryScene::build(const TablePtr& /*collection*/) {
    App& a = app();
    next_ = nextScene(a.data().get("scene").textOr(""));
    // Another screen starting (ours or any other) ends this one: the pending hand-over
    // never renders over it.
    a.manager().listen(scope(), RENDER, guard([this](const AppEvent& e) {
        if (!e.is(RENDER.began)) return;
        handedOver_ = true;
        timer_->cancel();
        leave();
    }));
    if (a.platform().record().android)
        timer_ = a.engine().timers().performWithDelay(
            HAND_OVER_MS, guard([this](const platform::TimerEvent&) { handOver(); }));
    const std::string base = a.constants().get("BASE_DIRECTORY").textOr("");
    a.engine().native().playVideo(base + VIDEO, true, guard([this] { handOver(); }));
}

void StoryScene::handOver() {
    if (handedOver_) return;
    handedOver_ = true;
    timer_->cancel();
    App& a = app();
    // Holds the scene alive until leave() has run, because render() may drop its last other owner.
    auto self = shared_from_this();
    View::of(a).render(next_);
    leave();
}

ScenePtr makeStoryScene(App& app) { return std::make_shared<StoryScene>(app); }

void registerStoryScene(View& view) { view.registerScene(StoryScene::NAME, &makeStoryScene); }

}  // namespace iq
