// The developer's scene chooser (`--scene layout`): with one listed scene it renders that
// scene as soon as its own render ends; with more it shows one grey button per name and
// renders the scene whose button is released.
#pragma once

#include <string>
#include <vector>

#include "helpers/Scene.hpp"
#include "platform/Group.hpp"

namespace iq {

class View;

// The scenes the chooser lists.
const std::vector<std::string>& layoutIndex();

class LayoutScene : public Scene {
public:
    static constexpr const char* NAME = "layout";
    static constexpr double BUTTON_HEIGHT = 35;
    static constexpr double BUTTON_RADIUS = 10;
    static constexpr double BUTTON_SPACING = 60;  // the i-th button is 60 x i below the top
    static constexpr double LABEL_SIZE = 32;

    LayoutScene(App& app, std::vector<std::string> names)
        : Scene(app, NAME), names_(std::move(names)) {}
    ~LayoutScene() override;

    const platform::GroupPtr& buttons() const { return buttons_; }

protected:
    void build(const TablePtr& collection) override;

private:
    void choose(const std::string& name);

    std::vector<std::string> names_;
    platform::GroupPtr buttons_;
};

ScenePtr makeLayoutScene(App& app);
// Registers "layout" with the renderer.
void registerLayoutScene(View& view);

}  // namespace iq
