#include "framework/core/Misc.hpp"

#include <cstdint>

#include "platform/Engine.hpp"

namespace iq {

Misc::Misc(App& app, std::string key) : Module(app, std::move(key)) {
    platform::Engine& e = app.engine();
    // The clock's milliseconds since the start, mixed with the run's seed so that --seed
    // still decides the game; the first draws are thrown away.
    const auto ms = static_cast<std::uint64_t>(e.clock().nowMs());
    e.random().seed(e.options().seed ^ ms);
    for (int i = 0; i < 3; ++i) e.random().real();
}

}  // namespace iq
