/*
 * Turns block deaths into run counters. A death event passes through `onBlock`, which may first
 * start double points and then calls `score`; that reads the combo count and the shared
 * multiplier. A timer puts the multiplier back to 1.
 */
#include "controller/ScoreManager.hpp"

#include <memory>

#include "controller/Block.hpp"
#include "controller/Combo.hpp"
#include "events.hpp"
#include "framework/events/Manager.hpp"
#include "framework/util/Inventory.hpp"
#include "platform/DisplayObject.hpp"
#include "platform/Engine.hpp"

namespace iq {

namespace {
constexpr const char* ALL_BLOCKS_DEAD = "allBlocksDead";
}  // namespace

ScoreManager::ScoreManager(App& app) : app_(app) {
    Combo::of(app);  // its `game` listener comes first
    app.manager().listen(scope_, BLOCK, [this](const AppEvent& e) { onBlock(e); });
}

ScoreManager::~ScoreManager() = default;


std::optional<PowerupType> ScoreManager::powerupTypeOf(const Value& target) {
    if (auto block = target.as<Block>()) return block->powerupType;
    auto obj = target.as<platform::DisplayObject>();
    if (!obj) return std::nullopt;
    return iq::powerupTypeOf(obj->props.get("powerupType").textOr(""));
}

void ScoreManager::score(int n) {
    // With a combo count of 3 and the multiplier at 2, score(1) gives 100 x 1 x 2 = 200 points and
    // adds 50 x 3 x 2 = 300 to `comboValue`.
    Inventory& inv = app_.inventory();
    inv.score(BLOCK_POINTS * n * multiplier_);
    inv.add("comboValue", COMBO_POINTS * Combo::of(app_).current() * multiplier_);
}

void ScoreManager::startPowerupMultiplier() {
    // The old timer must go first, or it would end the new period early. Periods do not add up: a
    // second start at 6 s ends at 16 s.
    stopPowerupMultiplier();
    multiplier_ = 2;
    doublePoints_ = app_.engine().timers().performWithDelay(
        DOUBLE_POINTS_MS, [this](const platform::TimerEvent&) { stopPowerupMultiplier(); });
}

void ScoreManager::stopPowerupMultiplier() {
    doublePoints_.get().cancel();
    multiplier_ = 1;
}

void ScoreManager::onBlock(const AppEvent& e) {
    if (e.phase != BLOCK.dead.phase) return;
    const std::string type = e.get(FIELD.type).textOr("");
    // This event comes in the dead phase too but stands for the whole grid, so it returns before
    // any points are given.
    if (type == ALL_BLOCKS_DEAD) {
        app_.inventory().add("feverEntered", 1);
        return;
    }
    // The points ball's own death already counts double.
    if (powerupTypeOf(e.target) == PowerupType::PointsBall) startPowerupMultiplier();
    score(1);
}

}  // namespace iq
