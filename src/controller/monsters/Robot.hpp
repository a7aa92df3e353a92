// The Robot: two hits; a hit it survives shocks itself, and its death shocks its eight
// neighbours at once and blows itself up 200 ms later, after which the grid blows up the
// living neighbours (a neighbouring Robot starts its own two-stage death in turn). It twitches
// now and then while it waits.
#pragma once

#include <optional>
#include <string>

#include "controller/Block.hpp"

namespace iq {

class Robot : public InfectableBlock {
public:
    static constexpr double DEATH_MS = 200;
    static constexpr int TWITCH_MIN = 90, TWITCH_MAX = 150;

    Robot(App& app, BlockDef def) : InfectableBlock(app, std::move(def)) {}

    // The two-stage death: the shock at once, the blow-up 200 ms later if it is still alive.
    void explode(std::optional<std::string> source = {}) override;
    int twitchIn() const { return twitch_; }

protected:
    void damage(const BallTouch& ball) override;
    void onPlace() override;
    void onReset() override;
    platform::Point burnAt() const override { return {20, 12}; }

private:
    int twitch_ = 0;
    LoopOp twitchOp_;
};

// A parked Robot.
BlockPtr makeRobot(App& app, const std::string& name);

}  // namespace iq
