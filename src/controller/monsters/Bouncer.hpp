// The Bouncer: a small springy block of four hits that throws the ball back harder than it
// came. It counts a hit only when a ball leaves it, lights one corner per hit, pops, and
// blows up 200 ms after the fourth. It never goes back to the grid's pool: every Bouncer a
// row brings is newly built.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "controller/Block.hpp"

namespace iq {

class Bouncer : public InfectableBlock {
public:
    static constexpr int HITS = 4;
    static constexpr double BOUNCE = 2.5;
    static constexpr double POP = 0.3;
    static constexpr double POP_MS = 75;
    static constexpr double EXPLODE_MS = 200;
    static constexpr double OVERLAY_SCALE = 0.7;
    static constexpr double OVERLAY_GLOW = 0.8;

    static BlockDef definition();
    Bouncer(App& app, BlockDef def) : InfectableBlock(app, std::move(def)) {}

    void explode(std::optional<std::string> source = {}) override;
    void burn(std::optional<std::string> source = {}) override;
    void acidify() override;
    void shock() override;
    void warning() override;
    void beginZombie() override;
    void zombify() override;
    Block& reset() override;

    // The corner highlights lit (h1 .. h4).
    std::array<bool, 4> lit() const;

    // Called by `create`: the template's build, and the rest scale kept.
    void build() override;

protected:
    void onPlace() override;
    platform::Point burnAt() const override;

private:
    void onContact(const platform::Collision& c);
    int& quartersTouched(const platform::DisplayPtr& ball);
    void pop();
    void light(int n);
    void placeSmall(const platform::DisplayPtr& o, const char* glow);

    double xs_ = 1;
    platform::TimerHandle effect_;  // the 200 ms explosion after the last hit
    platform::TweenHandle popTween_;
    platform::DisplayPtr beneath_;
    // The balls touching it and how many of its quarters each touches.
    std::vector<std::pair<std::weak_ptr<platform::DisplayObject>, int>> touching_;  // an overlay a burn leaves under the burnt picture
};

BlockPtr makeBouncer(App& app, const std::string& name);

}  // namespace iq
