// The pause screen over the stopped play field: "Paused" and four options, Resume (back to
// play), Options and Monsters (their screens come back here), and Menu (after a
// confirmation the run ends and the title comes). Once the player has made objective
// progress the objectives shade lowers its handle, with its caption and arrow; while it is
// down the screen is dimmed and its buttons take no touches. The back key shows the exit
// alert.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/core/Scope.hpp"
#include "helpers/Scene.hpp"
#include "platform/Group.hpp"
#include "platform/Tweens.hpp"
#include "scene/PlayScreens.hpp"

namespace iq {

class View;

class PauseScene : public Scene {
public:
    static constexpr const char* NAME = "pause";
    static constexpr double OUT_MS = 200;
    static constexpr double DIM_ALPHA = 0.7;

    explicit PauseScene(App& app) : Scene(app, NAME) {}
    ~PauseScene() override;

    SceneLayout layout() override;

    const platform::GroupPtr& panel() const { return panel_; }
    bool ready() const { return wired_; }
    const std::shared_ptr<ObjectivesPullDown>& shade() const { return shade_.shade(); }

protected:
    void build(const TablePtr& collection) override;

private:
    void animateIn();
    void wire();
    void unwire();
    void onButton(const std::string& type);
    void depart(std::function<void()> then);
    void cleanUp();

    TablePtr collection_;
    platform::GroupPtr panel_;
    platform::DisplayPtr black_;
    playscreen::ObjectivesCaption caption_;
    playscreen::HostedShade shade_;
    Scope tweens_, handlers_;
    platform::DisplayObject::ListenerId blackTouch_ = 0;
    bool wired_ = false, confirming_ = false;
};

// Registers "pause" with the renderer.
void registerPauseScene(View& view);

}  // namespace iq
