/*
 * Turns each call on a fake service into a record and, where the service replies, a scripted
 * answer. The answer is packed into a closure that runs at once when answerAtOnce is set, or else
 * waits in pending_ until update() runs it. The scripted values are copied at the call, so
 * changing them before update() does not alter an answer already waiting.
 */
#include "support/FakeServices.hpp"

#include <algorithm>

namespace iq::test {

using platform::LoginOutcome;
using platform::SocialEvent;

// The session state changes before the listener is called, so a listener that asks loggedIn() sees
// the new state. The state changes even when no listener is set.
void FakeSocialNetwork::answer(SocialEvent e, bool login, bool loggedInAfter) {
    auto deliver = [this, e = std::move(e), login, loggedInAfter] {
        if (login) loggedIn_ = loggedInAfter;
        if (listener_) listener_(e);
    };
    if (answerAtOnce)
        deliver();
    else
        pending_.post(std::move(deliver));
}

void FakeSocialNetwork::login(const std::string& appId, const std::vector<std::string>& permissions,
                              Listener listener) {
    calls_.push_back({"login", "", "", {}, permissions});
    appId_ = appId;
    // Stored before answering, because with answerAtOnce the answer goes out inside this call. The
    // same listener then receives the logout, request and dialog events.
    listener_ = std::move(listener);
    const bool in = nextLogin == LoginOutcome::LoggedIn;
    // A failed login does not end a session that is already open: with loggedIn_ true the result
    // stays true.
    answer({SocialEvent::Type::Session, nextLogin, false, {}}, true, in || loggedIn_);
}

void FakeSocialNetwork::logout() {
    calls_.push_back({"logout", "", "", {}, {}});
    answer({SocialEvent::Type::Session, LoginOutcome::LoggedOut, false, {}}, true, false);
}

void FakeSocialNetwork::request(const std::string& path, const std::string& method,
                                const platform::SocialParams& params) {
    calls_.push_back({"request", path, method, params, {}});
    // The first false keeps loggedIn_ untouched, so the last argument has no effect here.
    answer({SocialEvent::Type::Request, LoginOutcome::LoggedIn, nextRequestError, nextResponse},
           false, false);
}

void FakeSocialNetwork::showDialog(const std::string& action,
                                   const platform::SocialParams& params) {
    calls_.push_back({"dialog", action, "", params, {}});
    answer({SocialEvent::Type::Dialog, LoginOutcome::LoggedIn, nextRequestError, "{}"}, false,
           false);
}

int FakeSocialNetwork::count(const std::string& kind) const {
    return static_cast<int>(
        std::count_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.kind == kind; }));
}

void FakeGameNetwork::init(const std::string& service,
                           const platform::GameNetworkCredentials& credentials, SignedIn done) {
    inits.push_back({service, credentials});
    // An empty callback is allowed: the call is recorded and nobody is told the result.
    auto deliver = [signedIn = nextSignedIn, done = std::move(done)] {
        if (done) done(signedIn);
    };
    if (answerAtOnce)
        deliver();
    else
        pending_.post(std::move(deliver));
}

}  // namespace iq::test
