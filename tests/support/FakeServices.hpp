// Recording stand-ins for the outside services: each keeps every call it got and answers as
// scripted, at the next update() (like a real SDK) or at once when answerAtOnce is set.
#pragma once

#include <string>
#include <vector>

#include "platform/Analytics.hpp"
#include "platform/GameNetwork.hpp"
#include "platform/SocialNetwork.hpp"

namespace iq::test {

class FakeSocialNetwork : public platform::SocialNetwork {
public:
    // One record serves all four kinds of call; fields that a kind does not use stay empty.
    struct Call {
        std::string kind;  // "login", "logout", "request", "dialog"
        std::string path;  // request path or dialog action
        std::string method;
        platform::SocialParams params;
        std::vector<std::string> permissions;
    };

    // Scripted answers.
    platform::LoginOutcome nextLogin = platform::LoginOutcome::LoggedIn;
    // Applies to dialogs as well as requests, whereas nextResponse is used for requests only; a
    // dialog's text is "{}".
    bool nextRequestError = false;
    std::string nextResponse = R"({"data":[]})";
    // Read at each call, so a test may switch between immediate and deferred answers as it goes.
    bool answerAtOnce = false;

    void login(const std::string& appId, const std::vector<std::string>& permissions,
               Listener listener) override;
    void logout() override;
    void request(const std::string& path, const std::string& method,
                 const platform::SocialParams& params) override;
    void showDialog(const std::string& action, const platform::SocialParams& params) override;
    // Deferred answers reach the listener only here, so a test that never calls this sees the
    // calls but no replies.
    void update() override { pending_.run(); }

    // Refers to the live list: a further call may move its elements, so do not hold on to one
    // across calls.
    const std::vector<Call>& calls() const { return calls_; }
    int count(const std::string& kind) const;
    // Changes when an answer is delivered, not when login() or logout() is called.
    bool loggedIn() const { return loggedIn_; }
    const std::string& lastAppId() const { return appId_; }

private:
    // login tells whether the event changes the session at all; loggedInAfter counts only when it
    // does.
    void answer(platform::SocialEvent e, bool login, bool loggedInAfter);

    std::vector<Call> calls_;
    // Empty until the first login(), and looked up at delivery: a waiting answer goes to whichever
    // listener is set by then.
    Listener listener_;
    platform::Deferred pending_;
    std::string appId_;
    bool loggedIn_ = false;
};

// Events logged before start() are dropped, not kept for later, so a test can tell that the start
// came first. Repeated starts are all recorded in keys.
class FakeAnalytics : public platform::Analytics {
public:
    void start(const std::string& apiKey) override {
        keys.push_back(apiKey);
        started_ = true;
    }
    void logEvent(const std::string& text) override {
        if (started_) events.push_back(text);
    }
    bool started() const override { return started_; }

    std::vector<std::string> keys;    // every start, in order
    std::vector<std::string> events;  // events logged after a start

private:
    bool started_ = false;
};

// Only init() has an answer, through its callback. Scores, achievements and shows are just
// recorded, whether or not the sign-in succeeded.
class FakeGameNetwork : public platform::GameNetwork {
public:
    struct Init {
        std::string service;
        platform::GameNetworkCredentials credentials;
    };
    struct Score {
        std::string id;
        double value;
        std::string displayText;
    };
    struct Achievement {
        std::string id;
        double percent;
        bool banner;
    };

    // Copied when init() is called, so it must be set before that.
    bool nextSignedIn = true;
    bool answerAtOnce = false;

    void init(const std::string& service, const platform::GameNetworkCredentials& credentials,
              SignedIn done) override;
    void submitScore(const std::string& id, double score, const std::string& text) override {
        scores.push_back({id, score, text});
    }
    void unlockAchievement(const std::string& id, double percent, bool banner) override {
        achievements.push_back({id, percent, banner});
    }
    void show(const std::string& what) override { shows.push_back(what); }
    void update() override { pending_.run(); }

    // The public lists grow in call order and are not cleared here; tests read them directly.
    std::vector<Init> inits;
    std::vector<Score> scores;
    std::vector<Achievement> achievements;
    std::vector<std::string> shows;

private:
    platform::Deferred pending_;
};

}  // namespace iq::test
