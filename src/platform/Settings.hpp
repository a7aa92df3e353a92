// The game's outside identifiers, keys and web addresses, read from "settings.json" in the
// resource folder and overridden key by key by a "settings.json" in the documents folder.
// Values are secrets of the build: nothing here prints, logs or shows them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/JsonText.hpp"

namespace iq::platform {

class Engine;
class Files;

class Settings {
public:
    static constexpr const char* FILE_NAME = "settings.json";
    // A settings file larger than this, or nested deeper, is ignored whole.
    static constexpr std::uint64_t MAX_BYTES = MAX_KEPT_JSON_BYTES;
    static constexpr int MAX_DEPTH = MAX_KEPT_JSON_DEPTH;

    explicit Settings(Engine& e);
    explicit Settings(const Files& files);
    // Built from JSON texts directly (tests and tools); a text that does not parse, is no
    // object or is nested deeper than MAX_DEPTH counts as an empty object.
    Settings(std::string_view baseJson, std::string_view overrideJson);
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // Re-reads both files.
    void reload(const Files& files);

    // Typed lookups by a dotted path ("gameNetwork.productKey"); the fallback when the key
    // is missing or holds another type.
    std::string text(std::string_view path, std::string_view fallback = "") const;
    double number(std::string_view path, double fallback = 0) const;
    bool flag(std::string_view path, bool fallback = false) const;
    bool has(std::string_view path) const;
    // The member names of an object in file order (empty when the path is no object).
    std::vector<std::string> keys(std::string_view path) const;

    // The maker's web site; empty means the game is offline.
    std::string site() const { return text("site"); }
    bool online() const { return !site().empty(); }

private:
    const nlohmann::ordered_json* find(std::string_view path) const;
    void merge(std::string_view baseJson, std::string_view overrideJson);

    nlohmann::ordered_json root_ = nlohmann::ordered_json::object();
};

}  // namespace iq::platform
