// The two kinds that die in a cloud which blows up their neighbours. A Red takes three hits,
// wobbling and losing a pair of eyes at each hit it survives; dying, it puffs a red cloud to
// both sides and the grid blows up its left and right neighbours. An Uno takes two hits and
// cracks at the first; dying, it puffs a blue cloud to the side it looks away from
// (`direction`), and the grid blows up the one neighbour there.
#pragma once

#include <optional>
#include <string>

#include "controller/Block.hpp"

namespace iq {

class Red : public InfectableBlock {
public:
    static constexpr double WOBBLE_MS = 60;
    static constexpr double EYE_PUSH = 10;
    static constexpr double EYE_MS = 75;
    static constexpr double CLOUD_DRIFT = 45;
    static constexpr double CLOUD_MS = 400;
    static constexpr double CLOUD_EVENT_MS = 100;
    static constexpr double CLOUD_DEATH_MS = 200;  // after the cloud's event

    Red(App& app, BlockDef def) : InfectableBlock(app, std::move(def)) {}

    // The red death cloud; nothing when not alive.
    void explode(std::optional<std::string> source = {}) override;
    void acidify() override;
    // A shaking Red can still be infected: the warning does not mark it warned.
    void warning() override;

protected:
    void damage(const BallTouch& ball) override;
    void hitSound(const BallTouch& ball) override;
    void onReset() override;
    void recoil(const BallTouch&) override {}  // it bumps in its hit reaction

private:
    void wobble(int step);
    platform::TweenHandle wobble_;
};

class Uno : public InfectableBlock {
public:
    static constexpr double CLOUD_DRIFT = 45;
    static constexpr double CLOUD_MS = 400;
    static constexpr double CLOUD_EVENT_MS = 100;
    static constexpr double CLOUD_DEATH_MS = 200;

    Uno(App& app, BlockDef def) : InfectableBlock(app, std::move(def)) {}

    // The blue death cloud; nothing when not alive or already in its cloud.
    void explode(std::optional<std::string> source = {}) override;
    // In its cloud an Uno is still alive for the grid but takes nothing more.
    void burn(std::optional<std::string> source = {}) override;
    void acidify() override;
    void shock() override;
    void beginZombie() override;
    void zombify() override;
    bool dying() const { return dying_; }

protected:
    void damage(const BallTouch& ball) override;
    void onPlace() override;
    void onReset() override;
    std::string burntName() const override { return "unoBurnt"; }

private:
    bool dying_ = false;
};

// A parked Red.
BlockPtr makeRed(App& app, const std::string& name);
// A parked Uno.
BlockPtr makeUno(App& app, const std::string& name);

}  // namespace iq
