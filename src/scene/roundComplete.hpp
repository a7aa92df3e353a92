// The round-complete screen over the stopped play field: it tallies the round into the
// episode's points and goes on to the next round; after round 9 it reports the episode as
// complete and its Next ends the run.
#pragma once

#include "scene/StandInScreen.hpp"

namespace iq {

class RoundCompleteScene : public StandInScreen {
public:
    static constexpr const char* NAME = "roundComplete";
    static constexpr int LAST_ROUND = 9;
    static constexpr double FEVER_POINTS = 1000;

    explicit RoundCompleteScene(App& app) : StandInScreen(app, NAME) {}

    // The round's total before the multiplier: block points, combo points and 1000 for each
    // clearing of the grid before the round time ran out.
    static double roundSum(App& app);

protected:
    void build(const TablePtr& collection) override;
};

}  // namespace iq
