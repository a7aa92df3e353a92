// The two kinds that change their cell: the Spider hops on a timer to a free cell next to it
// and is whole again after every hop; the Ghost fades out when a hit leaves it alive and
// fades in again in a free cell of the upper rows. Both only ask for the move ("findEmpty");
// the grid carries it out by placing them in the new cell.
#pragma once

#include <optional>
#include <string>

#include "controller/Block.hpp"

namespace iq {

class Spider : public InfectableBlock {
public:
    static constexpr int HITS = 3;
    static constexpr int HOP_FRAMES = 120;  // between two hop attempts
    static constexpr int HOP_SPREAD = 30;   // the first attempt after a place: 120 +- 30
    static constexpr int BUMPED_HOP_FRAMES = 90;

    static BlockDef definition();
    Spider(App& app, BlockDef def) : InfectableBlock(app, std::move(def)) {}

    void explode(std::optional<std::string> source = {}) override;
    void burn(std::optional<std::string> source = {}) override;
    void acidify() override;
    Block& reset() override;

    // Frames left before the next hop attempt; whether the hop tick runs.
    int hopLeft() const { return hop_; }
    bool hopping() const { return static_cast<bool>(hopOp_); }
    int clipFrame() const;

protected:
    void damage(const BallTouch& ball) override;
    void recoil(const BallTouch& ball) override;
    void onPlace() override;
    void onReset() override;

private:
    void hopAttempt();

    LoopOp hopOp_;
    int hop_ = 0;
};

class Ghost : public InfectableBlock {
public:
    static constexpr int HITS = 3;
    static constexpr double FADE_OUT_MS = 400;
    static constexpr double FADE_IN_MS = 300;
    static constexpr double SOLID_MS = 100;  // no body in a new cell for this long

    static BlockDef definition();
    Ghost(App& app, BlockDef def) : InfectableBlock(app, std::move(def)) {}
    // A parked ghost, or one placed at `at` at once.
    static BlockPtr make(App& app, std::optional<platform::Point> at = {});

    // A living ghost keeps its hits and its mark; a parked one starts afresh. It fades in,
    // and its body comes back 100 ms later.
    void place(double x, double y) override;
    // Dissolves where it stands: a fade-out under way stops, so it never moves on.
    void acidify() override;

    bool fadingOut() const { return fade_.isActive() && fadingOut_; }

protected:
    void damage(const BallTouch& ball) override;
    void recoil(const BallTouch&) override {}
    platform::Point burnAt() const override { return {20, 12}; }
    std::string burntName() const override { return eventType() + "Burnt"; }

private:
    void faded();

    platform::TweenHandle fade_;
    bool fadingOut_ = false;
};

BlockPtr makeSpider(App& app, const std::string& name);
BlockPtr makeGhost(App& app, const std::string& name);

}  // namespace iq
