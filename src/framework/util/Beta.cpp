/*
 * Switches developer tools on by name and guards the calls to the game network and analytics.
 * enable recognises a name and runs the matching set-up, which fills the state later calls depend
 * on: the identifier tables for achieve and highScore, and the flag that log checks. Both
 * game-network calls turn their argument into an identifier through lookUp, where an empty result
 * means stop. Problems with input are reported through say, which keeps the message, prints it and
 * copies it to the print window while that is shown.
 */
#include "framework/util/Beta.hpp"

#include <algorithm>
#include <cmath>

#include "framework/core/AppError.hpp"
#include "framework/core/Data.hpp"
#include "framework/core/Platform.hpp"
#include "framework/core/Print.hpp"
#include "framework/manifest.hpp"
#include "platform/Analytics.hpp"
#include "platform/Engine.hpp"
#include "platform/GameNetwork.hpp"
#include "platform/Services.hpp"
#include "platform/Settings.hpp"

namespace iq {

namespace {

// Libraries every build has.
bool alwaysPresent(const std::string& name) {
    for (const char* lib : {"audio", "math", "string", "table", "debug"})
        if (name == lib) return true;
    return false;
}

bool isGameNetwork(const std::string& name) {
    return name == "openfeint" || name == "gameNetwork";
}

// Returns empty text for a missing key, a value of another type or params that are not a table, so
// callers need one test for all of them. Numbers are accepted because identifiers are often
// written without quotes.
std::string textOf(const Value& params, const char* key) {
    TablePtr t = params.asTable();
    if (!t) return {};
    Value v = t->get(key);
    if (v.isText()) return v.asText();
    if (v.isNumber()) return v.toString();
    return {};
}

// The settings' table of names to identifiers, as a Table.
void readTable(const platform::Settings& s, const std::string& path, Table& into) {
    // With path "gameNetwork.achievements.openfeint" and a name "first", the text read is at
    // "gameNetwork.achievements.openfeint.first" and is stored under "first".
    for (const auto& name : s.keys(path)) into.set(name, Value(s.text(path + "." + name)));
}

}  // namespace

Beta::Beta(App& app, std::string key) : Module(app, std::move(key)) {
    tunables_.push_back({DEBUG_TIME_KEY, "Debug Timer", 5000, 10000, DEBUG_TIME_MS});
}

// The listeners capture this, so they must be gone before the object is. An id of 0 means the
// listener was never added. The groups sit on the stage, which would otherwise go on showing them
// with touch handlers that point here.
Beta::~Beta() {
    platform::Engine& e = app().engine();
    if (touchListener_) e.input().removeTouchListener(touchListener_);
    if (frameListener_) e.removeFrameListener(frameListener_);
    for (const auto& g : {menu_, overlay_, printWindow_})
        if (g) g->removeSelf();
}

// Throws AppError when the module is not part of the run. The registry entry is added only if
// there is none, so an existing one is kept.
Beta& Beta::of(App& app) {
    auto m = app.module<Beta>(KEY);
    if (!m) throw AppError("The developer tools are not part of this run");
    if (!app.registry().has(KEY)) app.registry().set(KEY, Value(m));
    return *m;
}

// A message said while the print window is hidden is kept in messages_ but is not added to the
// window when it is shown again.
void Beta::say(const std::string& text) {
    messages_.push_back(text);
    app().print().print({Value(text)});
    if (printWindow_ && printShown_) addPrintLine(text);
}

// The result tells that the name was recognised, not that its tool started: "analytics" without an
// appId prints a message and still returns "analytics". Names known here are tested before the
// manifest, so depends is not asked for them.
Value Beta::enable(const std::string& name, const Value& params) {
    Value lib;
    if (alwaysPresent(name) || isGameNetwork(name) || name == "analytics")
        lib = Value(name);
    else if (manifest().find(name))
        lib = Value(app().depends(name));
    if (lib.isNil()) {
        say("The library: " + name + " was not found. Please check your spelling.");
        return {};
    }
    if (isGameNetwork(name))
        setUpGameNetwork(params);
    else if (name == "analytics")
        startAnalytics(params);
    else if (name == "debug")
        startDebugGesture();
    return lib;
}

void Beta::setUpGameNetwork(const Value& params) {
    bool simulator = app().platform().record().simulator;
    // The simulator skips the credentials and init but still reads the identifiers below, so
    // highScore can check names there.
    if (!simulator) {
        if (!params.isTable()) {
            say("Please provide me with Open Feint info");
            return;
        }
        platform::GameNetworkCredentials c{textOf(params, "productKey"),
                                           textOf(params, "productSecret"),
                                           textOf(params, "displayName"), textOf(params, "appId")};
        // Each missing field gets its own message, and init is called all the same.
        if (c.productKey.empty()) say("Missing Open Feint product key");
        if (c.secret.empty()) say("Missing Open Feint product secret");
        if (c.displayName.empty()) say("Missing Open Feint display name");
        if (c.appId.empty()) say("Missing Open Feint app ID");
        app().engine().services().gameNetwork().init("openfeint", c, {});
    }
    // The identifiers of this build's achievements and leaderboards live in the settings.
    const platform::Settings& s = app().engine().settings();
    // Cleared first, so that enabling again does not leave names that the settings no longer hold.
    feintAchievements_.clear();
    feintLeaderboards_.clear();
    readTable(s, "gameNetwork.achievements.openfeint", feintAchievements_);
    readTable(s, "gameNetwork.leaderboards.openfeint", feintLeaderboards_);
}

void Beta::startAnalytics(const Value& params) {
    std::string id = textOf(params, "appId");
    if (id.empty()) {
        say("Please supply a valid app ID");
        return;
    }
    app().engine().services().analytics().start(id);
    analyticsOn_ = true;
}

// A number must be whole and have six digits: 123456 gives "123456", while 12345 and 123456.5 are
// invalid. A name is looked for in the tables read from the settings, then in the global table
// called by the same name as the table argument, so the settings win when both know it.
std::string Beta::lookUp(const Value& what, const char* table, const char* invalid,
                         const char* unknown) {
    if (what.isNumber()) {
        double n = what.asNumber();
        if (n != std::floor(n) || n < 100000 || n > 999999) {
            say(invalid);
            return {};
        }
        return std::to_string(static_cast<long>(n));
    }
    const Table& feint =
        std::string(table) == "achievements" ? feintAchievements_ : feintLeaderboards_;
    std::string name = what.asText();
    Value found = feint.get(name);
    if (found.isNil()) {
        if (TablePtr global = app().globals().get(table).asTable())
            found = global->get(name);
    }
    if (found.isNil() || name.empty()) {
        say(unknown);
        return {};
    }
    if (!found.isNumber()) return found.asText();
    // Stored numbers may be anything: only those a long holds are cut to whole numbers.
    const double n = found.asNumber();
    // A stored 123456.7 becomes "123456". NaN fails the comparison and keeps its own text form, as
    // do values too large to cast.
    return std::fabs(n) < 9e18 ? std::to_string(static_cast<long>(n)) : found.toString();
}

// In the simulator this returns false before the lookup, so a wrong name prints nothing there.
bool Beta::achieve(const Value& achievement) {
    if (app().platform().record().simulator) return false;
    std::string id = lookUp(achievement, "achievements", "Invalid achievement number",
                            "Cannot find that achievement");
    if (id.empty()) return false;
    app().engine().services().gameNetwork().unlockAchievement(id, 100, true);
    return true;
}

// Unlike achieve, the lookup runs in the simulator too: a good name returns true without a score
// being sent, and a bad one is reported.
bool Beta::highScore(const Value& leaderboard, double score, const std::string& displayText) {
    std::string id = lookUp(leaderboard, "leaderboards", "Invalid leaderboard number",
                            "Cannot find that leaderboard");
    if (id.empty()) return false;
    if (!app().platform().record().simulator)
        app().engine().services().gameNetwork().submitScore(id, score, displayText);
    return true;
}

bool Beta::log(const std::string& event) {
    if (!analyticsOn_) {
        say("Please Enable Analytics before attempting to log an event.");
        return false;
    }
    app().engine().services().analytics().logEvent(event);
    return true;
}

double Beta::minElement(const std::vector<double>& values) {
    // Starting from the cap means an empty list gives 10000 and {60, 30, 45} gives 30, but {20000}
    // also gives 10000.
    double best = NO_MINIMUM;
    for (double v : values) best = std::min(best, v);
    return best;
}

void Beta::startDebugGesture() {
    // Each call puts the hold time back to its default, but the touch listener is added once. A
    // second listener would start its own hold and print each message twice.
    app().data().set(DEBUG_TIME_KEY, Value(DEBUG_TIME_MS), true);
    if (gestureOn_) return;
    gestureOn_ = true;
    touchListener_ = app().engine().input().addTouchListener([this](const platform::TouchEvent& e) {
        using platform::TouchPhase;
        if (e.phase == TouchPhase::Began) {
            // Read at every touch, so a changed hold time applies from the next press.
            double hold = app().data().get(DEBUG_TIME_KEY).asNumber(DEBUG_TIME_MS);
            say("Debug hold: " + Value(hold).toString() + " ms");
            holdTimer_ = app().engine().timers().performWithDelay(
                hold, [this](const platform::TimerEvent&) { openMenu(); });
        } else if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Cancelled) {
            // Assigning an empty timer cancels the pending one, so a finger lifted before the hold
            // time is up does not open the menu. Moving the finger does not cancel it.
            holdTimer_ = platform::ScopedTimer{};
        }
        // Not claiming the touch lets the game receive it as usual.
        return false;
    });
}

}  // namespace iq
