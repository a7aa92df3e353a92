// The power-ups a level-data name holds: the catalogue (`model/Powerups.hpp`) and the
// Mystery draw.
#pragma once

#include <string>
#include <string_view>

#include "framework/u.hpp"
#include "model/Powerups.hpp"

namespace iq {

// The power-up a level-data name holds: the name without its "Timed" prefix, or for a Mystery
// one drawn now (in the last round of an episode a drawn bumper becomes a bomb).
std::string resolvePowerup(App& app, std::string_view levelName);

}  // namespace iq
