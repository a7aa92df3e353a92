/*
 * Runs every action that needs a login through one gate, which either starts it at once or keeps
 * it while a login is under way. Network answers come in through onNetwork, which updates the
 * login state and sends a "login" event; the plug-in's own listener hears that event and releases
 * or drops the kept action. There is one slot for a waiting action and one for the kind of request
 * in progress, so both describe the latest call. On the simulator ready-made answers take the same
 * path. A successful init has to come first, because it hooks the listener.
 */
#include "plugin/FacebookConnect/FacebookConnect.hpp"

#include <cmath>

#include "events.hpp"
#include "framework/core/Platform.hpp"
#include "framework/display/Display.hpp"
#include "framework/events/Manager.hpp"
#include "helpers/util/Url.hpp"
#include "platform/Engine.hpp"
#include "platform/Native.hpp"
#include "platform/Services.hpp"

namespace iq {

namespace {

constexpr const char* FEED = "me/feed";
constexpr const char* EMPTY_ANSWER = R"({"data":[]})";

platform::SocialNetwork& network(App& app) { return app.engine().services().social(); }

}  // namespace

platform::SocialParams FeedPost::params() const {
    return {{"name", name},
            {"link", link},
            {"description", description},
            {"picture", picture},
            {"actions", actions}};
}

FacebookConnect::FacebookConnect(App& app) : app_(app) {}

// Login callbacks test this flag before they touch the object, so an answer that arrives during or
// after destruction does nothing.
FacebookConnect::~FacebookConnect() { *alive_ = false; }

bool FacebookConnect::simulator() const { return app_.platform().record().simulator; }

bool FacebookConnect::init(const std::optional<std::string>& appId,
                           const std::optional<std::string>& site,
                           const std::optional<std::string>& maker,
                           const std::optional<std::string>& product) {
    if (!appId || !site || !maker || !product) return false;
    // Heard before any screen's listener, so a waiting action runs before the screens hear
    // the login that released it.
    if (listeners_.empty())
        app_.manager().listen(listeners_, FACEBOOK_CONNECT,
                              [this](const AppEvent& e) { onLoginEvent(e); });
    // A second init replaces the four values but keeps the single listener hooked above.
    appId_ = *appId;
    site_ = *site;
    maker_ = *maker;
    product_ = *product;
    initialised_ = true;
    return true;
}

void FacebookConnect::sendLogin() {
    // Also sent after a cancelled or failed login, with the state as it stands; a waiting action
    // depends on this event to be dropped.
    app_.manager().dispatchEvent(AppEvent(FACEBOOK_CONNECT)
                                     .with(FIELD.type, Value("login"))
                                     .with(FIELD.value, Value(loggedIn_)));
}

bool FacebookConnect::login() {
    if (!initialised_) return false;
    // The simulated answer is handled inside this call, so loggedIn_ is already set when login
    // returns.
    if (simulator()) {
        onNetwork({platform::SocialEvent::Type::Session, platform::LoginOutcome::LoggedIn, false, {}});
        return true;
    }
    // The callback holds a raw this, so it also carries a weak copy of the flag and checks it
    // first. A strong copy would outlive the object and could never be seen to expire.
    std::weak_ptr<bool> alive = alive_;
    network(app_).login(appId_, {"user_likes", "publish_stream"},
                        [this, alive](const platform::SocialEvent& e) {
                            if (auto a = alive.lock(); a && *a) onNetwork(e);
                        });
    // True means that the login was asked for, not that it succeeded.
    return true;
}

bool FacebookConnect::logout() {
    if (!initialised_) return false;
    if (simulator()) {
        onNetwork({platform::SocialEvent::Type::Session, platform::LoginOutcome::LoggedOut, false, {}});
        return true;
    }
    // loggedIn_ is not changed here: that happens only when a session event reaches onNetwork.
    network(app_).logout();
    return true;
}

void FacebookConnect::guard(Action action) {
    if (loggedIn_) {
        action();
        return;
    }
    // The action must be stored before login runs, since the simulator answers inside that call
    // and onLoginEvent would find nothing to release.
    pending_ = std::move(action);  // a second waiting action replaces the first
    login();
}

void FacebookConnect::request(const platform::SocialParams& params) {
    if (simulator()) {
        onNetwork({platform::SocialEvent::Type::Request, platform::LoginOutcome::LoggedIn, false,
                   EMPTY_ANSWER});
        return;
    }
    // Only a photo post is announced to its caller, so only it needs a time limit. The 20 seconds
    // start when the post is sent, so time spent on logging in does not count.
    if (kind_ == RequestKind::PhotoPost) {
        // A post the network never answers still ends the share.
        postTimeout_ = app_.engine().timers().performWithDelay(
            POST_TIMEOUT_MS, [this](const platform::TimerEvent&) {
                // An answer sets the kind to None, so a timer that still fires after it reports
                // nothing.
                if (kind_ == RequestKind::PhotoPost) answerPost(false);
            });
    }
    network(app_).request(FEED, "POST", params);
}

bool FacebookConnect::postPhotoToWall(const FeedPost& post) {
    if (!initialised_) return false;
    // Set before guard, because guard may run request at once and request reads the kind.
    kind_ = RequestKind::PhotoPost;
    // The fields are copied now, so the caller may change or drop the post while the login is
    // under way.
    guard([this, params = post.params()] { request(params); });
    return true;
}

bool FacebookConnect::postToWall(const platform::SocialParams& params) {
    if (!initialised_) return false;
    kind_ = RequestKind::WallPost;
    guard([this, params] { request(params); });
    return true;
}

bool FacebookConnect::showDialog() {
    if (!initialised_) return false;
    kind_ = RequestKind::FeedDialog;
    guard([this] {
        if (simulator())
            onNetwork({platform::SocialEvent::Type::Dialog, platform::LoginOutcome::LoggedIn,
                       false, "{}"});
        else
            network(app_).showDialog("stream.publish", {});
    });
    return true;
}

void FacebookConnect::showPage(std::string address) {
    guard([this, address = std::move(address)] {
        // Read when the action runs and not when it was queued, so the popup gets the screen's
        // measures after the login.
        const ScreenMetrics& m = Display::of(app_).metrics();
        app_.engine().native().showWebPopup(
            {m.screenLeft, m.screenTop, m.screenWidth, m.screenHeight}, address);
    });
}

bool FacebookConnect::showLeaderboard(const std::string& baseAddress) {
    if (!initialised_) return false;
    showPage(url::build(baseAddress, "loadfriendranks/"));
    return true;
}

bool FacebookConnect::postHighScore(double score, const std::string& mode) {
    if (!initialised_) return false;
    // Halves round away from zero, so 1234.5 is sent as "1235". A score that is infinite or not a
    // number is sent as "0".
    const std::string points = std::isfinite(score) ? std::to_string(std::llround(score)) : "0";
    showPage(url::build(site_, "sendscore/", {{"score", points}, {"mode", mode}}));
    return true;
}

void FacebookConnect::answerPost(bool success) {
    // The kind and the timer are cleared before the event goes out, so a listener that posts again
    // from inside it keeps its own new kind and timer.
    kind_ = RequestKind::None;
    postTimeout_ = {};
    app_.manager().dispatchEvent(AppEvent(FACEBOOK_CONNECT)
                                     .with(FIELD.type, Value("postPhotoToWall"))
                                     .with(FIELD.success, Value(success)));
}

void FacebookConnect::onNetwork(const platform::SocialEvent& e) {
    using platform::LoginOutcome;
    // Session answers return before the kind is looked at, so a login never ends the request that
    // waits for it.
    if (e.type == platform::SocialEvent::Type::Session) {
        switch (e.outcome) {
            case LoginOutcome::LoggedIn: loggedIn_ = true; break;
            case LoginOutcome::LoggedOut: loggedIn_ = false; break;
            // The login state stays as it was. An action waits only while that state is false, so
            // the event sent below carries false and the action is dropped.
            case LoginOutcome::Cancelled:
            case LoginOutcome::Failed:
                if (app_.engine().native().activeWebPopup()) app_.engine().native().cancelWebPopup();
                break;
        }
        sendLogin();
        return;
    }
    if (kind_ == RequestKind::PhotoPost)
        answerPost(!e.isError);
    else
        kind_ = RequestKind::None;
}

void FacebookConnect::onLoginEvent(const AppEvent& e) {
    // Results of posts travel under the same event name, so the type has to be tested before the
    // value.
    if (e.get(FIELD.type).asText() != "login" || !pending_) return;
    // The slot is emptied before the action runs, so a second login event cannot run it twice and
    // an action that queues another one does not lose it.
    Action action = std::exchange(pending_, nullptr);
    if (e.get(FIELD.value).asBool()) {
        action();
        return;
    }
    // No login, so the waiting action cannot go out: it is dropped, and a waiting post is
    // reported as failed so that the caller's wait ends.
    if (kind_ == RequestKind::PhotoPost)
        answerPost(false);
    else
        kind_ = RequestKind::None;
}

PluginSource facebookConnectPlugin() {
    return {[](App& app, const Value&) -> std::optional<PluginDescriptor> {
                return PluginDescriptor{FacebookConnect::GLOBAL_NAME,
                                        Value(std::make_shared<FacebookConnect>(app)), false};
            },
            std::nullopt};
}

}  // namespace iq
