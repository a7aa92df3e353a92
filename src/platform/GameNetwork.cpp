/*
 * Keeps scores and achievement percentages in one JSON file and turns them into lines for an
 * in-game list. Both submitting calls read the whole store, change one entry and write the store
 * back, so no copy stays in memory that could drift from the file. Sign-in answers and list
 * displays are posted to pending_ and happen when update() runs it, so the owner has to keep
 * calling update().
 */
#include "platform/GameNetwork.hpp"

#include <SDL_log.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/Files.hpp"
#include "platform/JsonText.hpp"
#include "platform/Settings.hpp"

namespace iq::platform {

namespace {

using Json = nlohmann::ordered_json;

// The store as read; `writable` is false while a file that cannot be read is in the way.
Json readStore(const Files& files, bool* writable = nullptr) {
    KeptJson kept = readKeptJson(files, LocalGameNetwork::FILE_NAME, "game network");
    if (writable) *writable = kept.writable;
    Json j = std::move(kept.value);
    // A section that is absent or of the wrong type becomes an empty object, so callers can index
    // and iterate both sections without checking them again.
    for (const char* k : {"leaderboards", "achievements"})
        if (!j.contains(k) || !j[k].is_object()) j[k] = Json::object();
    return j;
}

// When the store is not writable the change is dropped, which leaves the unreadable file as it
// was. A failed write is only logged; the caller is not told.
void writeStore(const Files& files, const Json& j, bool writable) {
    if (!writable) return;
    std::string error;
    if (!files.writeText(LocalGameNetwork::FILE_NAME, j.dump(2), BaseDir::Documents, &error))
        SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "game network: cannot save: %s", error.c_str());
}

}  // namespace

// files is kept by reference and settings as a plain pointer, so both have to outlive this object.
// A null wording is replaced by a default one, which lets later code dereference wording_
// unchecked.
LocalGameNetwork::LocalGameNetwork(const Files& files, const Settings* settings, Presenter present,
                                   std::shared_ptr<const Wording> wording)
    : files_(files),
      settings_(settings),
      present_(std::move(present)),
      wording_(wording ? std::move(wording) : std::make_shared<const Wording>()) {
    // A save killed half-way leaves its temporary file beside the store.
    files_.sweepTemporaries(FILE_NAME);
}

void LocalGameNetwork::init(const std::string& /*service*/,
                            const GameNetworkCredentials& /*credentials*/, SignedIn done) {
    // The local network needs no credentials; they are not kept.
    signedIn_ = false;
    pending_.post([this, done = std::move(done)] {
        // Set before the callback, so that signedIn() already answers true inside it.
        signedIn_ = true;
        if (done) done(true);
    });
}

void LocalGameNetwork::submitScore(const std::string& leaderboardId, double score,
                                   const std::string& displayText) {
    // JSON has no form for NaN or infinity, so such a score could not be read back as a number.
    if (leaderboardId.empty() || !std::isfinite(score)) return;
    bool writable = true;
    Json j = readStore(files_, &writable);
    // Indexing creates a null entry for a leaderboard seen for the first time; the next line turns
    // it into an object.
    Json& board = j["leaderboards"][leaderboardId];
    if (!board.is_object()) board = Json::object();
    // Higher is better, and a tie is not: with 500 stored, another 500 keeps the old display text
    // and only rewrites "last".
    const bool better = !board.contains("best") || !board["best"].is_number() ||
                        score > board["best"].get<double>();
    if (better) {
        board["best"] = score;
        board["displayText"] = displayText;
    }
    board["last"] = score;
    writeStore(files_, j, writable);
}

void LocalGameNetwork::unlockAchievement(const std::string& achievementId, double percent,
                                         bool /*showBanner*/) {
    if (achievementId.empty() || !std::isfinite(percent)) return;
    percent = std::clamp(percent, 0.0, 100.0);
    bool writable = true;
    Json j = readStore(files_, &writable);
    Json& a = j["achievements"][achievementId];
    // Progress only rises: 40 after a stored 60 leaves 60.
    if (!a.is_number() || a.get<double>() < percent) a = percent;
    writeStore(files_, j, writable);
}

double LocalGameNetwork::bestScore(const std::string& leaderboardId) const {
    Json j = readStore(files_);
    auto it = j["leaderboards"].find(leaderboardId);
    if (it == j["leaderboards"].end() || !it->contains("best")) return -1;
    const Json& best = (*it)["best"];
    return best.is_number() ? best.get<double>() : -1;
}

double LocalGameNetwork::achievementPercent(const std::string& achievementId) const {
    Json j = readStore(files_);
    auto it = j["achievements"].find(achievementId);
    return it != j["achievements"].end() && it->is_number() ? it->get<double>() : 0;
}

std::string LocalGameNetwork::titleOf(const char* kind, const std::string& id) const {
    // Identifiers are settings of the build and are never shown: the list shows the title
    // that the settings give the identifier, or nothing.
    if (!settings_) return {};
    // The settings path is "gameNetwork.", kind, service, title, and its value is the identifier.
    // All services are searched and the first match gives the title.
    const std::string base = std::string("gameNetwork.") + kind;
    for (const auto& service : settings_->keys(base))
        for (const auto& title : settings_->keys(base + "." + service))
            if (settings_->text(base + "." + service + "." + title) == id) return title;
    return {};
}

std::vector<std::string> LocalGameNetwork::lines(const std::string& what) const {
    std::vector<std::string> out;
    const Wording& w = *wording_;
    Json j = readStore(files_);
    // The two tests exclude each other's list, so "" passes both and gives scores first, then
    // achievements.
    if (what != "achievements") {
        // The best score, written as the game writes scores (the display text kept with it
        // is the service's own, in no language in particular).
        for (auto it = j["leaderboards"].begin(); it != j["leaderboards"].end(); ++it) {
            std::string title = titleOf("leaderboards", it.key());
            if (title.empty() || !it->contains("best") || !(*it)["best"].is_number()) continue;
            out.push_back(w.name(title) + ": " + w.digits((*it)["best"].get<double>()));
        }
    }
    if (what != "leaderboards") {
        for (auto it = j["achievements"].begin(); it != j["achievements"].end(); ++it) {
            std::string title = titleOf("achievements", it.key());
            if (title.empty() || !it->is_number()) continue;
            double p = it->get<double>();
            // Rounding down keeps unfinished progress below 100: 99.9 shows as 99%, while a
            // finished achievement shows its name alone.
            out.push_back(p >= 100 ? w.name(title)
                                   : w.name(title) + " " + w.digits(std::floor(p)) + "%");
        }
    }
    return out;
}

void LocalGameNetwork::show(const std::string& what) {
    // The store is read when the task runs, not when show() is called, so a score submitted in
    // between is in the list. what is captured by value because the caller's string may be gone by
    // then.
    pending_.post([this, what] {
        const Wording& w = *wording_;
        const char* title = what == "achievements"   ? "Achievements"
                            : what == "leaderboards" ? "Leaderboards"
                                                     : ALL_TITLE;
        std::vector<std::string> l = lines(what);
        if (l.empty()) l.push_back(w.say(EMPTY_LINE));
        if (present_) present_(w.say(title), std::move(l));
    });
}

}  // namespace iq::platform
