// The Sleeper counts no hits: a plain ball wakes it, and for the 90 frames after the waking
// hit a plain ball kills it; then it falls asleep again. While it sleeps it snores now and
// then and letters "z" rise from it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controller/Block.hpp"
#include "framework/core/Scope.hpp"

namespace iq {

class Sleeper : public InfectableBlock {
public:
    static constexpr int AWAKE_FRAMES = 90;
    static constexpr int Z_FRAMES = 35;
    static constexpr double SNORE_MS = 2000;  // the snore period is 1 to 100 times this
    static constexpr int SNORE_MAX = 100;
    static constexpr double Z_RISE_MS = 3000;
    static constexpr double Z_X = 10, Z_Y = 8, Z_DX = -16, Z_DY = -12;
    static constexpr double Z_SIZE = 10;

    static BlockDef definition();
    Sleeper(App& app, BlockDef def) : InfectableBlock(app, std::move(def)) {}

    void explode(std::optional<std::string> source = {}) override;
    void burn(std::optional<std::string> source = {}) override;
    void acidify() override;
    void shock() override;
    void drop() override;
    Block& reset() override;
    void clean() override;

    bool asleep() const { return asleep_; }
    // Frames left awake; 0 when no countdown runs (asleep, or held awake by a shock).
    int wakeLeft() const { return wakeOp_ ? wake_ : 0; }
    bool snoring() const { return snore_.isActive(); }
    // The snore period of this sleep, ms.
    double snorePeriod() const { return snorePeriod_; }
    // The letters still rising, oldest first.
    const std::vector<platform::DisplayPtr>& letters() const { return letters_; }
    bool makingLetters() const { return static_cast<bool>(zOp_); }

protected:
    void onPlace() override;

private:
    void onContact(const platform::Collision& c);
    // A hit is dealt now and carried out 1 ms later.
    void deal(const BallTouch& ball);
    void carryOut(const BallTouch& ball);
    void wake(bool byBall, const BallTouch* ball);
    void fallAsleep();
    void stopSleeping();
    void showLetters(bool shown);
    void letterFrame();
    void makeLetter();

    bool asleep_ = true;
    int wake_ = 0;
    int z_ = Z_FRAMES;  // kept across places and resets
    double snorePeriod_ = 0;
    LoopOp wakeOp_, zOp_;
    platform::TimerHandle snore_, began_;
    std::vector<platform::DisplayPtr> letters_;
    // The letters' rise: it runs on through a reset and ends only with the block.
    Scope letterScope_;
};

BlockPtr makeSleeper(App& app, const std::string& name);

}  // namespace iq
