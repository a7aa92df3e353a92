// The pause screen over the stopped play field: Resume goes back to play, Menu ends the run
// and goes to the title.
#pragma once

#include "scene/StandInScreen.hpp"

namespace iq {

class PauseScene : public StandInScreen {
public:
    static constexpr const char* NAME = "pause";
    explicit PauseScene(App& app) : StandInScreen(app, NAME) {}

protected:
    void build(const TablePtr& collection) override;
};

}  // namespace iq
