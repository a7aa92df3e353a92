// The two kinds whose death throws a beam across the grid: the Ogre's runs along its row and
// the Skull's along its column, and the grid burns every living block the beam crosses. Both
// take three hits. The Ogre's eye follows the ball, its lid sinks and its glow brightens with
// each hit; the Skull flashes red. A dying Ogre or Skull takes no further effect, so a beam
// always ends in exactly one death.
#pragma once

#include <optional>
#include <string>

#include "controller/Block.hpp"

namespace iq {

// What both beam kinds share: the dying flag and its guard over the other deaths and
// reactions, and the beam's timeline (event at 100 ms, death at 500 ms).
class BeamBlock : public InfectableBlock {
public:
    static constexpr double BEAM_EVENT_MS = 100;
    static constexpr double BEAM_DEATH_MS = 500;
    static constexpr double SHAKE = 2;  // the death shake's reach either way

    BeamBlock(App& app, BlockDef def) : InfectableBlock(app, std::move(def)) {}

    // The death beam; nothing when not alive or already dying.
    void explode(std::optional<std::string> source = {}) override;
    void burn(std::optional<std::string> source = {}) override;
    void acidify() override;
    void shock() override;
    void beginZombie() override;
    void zombify() override;
    bool dying() const { return dying_; }

protected:
    void onReset() override;
    // Per kind: the beam overlay shown and grown, the death shake started, and the last
    // step before the blow-up.
    virtual void showBeam() = 0;
    virtual void startDeathShake() = 0;
    virtual void beforeBlowUp() {}
    // The beam shown behind the picture, growing across from `from` to `to` as it fades in.
    void growBeam(const PicturePtr& beam, const std::string& kind, platform::Prop across,
                  double from, double to, double ms);

    bool dying_ = false;
    LoopOp deathShake_;
};

class Ogre : public BeamBlock {
public:
    static constexpr double LID_STEP = 1.5;
    static constexpr double LID_MS = 200;
    static constexpr double LOOK_RANGE = 150;
    static constexpr double BEAM_IN_MS = 400;

    Ogre(App& app, BlockDef def) : BeamBlock(app, std::move(def)) {}
    double pupilTarget() const { return target_; }
    double oy = 0;  // home of the vertical death shake

protected:
    void damage(const BallTouch& ball) override;
    void hitSound(const BallTouch& ball) override;
    void onPlace() override;
    void onReset() override;
    void showBeam() override;
    void startDeathShake() override;
    void beforeBlowUp() override;

private:
    void look(double bx, double by);
    double target_ = 0;
    double lidHome_ = 0;
    bool lidKnown_ = false;
    bool slid_ = false;  // its row slid down while it shook
    LoopOp pupilEase_;
};

class Skull : public BeamBlock {
public:
    static constexpr int RED_HOLD = 50;
    static constexpr double RED_FADE = 0.025;
    static constexpr double BEAM_IN_MS = 300;

    Skull(App& app, BlockDef def) : BeamBlock(app, std::move(def)) {}

    void burn(std::optional<std::string> source = {}) override;
    void acidify() override;
    void shock() override;
    // The bottom-row warning; a Skull is never marked warned, so it can still be infected.
    void warning() override;
    bool redFading() const { return static_cast<bool>(redFade_); }

protected:
    void damage(const BallTouch& ball) override;
    void onPlace() override;
    void onReset() override;
    void showBeam() override;
    void startDeathShake() override;
    void beforeBlowUp() override;

private:
    // Red at full alpha; with `fade` the red fades after the hold.
    void flash(bool fade = true);
    void stopRedFade();
    int hold_ = 0;
    LoopOp redFade_;
};

// A parked Ogre.
BlockPtr makeOgre(App& app, const std::string& name);
// A parked Skull.
BlockPtr makeSkull(App& app, const std::string& name);

}  // namespace iq
