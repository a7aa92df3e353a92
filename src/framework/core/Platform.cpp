/*
 * Turns three start-up strings into a PlatformRecord, once, when PlatformInfo is constructed.
 * detect() ignores letter case in the platform and model names, but the environment must be
 * exactly "simulator". toTable() offers the same facts as a table keyed by field name.
 */
#include "framework/core/Platform.hpp"

#include <algorithm>
#include <cctype>

namespace iq {

namespace {
std::string lower(std::string s) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
}  // namespace

// An unknown platform leaves all flags false and `name` empty. The model tests run in order:
// "Kindle Fire" gives "amazon" even on Android, and "android" is only the fallback for Android or
// the simulator. Otherwise the model is the boolean false.
PlatformRecord PlatformRecord::detect(const std::string& platformName, const std::string& model,
                                      const std::string& environment) {
    PlatformRecord r;
    const std::string p = lower(platformName);
    if (p == "android") {
        r.android = true;
        r.name = "android";
    } else if (p == "iphone os") {
        r.ios = true;
        r.name = "ios";
    } else if (p == "win") {
        r.win = true;
        r.name = "win";
    } else if (p == "mac os x") {
        r.mac = true;
        r.name = "mac";
    } else if (p == "linux") {
        r.name = "linux";  // no platform flag: the start-up makes it read the Android assets
    }
    r.simulator = environment == "simulator";
    const std::string m = lower(model);
    if (m == "iphone")
        r.model = "iphone";
    else if (m == "ipad")
        r.model = "ipad";
    else if (m.find("kindle") != std::string::npos)
        r.model = "amazon";
    else if (m.find("nook") != std::string::npos)
        r.model = "nook";
    else if (r.android || r.simulator)
        r.model = "android";
    else
        r.model = false;
    return r;
}

TablePtr PlatformRecord::toTable() const {
    auto t = Table::make();
    t->set("android", android);
    t->set("ios", ios);
    t->set("win", win);
    t->set("mac", mac);
    // An undetected name stays absent from the table.
    if (name) t->set("name", *name);
    t->set("simulator", simulator);
    t->set("model", model);
    return t;
}

PlatformInfo::PlatformInfo(App& app, std::string key)
    : Module(app, std::move(key)),
      record_(PlatformRecord::detect(app.options().platformName, app.options().model,
                                     app.options().environment)) {}

}  // namespace iq
