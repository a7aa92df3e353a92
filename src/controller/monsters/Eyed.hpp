// The two one-eyed kinds. A Green dies at its first hit and turns its pupil towards where the
// balls strike near it; an Orange takes two hits, turns red at the first and sweeps its eye
// from side to side. Both blink every 240 to 480 frames.
#pragma once

#include <optional>
#include <string>

#include "controller/Block.hpp"

namespace iq {

class Green : public InfectableBlock {
public:
    static constexpr double LOOK_RANGE = 150;  // balls striking nearer turn the pupil
    static constexpr double PUPIL_LIMIT = 80;
    static constexpr double PUPIL_EASE = 10;   // the pupil closes 1/10 of the gap a frame

    Green(App& app, BlockDef def) : InfectableBlock(app, std::move(def)) {}
    static BlockDef definition();

    void explode(std::optional<std::string> source = {}) override;
    // Where the pupil is turning to, in degrees (0 straight down, negative to the right).
    double pupilTarget() const { return target_; }
    // The pupil's angle for a strike at (x, y), seen from home (cx, cy).
    static double lookAt(double cx, double cy, double x, double y);

protected:
    void onPlace() override;
    void onReset() override;
    void shutEyes(bool shut) override;
    platform::Point burnAt() const override;

private:
    double target_ = 0;  // kept from one life to the next: a reused Green looks where it last did
};

class Orange : public InfectableBlock {
public:
    static constexpr double PUPIL_SWEEP = 80;
    static constexpr int PUPIL_STEP_MAX = 10;
    static constexpr double SMOKE_MS = 150;  // a blow-up from outside smokes this long first

    Orange(App& app, BlockDef def) : InfectableBlock(app, std::move(def)) {}
    void build() override;
    static BlockDef definition();

    void explode(std::optional<std::string> source = {}) override;
    void burn(std::optional<std::string> source = {}) override;
    void acidify() override;
    // Degrees the pupil turns a frame; its sign flips at the ends of the sweep.
    int pupilStep() const { return step_; }
    void setPupilStep(int step) { step_ = step; }
    bool red() const;

protected:
    void hitReaction(const BallTouch& ball) override;
    void finishKill(const BallKind* ball) override;
    void onPlace() override;
    void onReset() override;
    void shutEyes(bool shut) override;
    platform::Point burnAt() const override;

private:
    void show(const char* part, bool on);

    int step_ = 0;  // drawn once when the block is made, kept on reuse
    bool dissolving_ = false;  // acid's blow-up smokes
};

BlockPtr makeGreen(App& app, const std::string& name);
BlockPtr makeOrange(App& app, const std::string& name);

}  // namespace iq
