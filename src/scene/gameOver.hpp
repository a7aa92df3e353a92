// The game-over screen over the stopped play field: Replay plays the episode again from
// round 1, Home ends the run and goes to the title.
#pragma once

#include "scene/StandInScreen.hpp"

namespace iq {

class GameOverScene : public StandInScreen {
public:
    static constexpr const char* NAME = "gameOver";
    explicit GameOverScene(App& app) : StandInScreen(app, NAME) {}

protected:
    void build(const TablePtr& collection) override;
};

}  // namespace iq
