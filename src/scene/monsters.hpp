// The monster gallery: over a dark veil the monsters shade comes down with the sixteen kinds;
// the Back block or the back key sends it up again and returns to the screen the gallery was
// opened from (the title or the pause screen).
#pragma once

#include <memory>
#include <string>

#include "controller/MonstersPullDown.hpp"
#include "framework/core/Scope.hpp"
#include "helpers/Scene.hpp"
#include "platform/Group.hpp"

namespace iq {

class View;

class MonstersScene : public Scene {
public:
    static constexpr const char* NAME = "monsters";
    static constexpr double VEIL_ALPHA = 0.6;
    static constexpr double VEIL_IN_MS = 300;
    static constexpr double VEIL_IN_DELAY_MS = 100;
    static constexpr double BACK_IN_MS = 150;
    static constexpr double BACK_IN_DELAY_MS = 500;
    static constexpr double VEIL_OUT_MS = 300;
    static constexpr double BACK_OUT_MS = 150;

    explicit MonstersScene(App& app) : Scene(app, NAME) {}
    ~MonstersScene() override;

    SceneLayout layout() override;

    const MonstersPullDownPtr& shade() const { return shade_; }
    const platform::DisplayPtr& veil() const { return veil_; }
    const platform::DisplayPtr& backBlock() const { return back_; }
    // The screen Back returns to.
    const std::string& cameFrom() const { return cameFrom_; }
    bool active() const { return !listening_.empty(); }

protected:
    void build(const TablePtr& collection) override;

private:
    void listen();
    bool onTouch(const platform::DisplayPtr& target, const platform::TouchEvent& e);
    void leave();
    void finishLeaving();
    platform::DisplayPtr element(const char* key) const;

    TablePtr collection_;
    platform::GroupPtr group_;
    platform::DisplayPtr veil_, back_;
    MonstersPullDownPtr shade_;
    std::string cameFrom_;
    Scope tweens_;
    Scope listening_;
    double backScale_ = 1;
};

ScenePtr makeMonstersScene(App& app);
// Registers "monsters" and its shade's layout class with the renderer.
void registerMonstersScene(View& view);

}  // namespace iq
