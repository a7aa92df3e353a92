// The more-games screen: the maker's other games in a white box under the title "More
// Games", read from the maker's feed on every visit; Back and the back key return to the
// title. It shows over the title backdrop.
#pragma once

#include <memory>
#include <string>

#include "controller/moreGamesMenu.hpp"
#include "framework/core/Scope.hpp"
#include "helpers/Scene.hpp"
#include "platform/Group.hpp"

namespace iq {

class View;

class MoreScene : public Scene {
public:
    static constexpr const char* NAME = "more";
    static constexpr double BACK_IN_DELAY_MS = 400;
    static constexpr double BACK_IN_MS = 150;
    static constexpr double BACK_OUT_MS = 150;
    static constexpr double OUT_MS = 300;
    static constexpr double PANEL_TOP = 120;

    explicit MoreScene(App& app) : Scene(app, NAME) {}
    ~MoreScene() override;

    SceneLayout layout() override;

    const MoreGamesMenuPtr& menu() const { return menu_; }
    const platform::GroupPtr& group() const { return group_; }
    bool active() const { return !listening_.empty(); }

protected:
    void build(const TablePtr& collection) override;

private:
    void listen();
    void leave();
    void finishLeaving();
    platform::DisplayPtr element(const char* key) const;

    TablePtr collection_;
    platform::GroupPtr group_;
    platform::DisplayPtr back_;
    MoreGamesMenuPtr menu_;
    Scope tweens_;
    Scope listening_;
};

ScenePtr makeMoreScene(App& app);
// Registers "more" with the renderer.
void registerMoreScene(View& view);

}  // namespace iq
