/*
 * Turns a level-data name into the name of the power-up the block will hold, drawing at random for
 * a Mystery.
 */
#include "controller/monsters/Powerups.hpp"

#include "framework/util/Inventory.hpp"
#include "platform/Engine.hpp"

namespace iq {

namespace {
constexpr int LAST_ROUND = 9;  // no bumper in an episode's last round
}

std::string resolvePowerup(App& app, std::string_view levelName) {
    std::string name(levelName);
    // Dropping five characters relies on "Timed" standing at the very front.
    if (name.find("Timed") != std::string::npos) return name.substr(5);
    if (name.find("Mystery") == std::string::npos) return name;
    const auto last = static_cast<long long>(MYSTERY_POWERUPS.size());
    // The draw runs from 1 to the list's size, hence the minus one for the index.
    std::string pick(MYSTERY_POWERUPS[static_cast<std::size_t>(app.engine().random().range(1, last) - 1)]);
    if (powerupTypeOf(pick) == PowerupType::Bumper && app.inventory().number("round") == LAST_ROUND)
        pick = std::string(powerup(PowerupType::Bomb).name);
    return pick;
}

}  // namespace iq
