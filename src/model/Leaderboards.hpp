// The game network's model: the credentials of the network used off iOS and, for every
// leaderboard and achievement title, its identifier on each service. Titles and display
// units are the game's own; identifiers and credentials are settings of the build
// ("gameNetwork" in settings.json), so nothing secret is built in.
#pragma once

#include <string>
#include <vector>

#include "platform/GameNetwork.hpp"

namespace iq::platform {
class Settings;
}

namespace iq {

struct LeaderboardRow {
    std::string service;  // "gamecenter" or "openfeint"
    std::string title;
    std::string id;
    std::string displayText;  // openfeint rows: the unit shown after the score
};

struct AchievementRow {
    std::string service;
    std::string title;
    std::string id;
};

struct LeaderboardsModel {
    bool hasConfig = false;
    platform::GameNetworkCredentials config;
    std::vector<LeaderboardRow> leaderboards;
    std::vector<AchievementRow> achievements;
};

namespace Leaderboards {

inline constexpr const char* MODULE_NAME = "model/Leaderboards";

// The titles, in the order the rows list them.
const std::vector<std::string>& leaderboardTitles();
const std::vector<std::string>& achievementTitles();

// One row per title and service. hd picks the Game Center identifiers of the HD build. A
// title whose identifier is missing from the settings gets no row (it then sends nothing).
LeaderboardsModel build(const platform::Settings& settings, bool hd);

}  // namespace Leaderboards

}  // namespace iq
