// The analytics plug-in, registered as "Flurry": started once with the build's key for the
// device family, it logs short texts naming a screen and what the player did ("Scene:
// Objectives, Event: Checking Objectives"). A text logged before the start is dropped, never
// sent later. The same object is registered as "Log". Its global name and the interface the
// lower levels log through are AnalyticsLog's.
#pragma once

#include <string>

#include "framework/u.hpp"
#include "helpers/AnalyticsLog.hpp"

namespace iq {

class Flurry : public Object, public AnalyticsLog {
public:
    static constexpr const char* LOG_NAME = "Log";

    explicit Flurry(App& app) : app_(app) {}

    void init(const std::string& apiKey);
    void log(const std::string& text) override;
    bool started() const { return started_; }

    // The game's event texts (replayingEpisode is AnalyticsLog's).
    static constexpr const char* CHECKING_OBJECTIVES = "Scene: Objectives, Event: Checking Objectives";
    static constexpr const char* SHARING_RANK = "Scene: Objectives, Event: Sharing Rank On Facebook";
    static constexpr const char* BOXERS = "Scene: Episode Select, Event: Boxers";

private:
    App& app_;
    bool started_ = false;
};

PluginSource flurryPlugin();

}  // namespace iq
