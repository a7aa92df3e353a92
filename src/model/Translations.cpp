#include "model/Translations.hpp"

#include <SDL.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace iq {

namespace {

constexpr std::string_view LANGUAGE_NAMES_KEY = "Translations";

}  // namespace

void Translations::clear() {
    entries_.clear();
    keyOrder_.clear();
    codes_.clear();
    error_.clear();
    reported_.clear();
}

void Translations::report(const std::string& message) const {
    if (log_) {
        log_(message);
    } else {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "%s", message.c_str());
    }
}

bool Translations::loadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        clear();
        error_ = "Translations: cannot read " + path.string();
        report(error_);
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return loadText(buffer.str(), path.string());
}

bool Translations::loadText(std::string_view json, std::string_view source) {
    clear();
    const auto doc = nlohmann::ordered_json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error_ = "Translations: " + std::string(source) +
                 (doc.is_discarded() ? " is not valid JSON" : " does not hold a JSON object");
        report(error_);
        return false;
    }

    std::vector<std::string> problems;
    std::vector<std::string> seenCodes;
    for (const auto& [key, value] : doc.items()) {
        if (!value.is_object()) {
            problems.push_back("entry \"" + key + "\" is not an object");
            continue;
        }
        Entry entry;
        for (const auto& [code, textValue] : value.items()) {
            if (!textValue.is_string()) {
                problems.push_back("\"" + key + "\" in \"" + code + "\" is not a text");
                continue;
            }
            entry.emplace(code, textValue.get<std::string>());
            if (std::find(seenCodes.begin(), seenCodes.end(), code) == seenCodes.end()) {
                seenCodes.push_back(code);
            }
        }
        // A key written twice keeps its last entry, as a JSON reader would; list it once.
        if (entries_.find(key) == entries_.end()) keyOrder_.push_back(key);
        entries_[key] = std::move(entry);
    }

    const auto names = doc.find(std::string(LANGUAGE_NAMES_KEY));
    if (names != doc.end() && names->is_object()) {
        for (const auto& [code, name] : names->items()) {
            if (name.is_string()) codes_.push_back(code);
        }
    }
    for (const auto& code : seenCodes) {
        if (std::find(codes_.begin(), codes_.end(), code) == codes_.end()) codes_.push_back(code);
    }

    if (!problems.empty()) {
        error_ = "Translations: " + std::string(source) + ":";
        for (const auto& p : problems) error_ += " " + p + ";";
        error_.pop_back();
        report(error_);
    }
    return problems.empty();
}

bool Translations::has(std::string_view key) const { return entries_.find(key) != entries_.end(); }

bool Translations::has(std::string_view key, std::string_view code) const {
    const auto entry = entries_.find(key);
    return entry != entries_.end() && entry->second.find(code) != entry->second.end();
}

std::string Translations::text(std::string_view key, std::string_view code) const {
    const auto entry = entries_.find(key);
    if (entry != entries_.end()) {
        // An empty text would leave a blank button: it counts as missing.
        const auto found = entry->second.find(code);
        if (found != entry->second.end() && !found->second.empty()) return found->second;
    }
    // Callers assume every text exists; a gap in the table must still show something
    // readable, so English stands in, then the key.
    if (reported_.emplace(std::string(key), std::string(code)).second) {
        report("Translations: no text for \"" + std::string(key) + "\" in \"" + std::string(code) +
               "\"");
    }
    if (entry != entries_.end()) {
        const auto english = entry->second.find(FALLBACK_CODE);
        if (english != entry->second.end() && !english->second.empty()) return english->second;
    }
    return std::string(key);
}

}  // namespace iq
