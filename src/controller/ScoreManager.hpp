// Block points: 100 for every destroyed block and 50 for every kill already in the combo
// chain, times the multiplier (2 while double points run), added to the run counters
// `score` and `comboValue`; each clearing of the grid before the round time ran out adds 1 to
// `feverEntered`.
//
// Made once per App (it makes Combo first) and never removed; its `block` listener is
// installed when it is made, so it always hears a death before Combo counts it.
#pragma once

#include <optional>
#include <string>

#include "framework/core/Scope.hpp"
#include "framework/u.hpp"
#include "model/Powerups.hpp"
#include "platform/Timers.hpp"

namespace iq {

struct AppEvent;

class ScoreManager : public Object {
public:
    static constexpr double BLOCK_POINTS = 100;
    static constexpr double COMBO_POINTS = 50;
    static constexpr double DOUBLE_POINTS_MS = 10000;

    explicit ScoreManager(App& app);
    ~ScoreManager() override;
    static constexpr const char* KEY = "ScoreManager";
    static ScoreManager& of(App& app) { return app.getOrMake<ScoreManager>(); }

    // Adds 100 x n x multiplier to `score` and 50 x the combo count x multiplier to
    // `comboValue`.
    void score(int n = 1);
    // Double points for 10 s (a running period starts again).
    void startPowerupMultiplier();
    void stopPowerupMultiplier();
    double multiplier() const { return multiplier_; }

    // The `powerupType` of a block given as an event target; none for anything else.
    static std::optional<PowerupType> powerupTypeOf(const Value& target);

private:
    void onBlock(const AppEvent& e);

    App& app_;
    Scope scope_;
    double multiplier_ = 1;
    platform::ScopedTimer doublePoints_;
};

}  // namespace iq
