// The mode select screen after Play: the Story mode, the sleeping Endless mode with its
// "Coming Soon" caption, a Back block, and the mascot peeking in. On the very first Story
// tap the story video plays before the episodes. It shows over the title backdrop.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/core/Scope.hpp"
#include "helpers/Scene.hpp"
#include "platform/Group.hpp"
#include "platform/Timers.hpp"
#include "platform/Tweens.hpp"
#include "scene/PlayScreens.hpp"

namespace iq {

class View;
class MrRedez;
class ObjectivesPullDown;

class ModeSelectScene : public Scene {
public:
    static constexpr const char* NAME = "modeSelect";
    static constexpr double OUT_MS = 200;
    static constexpr double FIRST_RUN_PAUSE_MS = 500;
    static constexpr double PAUSE_MS = 10;
    static constexpr double LISTEN_AT_MS = 575;

    explicit ModeSelectScene(App& app) : Scene(app, NAME) {}
    ~ModeSelectScene() override;

    SceneLayout layout() override;

    const platform::GroupPtr& screen() const { return screen_; }
    const std::shared_ptr<MrRedez>& mascot() const { return mascot_; }
    const std::shared_ptr<ObjectivesPullDown>& shade() const { return shade_; }
    bool active() const { return !listening_.empty(); }
    // Where Story leads: the story video on the first run, then the episodes; a screen this
    // build lacks is skipped, and none at all gives an empty name.
    std::string storyDestination() const;

protected:
    void build(const TablePtr& collection) override;

private:
    void animateIn();
    void listen();
    void onWidget(const AppEvent& e);
    void leave(const std::string& type);
    void afterFade(const std::string& type);
    void finishLeaving(const std::string& next);
    platform::DisplayPtr element(const char* key) const;

    TablePtr collection_;
    platform::GroupPtr screen_;
    platform::DisplayPtr veil_;
    std::shared_ptr<MrRedez> mascot_;
    std::shared_ptr<ObjectivesPullDown> shade_;
    playscreen::ObjectivesCaption caption_;
    std::vector<platform::TweenHandle> tweens_;
    platform::ScopedTimer pause_;
    Scope listening_;
    platform::DisplayObject::ListenerId veilListener_ = 0;
};

ScenePtr makeModeSelectScene(App& app);
// Registers "modeSelect" with the renderer.
void registerModeSelectScene(View& view);

}  // namespace iq
