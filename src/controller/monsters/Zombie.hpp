// The Zombie: a four-hit block that spreads. At a period of its own it asks the grid to infect
// a neighbour ("zombify"); the grid turns that neighbour into a new Zombie a little over 5 s
// later unless the infection is called off. It loses a tooth on each survived hit and its
// eyes pulse while it lives. It is never infected itself.
#pragma once

#include <optional>
#include <string>

#include "controller/Block.hpp"

namespace iq {

class Zombie : public Block {
public:
    static constexpr int HITS = 4;
    static constexpr int PERIOD = 300;  // infection period: 300 + a pick from -20 to 100
    static constexpr int PERIOD_LOW = -20, PERIOD_HIGH = 100;
    static constexpr double EYE_STEP = 0.05, EYE_RISE = 0.1, EYE_NEAR = 0.01;
    static constexpr double TOOTH_DELAY_MS = 50, TOOTH_MS = 125, TOOTH_FALL = 10;

    static BlockDef definition();
    Zombie(App& app, BlockDef def);

    void explode(std::optional<std::string> source = {}) override;
    void burn(std::optional<std::string> source = {}) override;

    int period() const { return period_; }
    // Frames left before the next infection request; whether that count runs.
    int infectionLeft() const { return count_; }
    bool counting() const { return static_cast<bool>(countOp_); }

protected:
    void damage(const BallTouch& ball) override;
    void hitSound(const BallTouch& ball) override;
    void onPlace() override;
    void onReset() override;
    std::string burntName() const override { return eventType() + "Burnt"; }

private:
    void onContact(const platform::Collision& c);
    void countFrame();
    void eyeFrame();
    void dropTooth(int n);
    void callOffInfection();

    int period_ = PERIOD;
    int count_ = 0;
    double eyeTarget_ = 0;
    bool endedHit_ = false;  // the hit being dealt comes from a contact's end
    LoopOp countOp_, eyeOp_;
};

BlockPtr makeZombie(App& app, const std::string& name);

}  // namespace iq
