/*
 * Builds the game network's rows by joining fixed titles with identifiers looked up in the
 * settings. Each title is tried on both services, and a row is added just when the lookup gives an
 * identifier. The title lists thus set both the row order and the settings keys that are read.
 */
#include "model/Leaderboards.hpp"

#include "platform/Settings.hpp"

namespace iq::Leaderboards {

namespace {

constexpr const char* POINTS = "Points";

std::string idOf(const platform::Settings& s, const std::string& kind, const std::string& service,
                 const std::string& title) {
    // Titles may hold blanks but never dots, so the dotted path stays unambiguous.
    return s.text("gameNetwork." + kind + "." + service + "." + title);
}

}  // namespace

const std::vector<std::string>& leaderboardTitles() {
    // A function-local static, so the returned reference stays valid for later callers. The titles
    // double as the last part of the settings path; changing one here means changing its key
    // there.
    static const std::vector<std::string> titles{"Episode1", "Episode2", "Episode3",
                                                 "Episode4", "Endless",  "Dod E"};
    return titles;
}

const std::vector<std::string>& achievementTitles() {
    static const std::vector<std::string> titles{
        "Block Star",         "Square Dancer",      "Cube Crusher",       "Square Devil",
        "Rectangle Wrangler", "Block Buster",       "Polygon Pulverizer", "Rhombus Wrassler",
        "Block Belt",         "Dod E Complete",     "Episode 1 Complete", "Episode 2 Complete",
        "Episode 3 Complete", "Episode 4 Complete"};
    return titles;
}

LeaderboardsModel build(const platform::Settings& s, bool hd) {
    LeaderboardsModel m;
    m.hasConfig = true;
    m.config.productKey = s.text("gameNetwork.productKey");
    m.config.secret = s.text("gameNetwork.secret");
    m.config.displayName = s.text("gameNetwork.displayName", "Inkquake");
    m.config.appId = s.text("gameNetwork.appId");
    // The HD choice changes only the settings key. The rows still carry the service name
    // "gamecenter", so code that matches on service need not know the build. For "Dod E" in HD the
    // path is "gameNetwork.leaderboards.gamecenterHD.Dod E".
    const std::string gc = hd ? "gamecenterHD" : "gamecenter";
    for (const auto& title : leaderboardTitles()) {
        if (auto id = idOf(s, "leaderboards", gc, title); !id.empty())
            m.leaderboards.push_back({"gamecenter", title, id, ""});
        if (auto id = idOf(s, "leaderboards", "openfeint", title); !id.empty())
            m.leaderboards.push_back({"openfeint", title, id, POINTS});
    }
    for (const auto& title : achievementTitles()) {
        if (auto id = idOf(s, "achievements", gc, title); !id.empty())
            m.achievements.push_back({"gamecenter", title, id});
        if (auto id = idOf(s, "achievements", "openfeint", title); !id.empty())
            m.achievements.push_back({"openfeint", title, id});
    }
    return m;
}

}  // namespace iq::Leaderboards
