// The power-up block: a glass with an icon bobbing inside. A ball's touch collects it: the
// glass pops and the power-up's effect goes out on the bus (or, for a life, straight to the
// run's counters). Area effects collect it too, without a ball. A "Timed" one counts down on
// its glass clock and then is an empty glass that pops for nothing; a "Mystery" one holds a
// power-up drawn when it is made and keeps its question mark. In the warning row it shakes
// and pops in place, giving nothing and never falling.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controller/Block.hpp"
#include "controller/monsters/Powerups.hpp"

namespace iq {

class Powerup : public Block {
public:
    static constexpr double BEGAN_MS = 100;       // a resting touch collects this late
    static constexpr double GLIMMER_MS = 2500;
    static constexpr double GLIMMER_TWEEN_MS = 400;
    static constexpr double GLIMMER_TURN = 30;
    static constexpr double POP_RESET_MS = 800;
    static constexpr double EXPIRED_RESET_MS = 300;
    static constexpr double SHIMMER_AT_MS = 300;
    static constexpr double SHOCK_MS = 300;
    static constexpr int EXPIRY_FRAMES = 33;       // frames a step of the glass clock
    static constexpr int GLASS_FRAMES = 36;        // the clock's last frame: expired
    static constexpr double BOB = 1.5;

    Powerup(App& app, BlockDef def, std::string levelName);
    static BlockDef definition(const std::string& levelName);

    // A collection: the pop, then (unless expired or `noEffect`) the effect, the collection
    // sound, `powerup`/begin and the death. `ball` is the target of the ball-adding effects.
    void collect(bool noEffect = false, platform::DisplayPtr ball = {});

    void explode(std::optional<std::string> source = {}) override;
    void burn(std::optional<std::string> source = {}) override;
    void acidify() override;
    void shock() override;
    void warning() override;
    void drop() override;
    void startTimer() override;
    void collision(const platform::Collision& c) override;

    bool timed() const { return timed_; }
    bool expired() const { return expired_; }
    bool counting() const { return static_cast<bool>(expiryOp_); }
    bool glimmering() const { return glimmer_.isActive(); }
    bool bobbing() const { return static_cast<bool>(bobOp_); }
    int glassFrame() const;
    const PowerupEffect* effect() const { return effect_; }

protected:
    void onPlace() override;
    void onReset() override;
    bool warnParticles() const override { return false; }

private:
    void pop();
    void giveEffect(const platform::DisplayPtr& ball);
    void expire();
    void glimmer();
    void stopGlimmer();
    void stopBob() { stopFrameWork(bobOp_); }
    static void playAnywhere(App& app, const std::string& path);

    bool timed_ = false;
    bool expired_ = false;
    bool unexpired_ = false;
    const PowerupEffect* effect_ = nullptr;
    int expiry_ = EXPIRY_FRAMES;
    double restY_ = 0, bobTarget_ = 0, bobDivisor_ = 20;
    bool restSet_ = false;
    bool shocked_ = false;  // a shocked power-up glimmers no more
    LoopOp bobOp_, expiryOp_;
    platform::TimerHandle glimmer_;
    std::vector<platform::TweenHandle> glimmerTweens_;
};

// The maker the factory calls for every name containing "Powerup".
BlockPtr makePowerup(App& app, const std::string& name);

}  // namespace iq
