// Seeds the engine's random generator from the clock (milliseconds since the start) and
// throws the first three draws away, before anything else draws.
#pragma once

#include "framework/u.hpp"

namespace iq {

class Misc : public Module {
public:
    Misc(App& app, std::string key);
};

}  // namespace iq
