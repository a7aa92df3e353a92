// The game-network plug-in, registered as "Leaderboard": posts episode scores and unlocks
// achievements by title, and opens the network's own lists. On iOS devices it talks to the
// "gamecenter" service, elsewhere to "openfeint"; the model hands it each title's identifier
// per service. It signs in on every application start and resume.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "framework/u.hpp"
#include "model/Leaderboards.hpp"
#include "platform/Input.hpp"
#include "platform/Value.hpp"

namespace iq {

class Leaderboard : public Object {
public:
    static constexpr const char* GLOBAL_NAME = "Leaderboard";

    explicit Leaderboard(App& app);
    ~Leaderboard() override;
    Leaderboard(const Leaderboard&) = delete;
    Leaderboard& operator=(const Leaderboard&) = delete;

    // Keeps the credentials for the network used off iOS, marks the player signed out and
    // starts hearing the application's start, resume, suspend and exit.
    void init(const std::string& productKey, const std::string& secret,
              const std::string& displayName, const std::string& appId);
    // Loads the named model module; one with a config initialises the plug-in and registers
    // all its rows. Any other name registers nothing.
    void initWithModel(const std::string& moduleName);
    // The same, from a model already built.
    void initWithModel(const LeaderboardsModel& model);

    // Registers a title's identifier; services other than "gamecenter" and "openfeint" are
    // ignored, and a later row of the same service and title replaces the earlier.
    void add(const std::string& service, const std::string& title, const std::string& id,
             const std::string& displayText = "");
    void addAchievment(const std::string& service, const std::string& title,
                       const std::string& id);

    // Posts the value (a number or a numeric text) to the title's leaderboard. Not awaited;
    // an unregistered title or a value that is no number sends nothing.
    void score(const std::string& title, const Value& value);
    void achieve(const std::string& title, double percent = 100);
    // "leaderboards", "achievements" or "" (the network's default list).
    void show(const std::string& what = "");

    bool signedIn() const { return signedIn_; }
    // The service in use on this device.
    std::string service() const;

private:
    struct Board {
        std::string id;
        std::string displayText;
    };

    void signIn();
    void onLifecycle(platform::Lifecycle l);
    bool ios() const;

    App& app_;
    platform::GameNetworkCredentials credentials_;
    std::map<std::string, std::map<std::string, Board>> boards_;        // service -> title
    std::map<std::string, std::map<std::string, std::string>> awards_;  // service -> title -> id
    bool signedIn_ = false;
    std::uint64_t systemListener_ = 0;
    bool listening_ = false;
    // Answers that arrive after the plug-in is gone find this expired.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

PluginSource leaderboardPlugin();

}  // namespace iq
