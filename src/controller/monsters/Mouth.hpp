// The Mouth: a one-hit block that swallows a plain, small or points ball instead of being hit
// by it, holds it out of play while it chews, spits it back 850 ms after the contact and dies
// 250 ms later. Strong, bomb, acid and fire balls kill it outright. Every way it leaves play
// (death, fire, acid, infection, the fall, being parked) lets a held ball out first.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "controller/Block.hpp"

namespace iq {

class Ball;

class Mouth : public InfectableBlock {
public:
    static constexpr double SWALLOW_MS = 50;
    static constexpr double CHEW_MS = 800;
    static constexpr double GONE_MS = 100;  // the chew when the ball vanished meanwhile
    static constexpr double DEATH_MS = 250;  // from the spit to the blow-up
    static constexpr double SPIT_SCALE_MS = 75;
    static constexpr double SPIT_BELOW = 5;
    static constexpr int SPIT_SPEED = 230;

    static BlockDef definition();
    Mouth(App& app, BlockDef def) : InfectableBlock(app, std::move(def)) {}

    // Lets the held ball out towards the middle of the field; nothing when none is held.
    void spit() override;
    void explode(std::optional<std::string> source = {}) override;
    void burn(std::optional<std::string> source = {}) override;
    void acidify() override;
    void zombify() override;
    void drop() override;
    // Parks the Mouth; a ball it still holds goes back into play.
    Block& reset() override;
    void clean() override;

    std::shared_ptr<Ball> held() const { return held_.lock(); }

protected:
    void onPlace() override;
    platform::Point burnAt() const override { return {0.485 * width_, 0.325 * height_}; }

private:
    void onContact(const platform::Collision& c);
    void swallow(const std::shared_ptr<Ball>& ball);
    void chew();
    void release(bool sound);
    platform::Point mouthIn(const platform::DisplayObject& o, double dy = 0) const;

    std::weak_ptr<Ball> held_;
    platform::TweenHandle swallow_;
    platform::TimerHandle chew_;
};

BlockPtr makeMouth(App& app, const std::string& name);

}  // namespace iq
