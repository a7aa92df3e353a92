/*
 * Joins a site, a path and key-value pairs into one address string. The page functions gather
 * their values from the settings and the engine and pass them to `build`, which percent-encodes
 * keys and values but copies site and path as they are. An empty site makes the page functions
 * return an empty string too.
 */
#include "helpers/util/Url.hpp"

#include <cmath>
#include <cstdio>

#include "framework/core/Constants.hpp"
#include "framework/u.hpp"
#include "platform/Engine.hpp"
#include "platform/Settings.hpp"
#include "platform/SystemInfo.hpp"

namespace iq::url {

namespace {

// Plain ASCII ranges keep the locale out of it, and bytes from 128 up always get encoded.
bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '-' || c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string percentEncode(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Where char is signed, 0xC3 would be negative and index before HEX; as unsigned it splits
        // into 12 and 3, giving "%C3".
        auto c = static_cast<unsigned char>(ch);
        if (unreserved(c)) {
            out += ch;
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 0x0F];
        }
    }
    return out;
}

std::string build(std::string_view site, std::string_view path, const Query& query) {
    if (site.empty()) return {};
    std::string out(site);
    if (!path.empty()) {
        // One slash ends up at the joint: "site/" with "/a" and "site" with "a" both give
        // "site/a".
        bool siteSlash = out.back() == '/';
        bool pathSlash = path.front() == '/';
        if (siteSlash && pathSlash)
            out.append(path.substr(1));
        else if (!siteSlash && !pathSlash)
            out.append("/").append(path);
        else
            out.append(path);
    }
    // The first pair follows "?", later ones "&": a=1 and b=2 give "?a=1&b=2".
    char sep = '?';
    for (const auto& [k, v] : query) {
        out += sep;
        out += percentEncode(k);
        out += '=';
        out += percentEncode(v);
        sep = '&';
    }
    return out;
}

std::string feedback(const platform::Settings& settings, const FeedbackInfo& info) {
    return build(settings.site(), settings.text("feedbackPath", "/mobile-feedback/"),
                 {{"game", info.game},
                  {"gameVersion", info.gameVersion},
                  {"platform", info.platform},
                  {"platformVersion", info.platformVersion}});
}

std::string feedback(App& app) {
    const platform::SystemInfo& system = app.engine().system();
    FeedbackInfo info;
    info.gameVersion = versionText(app.constants().get("VERSION").asNumber(0));
    info.platform = system.model();
    info.platformVersion = system.platformVersion();
    return feedback(app.engine().settings(), info);
}

std::string fanClub(const platform::Settings& settings) {
    return build(settings.site(), settings.text("fanClubPath", "/fan-club/sign-up-mobile/"));
}

std::string versionText(double version) {
    // The finite and size tests come before the cast, which is undefined for values a long long
    // cannot hold.
    if (std::isfinite(version) && version == std::floor(version) && std::fabs(version) < 1e15)
        return std::to_string(static_cast<long long>(version));
    char buf[32];
    // Ten significant digits hide binary rounding, so 1.1 does not print as 1.1000000000000001.
    std::snprintf(buf, sizeof buf, "%.10g", version);
    return buf;
}

}  // namespace iq::url
