// The analytics plug-in, registered as "Flurry": started once with the build's key for the
// device family, it logs short texts naming a screen and what the player did ("Scene:
// Objectives, Event: Checking Objectives"). A text logged before the start is dropped, never
// sent later. The same object is registered as "Log".
#pragma once

#include <string>

#include "framework/u.hpp"

namespace iq {

class Flurry : public Object {
public:
    static constexpr const char* GLOBAL_NAME = "Flurry";
    static constexpr const char* LOG_NAME = "Log";

    explicit Flurry(App& app) : app_(app) {}

    void init(const std::string& apiKey);
    void log(const std::string& text);
    bool started() const { return started_; }

    // The game's event texts.
    static std::string replayingEpisode(int episode);
    static constexpr const char* CHECKING_OBJECTIVES = "Scene: Objectives, Event: Checking Objectives";
    static constexpr const char* SHARING_RANK = "Scene: Objectives, Event: Sharing Rank On Facebook";
    static constexpr const char* BOXERS = "Scene: Episode Select, Event: Boxers";

private:
    App& app_;
    bool started_ = false;
};

PluginSource flurryPlugin();

}  // namespace iq
