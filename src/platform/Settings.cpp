/*
 * Turns two JSON texts into one settings tree and answers typed lookups in it. Every constructor
 * and reload end in merge, which replaces root_ whole, and the lookups reach it through find.
 * Input that is missing, broken or too deep has become an empty object by then, so a lookup needs
 * no error path beyond its fallback.
 */
#include "platform/Settings.hpp"

#include <SDL_log.h>

#include <algorithm>
#include <optional>

#include "platform/Engine.hpp"
#include "platform/Files.hpp"
#include "platform/Printable.hpp"

namespace iq::platform {

namespace {

using Json = nlohmann::ordered_json;

// Parses a settings text; anything that is not a JSON object gives an empty object. The
// message names the file only, never its content.
Json parseObject(std::string_view text, const char* where) {
    // No text is the normal case of a missing file, so it passes without a warning.
    if (text.empty()) return Json::object();
    ParsedJson p = parseJson(text, Settings::MAX_DEPTH);
    if (p.status == JsonStatus::TooDeep) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION,
                    "settings: %s nests deeper than %d levels, ignored", where,
                    Settings::MAX_DEPTH);
        return Json::object();
    }
    if (!p.ok() || !p.value.is_object()) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "settings: %s is not a JSON object, ignored",
                    where);
        return Json::object();
    }
    return std::move(p.value);
}

// One settings file, read up to the cap; a file that is missing gives nothing, one that
// cannot be read is named in the log.
std::optional<std::string> readSettings(const Files& files, BaseDir base, const char* where) {
    ReadResult r = files.readIn(Settings::FILE_NAME, base, Settings::MAX_BYTES);
    if (r.ok()) return std::move(r.text);
    // Only a file that exists but fails to read is worth a warning; both cases return nothing and
    // look the same to reload.
    if (r.status != ReadStatus::Missing)
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "settings: %s ignored: %s", where,
                    printable(r.error).c_str());
    return std::nullopt;
}

}  // namespace

Settings::Settings(Engine& e) : Settings(e.files()) {}

Settings::Settings(const Files& files) {
    reload(files);
}

Settings::Settings(std::string_view baseJson, std::string_view overrideJson) {
    merge(baseJson, overrideJson);
}

void Settings::reload(const Files& files) {
    auto base = readSettings(files, BaseDir::Resource, "the resource settings.json");
    auto over = readSettings(files, BaseDir::Documents, "the documents settings.json");
    if (!base)
        SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION,
                     "settings: no settings.json in the resource folder, using defaults");
    // An absent file goes in as empty text, so values from an earlier load do not survive a reload
    // that no longer finds them.
    merge(base ? *base : std::string_view{}, over ? *over : std::string_view{});
}

void Settings::merge(std::string_view baseJson, std::string_view overrideJson) {
    root_ = parseObject(baseJson, "the resource settings.json");
    Json over = parseObject(overrideJson, "the documents settings.json");
    // The documents values go on last and therefore win; a rejected override is an empty object
    // here and leaves the resource values as they were.
    overlayJson(root_, over);
}

// Walks one key per dot: "a.b" looks up "a" in the root, then "b" in what it found. An empty path
// gives the root itself, arrays are not entered, and a key that contains a dot cannot be reached.
// The pointer leads into root_, so it must not be kept across a reload.
const Json* Settings::find(std::string_view path) const {
    const Json* node = &root_;
    while (!path.empty()) {
        std::size_t dot = path.find('.');
        std::string key(path.substr(0, dot));
        if (!node->is_object()) return nullptr;
        auto it = node->find(key);
        if (it == node->end()) return nullptr;
        node = &*it;
        path = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
    }
    return node;
}

std::string Settings::text(std::string_view path, std::string_view fallback) const {
    const Json* j = find(path);
    if (j && j->is_string()) return j->get<std::string>();
    // Logs a missing key only, not one of the wrong type, and gives the path without any value.
    if (!j)
        SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "settings: %.*s not set",
                     static_cast<int>(path.size()), path.data());
    return std::string(fallback);
}

double Settings::number(std::string_view path, double fallback) const {
    const Json* j = find(path);
    return j && j->is_number() ? j->get<double>() : fallback;
}

bool Settings::flag(std::string_view path, bool fallback) const {
    const Json* j = find(path);
    // Takes a JSON true or false only; 1 or "true" gives the fallback.
    return j && j->is_boolean() ? j->get<bool>() : fallback;
}

bool Settings::has(std::string_view path) const {
    // Asks for presence, not type: a key set to null counts as there.
    return find(path) != nullptr;
}

std::vector<std::string> Settings::keys(std::string_view path) const {
    std::vector<std::string> out;
    const Json* j = find(path);
    if (!j || !j->is_object()) return out;
    for (auto it = j->begin(); it != j->end(); ++it) out.push_back(it.key());
    return out;
}

}  // namespace iq::platform
