/*
 * Turns the titles the game uses into the identifiers of the network in use, and sends scores and
 * achievements there. A model or direct calls fill two tables keyed by service and title, and each
 * call looks its title up under the device's own service. init stores the credentials and hooks
 * the application's lifecycle, whose events then sign in or mark the player signed out. On iOS the
 * sign-in answer comes through a callback; elsewhere the player counts as signed in at once.
 */
#include "plugin/Leaderboard/Leaderboard.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "framework/core/Constants.hpp"
#include "framework/core/Platform.hpp"
#include "platform/Engine.hpp"
#include "platform/Services.hpp"
#include "platform/Settings.hpp"

namespace iq {

namespace {

constexpr const char* GAMECENTER = "gamecenter";
constexpr const char* OPENFEINT = "openfeint";

// A number, or a text that holds one whole (" 83000 " but not "83k"); NaN otherwise.
double numberOf(const Value& v) {
    if (v.isNumber()) return v.asNumber();
    if (!v.isText()) return std::nan("");
    const std::string& t = v.asText();
    const char* begin = t.c_str();
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so an older error would otherwise
    // reject a good number.
    errno = 0;
    double d = std::strtod(begin, &end);
    // Nothing was read, as with an empty text, or the number is out of range, as "1e999" is.
    // Leading blanks need no care because strtod skips them itself.
    if (end == begin || errno == ERANGE) return std::nan("");
    while (*end == ' ' || *end == '\t') ++end;
    return *end == '\0' ? d : std::nan("");
}

std::string digitsOf(double v) {
    // Whole numbers print without a decimal part, so 83000 gives "83000". The limit keeps the cast
    // well inside the range of long long.
    if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    // to_string writes six decimals: 12.5 becomes "12.500000" and is cut to "12.5". The point
    // stops the cutting, so zeros of the whole part stay.
    std::string s = std::to_string(v);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

platform::GameNetwork& network(App& app) { return app.engine().services().gameNetwork(); }

}  // namespace

Leaderboard::Leaderboard(App& app) : app_(app) {}

Leaderboard::~Leaderboard() {
    *alive_ = false;
    // The listener holds a raw this, so it must be gone before the object is.
    if (listening_) app_.engine().input().removeSystemListener(systemListener_);
}

bool Leaderboard::ios() const { return app_.platform().record().ios; }

std::string Leaderboard::service() const { return ios() ? GAMECENTER : OPENFEINT; }

void Leaderboard::init(const std::string& productKey, const std::string& secret,
                       const std::string& displayName, const std::string& appId) {
    // init itself does not sign in: that waits for the next start or resume, or for a call to
    // show.
    signedIn_ = false;
    credentials_ = {productKey, secret, displayName, appId};
    // A later init only replaces the credentials; a second listener would sign in twice on each
    // resume.
    if (listening_) return;
    listening_ = true;
    systemListener_ = app_.engine().input().addSystemListener(
        [this](const platform::SystemEvent& e) { onLifecycle(e.type); });
}

void Leaderboard::initWithModel(const std::string& moduleName) {
    if (moduleName != Leaderboards::MODULE_NAME) return;
    const bool hd = app_.constants().get("HD").asBool();
    initWithModel(Leaderboards::build(app_.engine().settings(), hd));
}

void Leaderboard::initWithModel(const LeaderboardsModel& model) {
    // Without a config neither the credentials nor the rows are touched.
    if (!model.hasConfig) return;
    const auto& c = model.config;
    init(c.productKey, c.secret, c.displayName, c.appId);
    // Rows of both services are kept on every device; the choice falls at lookup, through
    // service().
    for (const auto& row : model.leaderboards) add(row.service, row.title, row.id, row.displayText);
    for (const auto& row : model.achievements) addAchievment(row.service, row.title, row.id);
}

void Leaderboard::add(const std::string& service, const std::string& title, const std::string& id,
                      const std::string& displayText) {
    // The display text is dropped here because score sends an empty text to Game Center.
    if (service == GAMECENTER)
        boards_[service][title] = {id, ""};
    else if (service == OPENFEINT)
        boards_[service][title] = {id, displayText};
}

void Leaderboard::addAchievment(const std::string& service, const std::string& title,
                                const std::string& id) {
    if (service == GAMECENTER || service == OPENFEINT) awards_[service][title] = id;
}

void Leaderboard::score(const std::string& title, const Value& value) {
    const double n = numberOf(value);
    // Stops texts that hold no number as well as infinite values.
    if (!std::isfinite(n)) return;
    // find is used so that an unknown service or title adds no empty entry to the tables.
    auto s = boards_.find(service());
    if (s == boards_.end()) return;
    auto b = s->second.find(title);
    if (b == s->second.end()) return;
    const Board& board = b->second;
    // Elsewhere the text joins score and unit: 83000 with the display text "points" gives "83000
    // points".
    if (ios())
        network(app_).submitScore(board.id, n, "");
    else
        network(app_).submitScore(board.id, n, digitsOf(n) + " " + board.displayText);
}

void Leaderboard::achieve(const std::string& title, double percent) {
    // Off iOS the percentage is not used: a call with 50 goes out as 100.
    auto s = awards_.find(service());
    if (s == awards_.end()) return;
    auto a = s->second.find(title);
    if (a == s->second.end()) return;
    // Only Game Center takes a share of completion and shows its own banner.
    if (ios())
        network(app_).unlockAchievement(a->second, percent, true);
    else
        network(app_).unlockAchievement(a->second, 100, false);
}

void Leaderboard::show(const std::string& what) {
    // The request to show is not kept: it only starts the sign-in, and the list opens on a later
    // call once the answer has come.
    if (ios() && !signedIn_) {
        signIn();
        return;
    }
    network(app_).show(what);
}

void Leaderboard::signIn() {
    if (ios()) {
        std::weak_ptr<bool> alive = alive_;
        // signedIn_ keeps its value until the answer arrives, which may be after the plug-in is
        // gone.
        network(app_).init(GAMECENTER, {}, [this, alive](bool signedIn) {
            if (auto a = alive.lock(); a && *a) signedIn_ = signedIn;
        });
        return;
    }
    // No callback is passed, so success is assumed on the next line.
    network(app_).init(OPENFEINT, credentials_, nullptr);
    signedIn_ = true;
}

void Leaderboard::onLifecycle(platform::Lifecycle l) {
    switch (l) {
        case platform::Lifecycle::Start:
        case platform::Lifecycle::Resume: signIn(); break;
        case platform::Lifecycle::Suspend:
        // Leaving the application ends the signed-in state, and the next resume signs in again.
        case platform::Lifecycle::Exit: signedIn_ = false; break;
    }
}

PluginSource leaderboardPlugin() {
    return {[](App& app, const Value&) -> std::optional<PluginDescriptor> {
                // The new object has no credentials and no listener until init or initWithModel is
                // called.
                return PluginDescriptor{Leaderboard::GLOBAL_NAME,
                                        Value(std::make_shared<Leaderboard>(app)), false};
            },
            std::nullopt};
}

}  // namespace iq
