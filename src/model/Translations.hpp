// The interface-language table: every shown word, by text key and language code, loaded
// from "lang/translations.json".
//
// `LanguageTable` is the table itself. `Translations` is the module the game reaches by its
// name ("model.Translations", kept in the registry): it looks a key up at the store's
// `language`, reloads itself whenever `translations`/`translated` is sent, and carries out a
// change of language.
//
//   Translations::of(app).text("Play")      // in the store's language
//   translate(app, "Play")                  // the same
//   Translations::of(app).changeLanguage("ja", [&] { refreshMyTexts(); });
//
// Lookups never fail: a missing text falls back to English, then to the key itself, and is
// reported once.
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

#include "framework/core/Scope.hpp"
#include "framework/u.hpp"

namespace iq {

class LanguageTable {
public:
    // The interface languages in the order the options screen offers them.
    static constexpr std::array<std::string_view, 12> LANGUAGE_CODES = {
        "en", "pt", "es", "zh", "de", "ko", "fr", "it", "nl", "ja", "sv", "ru"};
    static constexpr std::string_view FALLBACK_CODE = "en";
    // Where the build puts the table, relative to the resource folder.
    static constexpr std::string_view RESOURCE_NAME = "lang/translations.json";

    using LogSink = std::function<void(const std::string&)>;

    LanguageTable() = default;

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

class Translations : public Module {
public:
    // The name it is reached by, in the registry.
    static constexpr const char* KEY = "model.Translations";
    static constexpr std::string_view MODULE_NAME = KEY;
    static constexpr auto& LANGUAGE_CODES = LanguageTable::LANGUAGE_CODES;
    static constexpr std::string_view FALLBACK_CODE = LanguageTable::FALLBACK_CODE;
    static constexpr std::string_view RESOURCE_NAME = LanguageTable::RESOURCE_NAME;
    // Languages whose headlines take the black face instead of the hand face.
    static constexpr std::array<std::string_view, 3> BLACK_HEADLINE_CODES = {"ko", "zh", "ja"};

    // Reads the table from the resource folder and listens to `translations`.
    Translations(App& app, std::string key);
    // The module of this App, made on first use (app.getOrMake<Translations>()).
    static Translations& of(App& app) { return app.getOrMake<Translations>(); }

    // The text of key in the store's language, or in the given code.
    std::string text(std::string_view key) const;
    std::string text(std::string_view key, std::string_view code) const;
    bool has(std::string_view key) const { return table_.has(key); }
    // The store's `language` when it is one of the interface languages, English otherwise.
    std::string language() const;
    const LanguageTable& table() const { return table_; }

    // Reads the file again; a failed read keeps the table it had. Sent `translations` does it.
    bool reload();

    // The options screen's change of language: writes the code to the store's `language`,
    // points `handFont` at the black face for Korean, Chinese and Japanese and at the hand
    // face for the others, runs refreshOwnTexts, saves the store and sends
    // `translations`/`translated`. A code that is not an interface language changes nothing
    // and gives false.
    bool changeLanguage(const std::string& code, const std::function<void()>& refreshOwnTexts = {});

private:
    std::filesystem::path file() const;

    LanguageTable table_;
    Scope scope_;
};

// The text of key in the store's language.
std::string translate(App& app, std::string_view key);

}  // namespace iq
