// The factories of the display group's modules (and Fonts), for the registry's catalogue.
#pragma once

#include <string>

#include "framework/u.hpp"

namespace iq {

// The factory of a display-layer module key; empty for any other key.
ModuleFactory displayModuleFactory(const std::string& key);

}  // namespace iq
