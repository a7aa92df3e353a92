// The title screen as the splash hands over to it: for now only the game's name
// in the middle of the screen, over an empty layout.
#pragma once

#include <string>

#include "helpers/Scene.hpp"
#include "platform/Group.hpp"

namespace iq {

class View;

class TitleScene : public Scene {
public:
    static constexpr const char* NAME = "title";
    static constexpr const char* GAME_NAME = "Inkquake";
    static constexpr double NAME_SIZE = 40;

    explicit TitleScene(App& app) : Scene(app, NAME) {}
    ~TitleScene() override;

    const platform::GroupPtr& screen() const { return screen_; }
    // The name of the screen the title came from (the store's scene while it was
    // built).
    const std::string& cameFrom() const { return cameFrom_; }

protected:
    void build(const TablePtr& collection) override;

private:
    platform::GroupPtr screen_;
    std::string cameFrom_;
};

ScenePtr makeTitleScene(App& app);
// Registers "title" with the renderer.
void registerTitleScene(View& view);

}  // namespace iq
