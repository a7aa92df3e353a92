// Web addresses the game builds itself: the maker's pages with query values percent-encoded,
// so that a device or version name can never change the address it is put into.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace iq {
class App;
}

namespace iq::platform {
class Settings;
}

namespace iq::url {

using Query = std::vector<std::pair<std::string, std::string>>;

// Every byte except the unreserved ones (letters, digits, "-", ".", "_", "~") as "%XX".
std::string percentEncode(std::string_view text);

// site + path + "?" + the encoded pairs joined by "&" (no "?" without pairs). The path gets a
// leading "/" when it lacks one and the site does not end in one. Empty when the site is
// empty, since then the game is offline.
std::string build(std::string_view site, std::string_view path, const Query& query = {});

// What the feedback page is told about the game and the machine.
struct FeedbackInfo {
    std::string game = "Inkquake";
    std::string gameVersion;
    std::string platform;
    std::string platformVersion;
};

// The maker's feedback page ("feedbackPath" of the settings, "/mobile-feedback/" by default)
// with "game", "gameVersion", "platform" and "platformVersion".
std::string feedback(const platform::Settings& settings, const FeedbackInfo& info);

// The feedback page for this run: the game's VERSION constant, the device model and the
// system's version as the machine reports them.
std::string feedback(App& app);

// The fan-club sign-up page ("fanClubPath", "/fan-club/sign-up-mobile/" by default).
std::string fanClub(const platform::Settings& settings);

// A version number as the game shows it: 1.1 -> "1.1", 2 -> "2".
std::string versionText(double version);

}  // namespace iq::url
