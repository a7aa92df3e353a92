// The game-over screen over the stopped play field: a hanging card with "Game Over", the
// round reached, the monster last met in this episode and the round's block points; Replay
// plays the episode again from round 1, Home ends the run and goes to the title. A random
// voice line plays; the back key shows the exit alert. The objectives shade hangs its handle
// from the top (Home and Replay take no touches while it is down); when every objective of
// the current set is done it first comes down by itself for the rank-up, and the buttons
// come in once the player has closed it.
#pragma once

#include <memory>
#include <string>

#include "framework/core/Scope.hpp"
#include "helpers/Scene.hpp"
#include "platform/Group.hpp"
#include "scene/PlayScreens.hpp"

namespace iq {

class View;
class SlideView;
class MonsterIdle;

class GameOverScene : public Scene {
public:
    static constexpr const char* NAME = "gameOver";
    static constexpr const char* LOOP_GROUP = "gameOver";
    static constexpr int VOICES = 8;

    explicit GameOverScene(App& app) : Scene(app, NAME) {}
    ~GameOverScene() override;

    SceneLayout layout() override;

    // The kind shown on the card for an episode and round.
    static std::string monsterFor(int episode, int round);

    const platform::GroupPtr& buttons() const { return buttons_; }
    const platform::GroupPtr& card() const { return card_; }
    const platform::DisplayPtr& monster() const { return monster_; }
    const std::shared_ptr<MonsterIdle>& idle() const { return idle_; }
    bool ready() const { return ready_; }
    const std::shared_ptr<ObjectivesPullDown>& shade() const { return shade_.shade(); }

protected:
    void build(const TablePtr& collection) override;

private:
    void animateIn();
    void wire();
    void onShade(bool down);
    void leave(const std::string& type);
    void cleanUp();

    TablePtr collection_;
    platform::GroupPtr buttons_, card_;
    platform::DisplayPtr monster_;
    std::shared_ptr<MonsterIdle> idle_;
    std::shared_ptr<SlideView> carousel_;
    playscreen::HostedShade shade_;
    Scope tweens_, handlers_;
    bool ready_ = false;
};

// Registers "gameOver" with the renderer.
void registerGameOverScene(View& view);

}  // namespace iq
