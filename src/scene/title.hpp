// The title screen, the game's home: the logo, the Play, Monsters and More buttons, the
// Story, Options, High Scores and Feedback blocks and a caption pointing at Feedback. Its
// controls lead somewhere only from 650 ms after it was built; a control that leaves
// starts one leave only. The back key offers to quit.
#pragma once

#include <string>
#include <vector>

#include "framework/core/Scope.hpp"
#include "helpers/Scene.hpp"
#include "platform/Group.hpp"
#include "platform/Tweens.hpp"

namespace iq {

class View;

class TitleScene : public Scene {
public:
    static constexpr const char* NAME = "title";
    static constexpr double IN_DELAY_MS = 150;
    static constexpr double OUT_MS = 300;
    static constexpr double CAPTION_AT_MS = 1250;
    static constexpr double CAPTION_STAYS_MS = 5000;

    explicit TitleScene(App& app) : Scene(app, NAME) {}
    ~TitleScene() override;

    SceneLayout layout() override;

    const platform::GroupPtr& screen() const { return screen_; }
    // The name of the screen the title came from (the store's scene while it was built).
    const std::string& cameFrom() const { return cameFrom_; }
    bool active() const { return !listening_.empty(); }
    // The screen a control leads to ("modeSelect", "monsters" ...), empty for one that stays.
    static std::string destination(const std::string& type);

protected:
    void build(const TablePtr& collection) override;

private:
    void animateIn();
    void listen();
    void onWidget(const AppEvent& e);
    void leave(const std::string& next);
    void finishLeaving(const std::string& next);
    void showHighScores();
    void askToQuit();
    platform::DisplayPtr element(const char* key) const;

    TablePtr collection_;
    platform::GroupPtr screen_;
    platform::DisplayPtr caption_, arrow_;
    std::string cameFrom_;
    std::vector<platform::TweenHandle> tweens_, captionTweens_;
    Scope listening_;
};

ScenePtr makeTitleScene(App& app);
// Registers "title" with the renderer.
void registerTitleScene(View& view);

}  // namespace iq
