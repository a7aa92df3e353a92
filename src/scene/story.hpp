// The story screen: plays the story video full screen with its controls and moves on to the
// title (when opened from it) or to the episode select (from the mode select on the first
// run). The next screen is rendered once, by whichever comes first: one second after the
// video started (the video goes on over the new screen until it ends or is closed), or the
// end of the video. The screen builds nothing of its own.
#pragma once

#include <string>

#include "helpers/Scene.hpp"
#include "platform/Timers.hpp"

namespace iq {

class View;

class StoryScene : public Scene {
public:
    static constexpr const char* NAME = "story";
    static constexpr const char* VIDEO = "story.mp4";
    static constexpr double HAND_OVER_MS = 1000;

    explicit StoryScene(App& app) : Scene(app, NAME) {}

    // The screen that follows the story, given the screen it was opened from.
    static std::string nextScene(const std::string& cameFrom);
    const std::string& next() const { return next_; }

protected:
    void build(const TablePtr& collection) override;

private:
    void handOver();

    std::string next_;
    bool handedOver_ = false;
    platform::ScopedTimer timer_;
};

ScenePtr makeStoryScene(App& app);
// Registers "story" with the renderer.
void registerStoryScene(View& view);

}  // namespace iq
