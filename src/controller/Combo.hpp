// Combos: the blocks destroyed since a ball last touched a drawn line. From the second kill
// of a chain on, every kill sends the `combo` record, shows the burst (the count with an
// "x" and the word for combo) and, once per chain, adds 1 to the store's `combos`.
//
// Made once per App and never removed: its `game` listener is installed when it is made;
// the `block` and `ball` listener comes and goes with the round (from a launch, or 1 s after
// a round start in episode 0, until a game over or a round completion).
#pragma once

#include "framework/core/Scope.hpp"
#include "framework/events/Manager.hpp"
#include "framework/u.hpp"
#include "platform/Group.hpp"
#include "platform/Timers.hpp"
#include "platform/Tweens.hpp"

namespace iq {

class DropShadowText;

class Combo : public Object {
public:
    static constexpr double BURST_WIDTH = 43;
    static constexpr double NUMBER_SIZE = 24;
    static constexpr double WORD_SIZE = 38;
    static constexpr double ROTATION = -25;
    static constexpr double RIGHT_TURN = 40;      // the burst right of the centre is turned
    static constexpr double EPISODE0_DELAY_MS = 1000;
    static constexpr double HOLD_MS = 400;         // before the shrink-out

    explicit Combo(App& app);
    ~Combo() override;
    // The App's one Combo, made (and its listener installed) on first use.
    static constexpr const char* KEY = "Combo";
    static Combo& of(App& app) { return app.getOrMake<Combo>(); }

    // Blocks destroyed in the chain so far.
    int current() const { return count_; }
    bool counting() const { return counting_; }
    // The burst on screen, or null.
    const platform::GroupPtr& burst() const { return burst_; }

private:
    void onGame(const AppEvent& e);
    void onPlay(const AppEvent& e);  // `block` and `ball`
    void startCounting();
    void stopCounting();
    void endChain();
    void show();
    void build();
    void shrinkOut();
    void removeBurst();

    App& app_;
    Scope scope_;
    ListenerRef play_;  // one function for `block` and `ball`
    bool counting_ = false;
    int count_ = 0;
    bool chainCounted_ = false;
    platform::GroupPtr burst_;
    std::shared_ptr<DropShadowText> number_;
    double pictureWidth_ = 0;  // the burst picture's own width
    platform::TweenHandle tween_;
    platform::ScopedTimer delayedStart_;
};

}  // namespace iq
