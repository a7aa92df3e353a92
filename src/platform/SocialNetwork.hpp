// The social network behind an interface: login with permissions, logout, graph requests and
// the feed dialog, all answered later through the listener given at login. The local
// account keeps its login state and its posts in "social.json" in the documents folder; it
// never stores an application id or a token.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Deferred.hpp"

namespace iq::platform {

class Files;

enum class LoginOutcome { LoggedIn, LoggedOut, Cancelled, Failed };
const char* loginOutcomeName(LoginOutcome o);  // "login", "logout", "loginCancelled", ...

using SocialParams = std::vector<std::pair<std::string, std::string>>;

struct SocialEvent {
    enum class Type { Session, Request, Dialog };
    Type type = Type::Session;
    LoginOutcome outcome = LoginOutcome::LoggedOut;  // Session events
    bool isError = false;                            // Request and Dialog events
    std::string response;                            // the answer's body (JSON text)
};

class SocialNetwork {
public:
    using Listener = std::function<void(const SocialEvent&)>;
    virtual ~SocialNetwork() = default;

    // Starts a login; the outcome and every later answer go to the listener.
    virtual void login(const std::string& appId, const std::vector<std::string>& permissions,
                       Listener listener) = 0;
    virtual void logout() = 0;
    virtual void request(const std::string& path, const std::string& method,
                         const SocialParams& params) = 0;
    virtual void showDialog(const std::string& action, const SocialParams& params) = 0;
    // Delivers the answers that are due (once a frame).
    virtual void update() {}
};

class LocalSocialNetwork : public SocialNetwork {
public:
    static constexpr const char* FILE_NAME = "social.json";
    static constexpr std::size_t MAX_POSTS = 100;

    explicit LocalSocialNetwork(const Files& files);

    void login(const std::string& appId, const std::vector<std::string>& permissions,
               Listener listener) override;
    void logout() override;
    void request(const std::string& path, const std::string& method,
                 const SocialParams& params) override;
    void showDialog(const std::string& action, const SocialParams& params) override;
    void update() override { pending_.run(); }

    // What the next login answers (a developer switch; logged in unless set).
    void setNextLoginOutcome(LoginOutcome o) { nextOutcome_ = o; }
    bool loggedIn() const { return loggedIn_; }

private:
    void record(const char* kind, const std::string& what, const std::string& method,
                const SocialParams& params);
    void saveState(LoginOutcome last, const std::vector<std::string>* permissions);

    const Files& files_;
    Listener listener_;
    Deferred pending_;
    LoginOutcome nextOutcome_ = LoginOutcome::LoggedIn;
    bool loggedIn_ = false;
};

}  // namespace iq::platform
