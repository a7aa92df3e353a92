/*
 * Turns a JSON file of keys, each with its texts by language code, into a lookup table, and ties
 * that table to the App's store and events. Loading fills the maps and collects problems; a lookup
 * then tries the asked language, English and the key in turn. The module reads the language from
 * the store at each lookup and swaps in a freshly loaded table on a reload. A change of language
 * writes the store first and tells the listeners last.
 */
#include "model/Translations.hpp"

#include <SDL.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "events.hpp"
#include "framework/core/AppError.hpp"
#include "framework/core/Data.hpp"
#include "framework/display/Fonts.hpp"
#include "framework/events/Manager.hpp"
#include "platform/Engine.hpp"
#include "platform/Files.hpp"
#include "platform/JsonText.hpp"

namespace iq {

namespace {

constexpr std::string_view LANGUAGE_NAMES_KEY = "Translations";
// The table is two levels deep; anything much deeper is no language table.
constexpr int MAX_DEPTH = 64;

}  // namespace

// The log sink stays, so a table loaded again reports to the same place. Emptying reported_ lets
// gaps be reported anew for the new content.
void LanguageTable::clear() {
    entries_.clear();
    keyOrder_.clear();
    codes_.clear();
    error_.clear();
    reported_.clear();
}

void LanguageTable::report(const std::string& message) const {
    if (log_) {
        log_(message);
    } else {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "%s", message.c_str());
    }
}

bool LanguageTable::loadFile(const std::filesystem::path& path) {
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

bool LanguageTable::loadText(std::string_view json, std::string_view source) {
    clear();
    const platform::ParsedJson parsed = platform::parseJson(json, MAX_DEPTH);
    const auto& doc = parsed.value;
    if (!parsed.ok() || !doc.is_object()) {
        error_ = "Translations: " + std::string(source) +
                 (!parsed.ok() ? " is not valid JSON" : " does not hold a JSON object");
        report(error_);
        return false;
    }

    // A bad entry or text is noted and skipped while the rest still loads, so a false result can
    // come with a filled table; reload() tells the two cases apart with empty().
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
    // Codes the names entry lacks follow in order of appearance: names for en and de with texts in
    // en and fr give en, de, fr.
    for (const auto& code : seenCodes) {
        if (std::find(codes_.begin(), codes_.end(), code) == codes_.end()) codes_.push_back(code);
    }

    if (!problems.empty()) {
        error_ = "Translations: " + std::string(source) + ":";
        for (const auto& p : problems) error_ += " " + p + ";";
        // Drops the last semicolon, which the loop adds after each problem.
        error_.pop_back();
        report(error_);
    }
    return problems.empty();
}

bool LanguageTable::has(std::string_view key) const { return entries_.find(key) != entries_.end(); }

bool LanguageTable::has(std::string_view key, std::string_view code) const {
    const auto entry = entries_.find(key);
    return entry != entries_.end() && entry->second.find(code) != entry->second.end();
}

std::string LanguageTable::text(std::string_view key, std::string_view code) const {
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

// --- the module ------------------------------------------------------------------------

Translations::Translations(App& app, std::string key) : Module(app, std::move(key)) {
    // Set before the load, so that the load's own messages reach the App's print rather than the
    // SDL log.
    table_.setLogSink([&app](const std::string& m) { app.rawPrint(m); });
    table_.loadFile(file());
    app.manager().listen(scope_, TRANSLATIONS.name, [this](const AppEvent&) {
        reload();
        // Texts already on screen follow the new language's faces until their owners
        // refresh their words.
        this->app().get<Fonts>().refreshTexts();
    });
}

std::filesystem::path Translations::file() const {
    return app().engine().files().pathFor(std::string(RESOURCE_NAME), platform::BaseDir::Resource);
}

bool Translations::reload() {
    // Loaded aside, because loadFile() clears its table first and a failure would lose the words
    // in use. It needs its own sink, since the move below replaces the old table's sink too.
    LanguageTable fresh;
    fresh.setLogSink([this](const std::string& m) { app().rawPrint(m); });
    // A failed load that left nothing keeps the old table. One with some usable entries replaces
    // it, and so does an empty JSON object, which loads without a problem.
    if (!fresh.loadFile(file()) && fresh.empty()) return false;
    table_ = std::move(fresh);
    return true;
}

std::string Translations::language() const {
    const std::string code = app().data().get("language").textOr(std::string(FALLBACK_CODE));
    for (auto known : LANGUAGE_CODES)
        if (known == code) return code;
    return std::string(FALLBACK_CODE);
}

// The language is read at each lookup, so a new code in the store counts from the next call
// without a reload.
std::string Translations::text(std::string_view key) const { return table_.text(key, language()); }

std::string Translations::text(std::string_view key, std::string_view code) const {
    return table_.text(key, code);
}

bool Translations::changeLanguage(const std::string& code,
                                  const std::function<void()>& refreshOwnTexts) {
    if (std::find(LANGUAGE_CODES.begin(), LANGUAGE_CODES.end(), code) == LANGUAGE_CODES.end())
        return false;
    Data& data = app().data();
    // The code and the font are written before refreshOwnTexts runs, so that its lookups already
    // use the new language.
    data.set("language", Value(code), true);
    const bool black = std::find(BLACK_HEADLINE_CODES.begin(), BLACK_HEADLINE_CODES.end(), code) !=
                       BLACK_HEADLINE_CODES.end();
    const Value record = app().globals().get(black ? "dinBlack" : "casinoHand");
    // When the global is no table, handFont keeps its earlier value and the change of language
    // still goes on.
    if (record.asTable()) data.set("handFont", record, true);
    if (refreshOwnTexts) refreshOwnTexts();
    data.save();
    // Sent last, so that listeners run with the new language already in the store.
    app().manager().dispatchEvent(TRANSLATIONS.translated);
    return true;
}

std::string translate(App& app, std::string_view key) { return Translations::of(app).text(key); }

}  // namespace iq
