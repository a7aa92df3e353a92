/*
 * Plays a social network on the local machine: logins, requests and dialogs are answered with
 * fixed replies, and what was done is recorded in a JSON file. Each public call posts its work to
 * pending_, where it changes loggedIn_, writes the file and then tells the listener. The listener
 * arrives with login and is kept for later calls, so until then their answers go unheard. Each
 * write reads the file anew and changes only its own keys.
 */
#include "platform/SocialNetwork.hpp"

#include <SDL_log.h>

#include <nlohmann/json.hpp>

#include "platform/Files.hpp"
#include "platform/JsonText.hpp"

namespace iq::platform {

namespace {

using Json = nlohmann::ordered_json;

// The state as read; `writable` is false while a file that cannot be read is in the way.
Json readState(const Files& files, bool& writable) {
    KeptJson kept = readKeptJson(files, LocalSocialNetwork::FILE_NAME, "social");
    writable = kept.writable;
    return std::move(kept.value);
}

void writeState(const Files& files, const Json& j, bool writable) {
    // A file that could not be read is left as it is, not overwritten with a nearly empty state.
    if (!writable) return;
    std::string error;
    // A failed write is only logged; the caller goes on and the listener still gets its answer.
    if (!files.writeText(LocalSocialNetwork::FILE_NAME, j.dump(2), BaseDir::Documents, &error))
        SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "social: cannot record: %s", error.c_str());
}

}  // namespace

// The names are stored as "lastOutcome", so changing one changes the file's content. A value
// outside the enumeration gives an empty name.
const char* loginOutcomeName(LoginOutcome o) {
    switch (o) {
        case LoginOutcome::LoggedIn: return "login";
        case LoginOutcome::LoggedOut: return "logout";
        case LoginOutcome::Cancelled: return "loginCancelled";
        case LoginOutcome::Failed: return "loginFailed";
    }
    return "";
}

LocalSocialNetwork::LocalSocialNetwork(const Files& files) : files_(files) {
    // A save killed half-way leaves its temporary file beside the state.
    files_.sweepTemporaries(FILE_NAME);
}

void LocalSocialNetwork::saveState(LoginOutcome last, const std::vector<std::string>* perms) {
    bool writable = true;
    Json j = readState(files_, writable);
    j["loggedIn"] = loggedIn_;
    j["lastOutcome"] = loginOutcomeName(last);
    // Without a list the permissions already in the file stay, as after a logout or a failed
    // login.
    if (perms) j["permissions"] = *perms;
    writeState(files_, j, writable);
}

void LocalSocialNetwork::login(const std::string& /*appId*/,
                               const std::vector<std::string>& permissions, Listener listener) {
    // The application id only names the app to a real network; the local account needs
    // nothing of it and keeps nothing of it.
    listener_ = std::move(listener);
    // Fixed at the call, so a later change of nextOutcome_ affects only the next login.
    const LoginOutcome outcome = nextOutcome_;
    pending_.post([this, outcome, permissions] {
        // A cancelled or failed login does not log out an account that was already in.
        if (outcome == LoginOutcome::LoggedIn) loggedIn_ = true;
        saveState(outcome, outcome == LoginOutcome::LoggedIn ? &permissions : nullptr);
        if (listener_) listener_({SocialEvent::Type::Session, outcome, false, {}});
    });
}

void LocalSocialNetwork::logout() {
    pending_.post([this] {
        loggedIn_ = false;
        saveState(LoginOutcome::LoggedOut, nullptr);
        if (listener_) listener_({SocialEvent::Type::Session, LoginOutcome::LoggedOut, false, {}});
    });
}

void LocalSocialNetwork::record(const char* kind, const std::string& what,
                                const std::string& method, const SocialParams& params) {
    bool writable = true;
    Json j = readState(files_, writable);
    Json entry = Json::object();
    entry["kind"] = kind;
    entry["path"] = what;
    // Dialogs pass an empty method, and their entries then have no such key.
    if (!method.empty()) entry["method"] = method;
    Json p = Json::object();
    for (const auto& [k, v] : params) p[k] = v;
    entry["params"] = std::move(p);
    Json& posts = j["posts"];
    // A missing key has just been created as null, and a damaged one may hold another type; both
    // start over as an empty list. Once the list exceeds MAX_POSTS, the oldest entries go first.
    if (!posts.is_array()) posts = Json::array();
    posts.push_back(std::move(entry));
    while (posts.size() > MAX_POSTS) posts.erase(posts.begin());
    writeState(files_, j, writable);
}

void LocalSocialNetwork::request(const std::string& path, const std::string& method,
                                 const SocialParams& params) {
    // Copies the arguments, since the caller's strings may be gone when the work runs. The login
    // is also tested then and not at the call.
    pending_.post([this, path, method, params] {
        // A local account answers what a network would: an error when nobody is logged in.
        if (!loggedIn_) {
            if (listener_)
                listener_({SocialEvent::Type::Request, LoginOutcome::LoggedOut, true,
                           R"({"error":{"message":"not logged in"}})"});
            return;
        }
        // Only an exact "POST" is recorded; other methods get the same empty answer and leave no
        // trace in the file.
        if (method == "POST") record("request", path, method, params);
        if (listener_)
            listener_(
                {SocialEvent::Type::Request, LoginOutcome::LoggedIn, false, R"({"data":[]})"});
    });
}

void LocalSocialNetwork::showDialog(const std::string& action, const SocialParams& params) {
    pending_.post([this, action, params] {
        // Logged out, the dialog is not recorded and the event carries the error flag; the reply
        // text is "{}" in both cases.
        const bool ok = loggedIn_;
        if (ok) record("dialog", action, "", params);
        if (listener_)
            listener_({SocialEvent::Type::Dialog,
                       ok ? LoginOutcome::LoggedIn : LoginOutcome::LoggedOut, !ok, "{}"});
    });
}

}  // namespace iq::platform
