// The social-network plug-in, registered as "FacebookConnect": logs the player in (asking for
// "user_likes" and "publish_stream") and out, tells whether the player is logged in, and posts
// to the player's feed. An action that needs a login waits inside the plug-in while it logs
// in. Outcomes go on the bus as "FacebookConnect" events: type "login" with `value` (logged
// in after the change) and type "postPhotoToWall" with `success`.
//
// A share always ends: after a cancelled or failed login the waiting post is dropped and
// reported as failed, and a post the network never answers is reported as failed after
// POST_TIMEOUT_MS.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/core/Scope.hpp"
#include "framework/events/AppEvent.hpp"
#include "framework/u.hpp"
#include "platform/SocialNetwork.hpp"
#include "platform/Timers.hpp"

namespace iq {

// A feed entry: the network's own feed fields, passed on unchanged.
struct FeedPost {
    std::string name;
    std::string link;
    std::string description;
    std::string picture;
    std::string actions;  // JSON text: [{"name": ..., "link": ...}]

    platform::SocialParams params() const;
};

class FacebookConnect : public Object {
public:
    static constexpr const char* GLOBAL_NAME = "FacebookConnect";
    static constexpr double POST_TIMEOUT_MS = 20000;

    explicit FacebookConnect(App& app);
    ~FacebookConnect() override;
    FacebookConnect(const FacebookConnect&) = delete;
    FacebookConnect& operator=(const FacebookConnect&) = delete;

    // True when all four are given (an empty text counts as given); nothing is kept otherwise.
    bool init(const std::optional<std::string>& appId, const std::optional<std::string>& site,
              const std::optional<std::string>& maker, const std::optional<std::string>& product);
    // Before a successful init these return false and do nothing.
    bool login();
    bool logout();
    bool loginStatus() const { return loggedIn_; }
    // Posts the entry to "me/feed", logging in first when needed; the answer comes as
    // "postPhotoToWall".
    bool postPhotoToWall(const FeedPost& post);
    // The same request, whose answer is not announced.
    bool postToWall(const platform::SocialParams& params);
    // The network's feed dialog.
    bool showDialog();
    // The friends' ranks page under baseAddress, and the page that sends a score to the
    // site, each in the plug-in's own web popup over the screen once logged in.
    bool showLeaderboard(const std::string& baseAddress);
    bool postHighScore(double score, const std::string& mode);

    bool initialised() const { return initialised_; }
    bool hasPendingAction() const { return static_cast<bool>(pending_); }

private:
    enum class RequestKind { None, FeedDialog, WallPost, PhotoPost };
    using Action = std::function<void()>;

    bool simulator() const;
    void guard(Action action);
    void onNetwork(const platform::SocialEvent& e);
    void onLoginEvent(const AppEvent& e);
    void request(const platform::SocialParams& params);
    void answerPost(bool success);
    void sendLogin();
    void showPage(std::string address);

    App& app_;
    Scope listeners_;
    bool initialised_ = false;
    bool loggedIn_ = false;
    Action pending_;
    RequestKind kind_ = RequestKind::None;
    std::string appId_, site_, maker_, product_;
    platform::ScopedTimer postTimeout_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

PluginSource facebookConnectPlugin();

}  // namespace iq
