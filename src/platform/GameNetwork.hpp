// The game network behind an interface: sign in, post scores, unlock achievements and show
// the network's own lists. The local network keeps the best scores and the unlocked
// achievements in "gamenetwork.json" in the documents folder and shows them in an in-game
// list panel. Credentials are only held in memory.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Deferred.hpp"
#include "platform/Wording.hpp"

namespace iq::platform {

class Files;
class Settings;

struct GameNetworkCredentials {
    std::string productKey, secret, displayName, appId;
};

class GameNetwork {
public:
    using SignedIn = std::function<void(bool signedIn)>;
    virtual ~GameNetwork() = default;

    // service: "gamecenter" or "openfeint"; the answer comes at a later frame.
    virtual void init(const std::string& service, const GameNetworkCredentials& credentials,
                      SignedIn done) = 0;
    // displayText is shown beside the score ("83000 Points"); may be empty.
    virtual void submitScore(const std::string& leaderboardId, double score,
                             const std::string& displayText) = 0;
    virtual void unlockAchievement(const std::string& achievementId, double percent,
                                   bool showBanner) = 0;
    // what: "leaderboards", "achievements" or "" (both).
    virtual void show(const std::string& what) = 0;
    virtual void update() {}
};

class LocalGameNetwork : public GameNetwork {
public:
    static constexpr const char* FILE_NAME = "gamenetwork.json";
    // Shows a titled list of lines (the native list panel).
    using Presenter = std::function<void(const std::string& title, std::vector<std::string>)>;

    // The keys of the lists' titles and of the line of an empty list in the language table.
    static constexpr const char* ALL_TITLE = "High Scores";
    static constexpr const char* EMPTY_LINE = "Nothing yet";

    // settings (optional) turns identifiers back into the titles the lists show; wording
    // (optional) words the titles, the texts and the scores as the game does.
    LocalGameNetwork(const Files& files, const Settings* settings, Presenter present,
                     std::shared_ptr<const Wording> wording = nullptr);

    void init(const std::string& service, const GameNetworkCredentials& credentials,
              SignedIn done) override;
    void submitScore(const std::string& leaderboardId, double score,
                     const std::string& displayText) override;
    void unlockAchievement(const std::string& achievementId, double percent,
                           bool showBanner) override;
    void show(const std::string& what) override;
    void update() override { pending_.run(); }

    bool signedIn() const { return signedIn_; }
    // The best score kept for a leaderboard, or a negative number when there is none.
    double bestScore(const std::string& leaderboardId) const;
    double achievementPercent(const std::string& achievementId) const;

private:
    std::string titleOf(const char* kind, const std::string& id) const;
    std::vector<std::string> lines(const std::string& what) const;

    const Files& files_;
    const Settings* settings_;
    Presenter present_;
    std::shared_ptr<const Wording> wording_;
    Deferred pending_;
    bool signedIn_ = false;
};

}  // namespace iq::platform
