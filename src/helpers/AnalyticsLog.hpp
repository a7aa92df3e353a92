// The analytics plug-in as the levels below the plug-ins reach it: found under its global name
// in the registry and heard through this interface, so a controller logs without knowing the
// plug-in. Nil, or an object of another class, under the name means nothing is logged.
#pragma once

#include <memory>
#include <string>

#include "framework/core/Table.hpp"
#include "framework/u.hpp"

namespace iq {

class AnalyticsLog {
public:
    static constexpr const char* GLOBAL_NAME = "Flurry";

    virtual ~AnalyticsLog() = default;
    virtual void log(const std::string& text) = 0;

    // The analytics object of the app, null while none is loaded.
    static std::shared_ptr<AnalyticsLog> of(App& app) {
        return app.registry().get(GLOBAL_NAME).as<AnalyticsLog>();
    }

    // The game's event texts logged below the plug-ins.
    static std::string replayingEpisode(int episode) {
        return "Scene: Game, Event: Replaying Episode, Episode: " + std::to_string(episode);
    }
};

}  // namespace iq
