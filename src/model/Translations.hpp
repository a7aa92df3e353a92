// The interface-language table: every shown word, by text key and language code, loaded
// from "lang/translations.json". Lookups never fail: a missing text falls back to English,
// then to the key itself, and is reported once.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace iq {

class Translations {
public:
    // The interface languages in the order the options screen offers them.
    static constexpr std::array<std::string_view, 12> LANGUAGE_CODES = {
        "en", "pt", "es", "zh", "de", "ko", "fr", "it", "nl", "ja", "sv", "ru"};
    static constexpr std::string_view FALLBACK_CODE = "en";
    // Where the build puts the table, relative to the resource folder.
    static constexpr std::string_view RESOURCE_NAME = "lang/translations.json";

    using LogSink = std::function<void(const std::string&)>;

    Translations() = default;

    // Reads the table from a file. A missing or broken file leaves the table empty (every
    // lookup then gives its key) and puts a message in error(); it never throws.
    bool loadFile(const std::filesystem::path& path);
    // Same from text already in memory; source names it in messages.
    bool loadText(std::string_view json, std::string_view source = "translations");

    // The text of key in the language code; see the fallback rule above.
    std::string text(std::string_view key, std::string_view code) const;
    bool has(std::string_view key) const;
    bool has(std::string_view key, std::string_view code) const;

    // Keys in file order, and the language codes the table holds (the "Translations"
    // entry's order when it has one, else the order of first appearance).
    const std::vector<std::string>& keys() const { return keyOrder_; }
    const std::vector<std::string>& codes() const { return codes_; }

    // Empty after a clean load; otherwise what went wrong (the file or single entries).
    const std::string& error() const { return error_; }
    bool empty() const { return entries_.empty(); }

    // Where fallback and load messages go; the default writes to the SDL log.
    void setLogSink(LogSink sink) { log_ = std::move(sink); }

private:
    using Entry = std::map<std::string, std::string, std::less<>>;

    void report(const std::string& message) const;
    void clear();

    std::map<std::string, Entry, std::less<>> entries_;
    std::vector<std::string> keyOrder_;
    std::vector<std::string> codes_;
    std::string error_;
    LogSink log_;
    // Each missing key/code pair is reported only the first time it is looked up.
    mutable std::set<std::pair<std::string, std::string>> reported_;
};

}  // namespace iq
