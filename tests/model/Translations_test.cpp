// The interface-language table: the shipped content (every key the game looks up, in every
// language) and the table's fallback rules. The module's lookup at the store's language is
// tested in TranslationsModule_test.cpp, the drawing of the texts in TextFit_test.cpp.
#include "model/Translations.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>


namespace {

using iq::LanguageTable;
using iq::Translations;

// Checks the language table at two levels. The content tests share one table loaded from the
// shipped JSON and search it for gaps, writers' markers, malformed UTF-8, format slots and
// untranslated English. The model tests build small tables from literal JSON and pin the rules for
// fallback, order, errors, logging and reloading. A lookup falls back instead of failing, so a gap
// can look like a good text; the required-key test therefore asks has with the language code
// before it reads the text.
const std::filesystem::path RESOURCES = IQ_RESOURCE_DIR;

// Every key the game's screens, play announcements, cards and objectives look up.
const std::vector<std::string> REQUIRED_KEYS = {
    "Translations",
    // round play
    "Touch to Aim", "Release to Launch", "Combo", "Ready", "Go", "Almost", "Round", "Round Clear!",
    "Fever Mode", "Double Points",
    // explanation cards and their buttons
    "Hud Explanation", "Fever Explanation", "Fan Prompt", "Improve your rank", "OK", "Join",
    // menu buttons and options
    "Play", "Monsters", "More", "Story", "Endless", "Music", "Sfx", "Reset Game", "Resume",
    "Options", "Menu",
    // title
    "Send Us Feedback", "Game Center", "Would you like to see achievements or leaderboards?",
    "Achievements", "Leaderboards",
    // exit and confirmations
    "exit", "Yes", "No", "Are you sure?", "Progress lost", "Resetting the game",
    // mode select, episode select, rating prompt, intro, pause, options
    "Select A Mode", "Objectives", "Coming Soon", "Episode", "Dod E", "visit our website",
    "gift this app!", "Enjoying Inkquake?", "Show your support by rating the game.",
    "Remind me later", "Please do not ask again", "Tap again to skip!", "Loading", "Paused",
    "Facebook", "login", "logout",
    // round complete and game over
    "Complete!", "SCORE", "Block Points", "Combo Points", "Fever Points", "Multiplier",
    "Final Score", "Excellent!", "Great Job!", "Good!", "New Best!", "Best:", "Game Over",
    // monster gallery (the kinds follow below)
    "select a monster", "Hits:",
    // more games and the social prompts
    "More Games", "Go and like", "Continue to Facebook", "Go and follow", "Continue to Twitter",
    // objectives
    "Objective Complete", "Rank", "Score", "Mastered", "Share your rank",
    "Would you like to share your rank on Facebook?", "I've achieved rank:", "in Inkquake",
    "Play Inkquake on iPhone, iPad, Android, Nook, and Kindle Fire.", "Your rank has been shared.",
    // rank titles
    "Square One", "Block Star", "Square Dancer", "Cube Crusher", "Square Devil",
    "Rectangle Wrangler", "Block Buster", "Polygon Pulverizer", "Rhombus Wrassler", "Block Belt"};

// Each kind stands for two keys, its name and its name followed by " Description", so the 16 kinds
// here require 32 entries. A kind added to this list needs both in the file.
const std::vector<std::string> MONSTER_KINDS = {
    "Brown", "Green", "Orange", "Brick", "Mouth",  "FaceMask", "Robot", "Splitter",
    "Ogre",  "Red",   "Spider", "Skull", "Zombie", "Sleeper",  "Ghost", "Uno"};

// Keys that callers follow with a blank and a number (or a title); the number is never
// part of the text.
const std::vector<std::string> COMPOSED_KEYS = {"Round",
                                                "Episode",
                                                "Best:",
                                                "Fever Points",
                                                "Block Points",
                                                "Combo Points",
                                                "Hits:",
                                                "Complete!",
                                                "Score",
                                                "Facebook",
                                                "login",
                                                "logout",
                                                "I've achieved rank:",
                                                "in Inkquake"};

// Names that stay in Latin letters in every script.
const std::set<std::string> LATIN_EVERYWHERE = {"Facebook", "Game Center", "Dod E", "OK"};

// Extends a copy, so REQUIRED_KEYS itself stays as written. "Ghost", for instance, adds "Ghost"
// and "Ghost Description".
std::vector<std::string> allRequiredKeys() {
    auto keys = REQUIRED_KEYS;
    for (const auto& kind : MONSTER_KINDS) {
        keys.push_back(kind);
        keys.push_back(kind + " Description");
    }
    return keys;
}

// The file is read at the first call and the table is shared from then on; it is const, so no test
// can disturb another. The result of loadFile is not looked at here: a failure shows in error(),
// which the first content test prints.
const LanguageTable& shipped() {
    static const LanguageTable table = [] {
        iq::LanguageTable t;
        t.loadFile(RESOURCES / Translations::RESOURCE_NAME);
        return t;
    }();
    return table;
}

// Code points of a UTF-8 text; nothing when the bytes are not valid UTF-8.
std::optional<std::vector<char32_t>> decodeUtf8(const std::string& s) {
    std::vector<char32_t> out;
    // The step is taken at the end of the body, since a letter may span one to four bytes.
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The leading bits of the first byte tell how many bytes follow. 0xC3 shifted right by 5
        // is 6, so one more follows. A continuation byte in first place, or 0xF8 and above,
        // matches no row and gives -1.
        int extra = b < 0x80           ? 0
                    : (b >> 5) == 0x6  ? 1
                    : (b >> 4) == 0xE  ? 2
                    : (b >> 3) == 0x1E ? 3
                                       : -1;
        // The negative case is tested first, before it can be added to the unsigned index. The
        // last byte of the letter sits at i + extra, so a lone 0xC3 at the end of a text (0 + 1 >=
        // 1) is refused and never read past.
        if (extra < 0 || i + extra >= s.size()) return std::nullopt;
        // The mask drops the length bits: 0x1F for one following byte, 0x0F for two, 0x07 for
        // three. For "é" (0xC3 0xA9) this leaves 3, and the loop makes it (3 << 6) | 0x29 = 0xE9.
        char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
        for (int j = 1; j <= extra; ++j) {
            const auto c = static_cast<unsigned char>(s[i + j]);
            // A following byte must begin with the bits 10; an ASCII or first byte here means the
            // letter was cut short.
            if ((c >> 6) != 0x2) return std::nullopt;
            cp = (cp << 6) | (c & 0x3F);
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

// Markers a writer leaves in place of a text. Upper case only: "todo" is an ordinary word in
// Portuguese and Spanish.
bool looksLikePlaceholder(const std::string& text) {
    // The last marker lacks its first letter, so it matches both "Lorem ipsum" and "lorem ipsum".
    for (const char* marker : {"TODO", "FIXME", "TBD", "XXX", "TRANSLATE", "???", "orem ipsum"}) {
        if (text.find(marker) != std::string::npos) return true;
    }
    return false;
}

// printf slots ("%d", "%1$s", "%@"), brace slots ("{0}", "{}") and "$1".
bool hasFormatSlot(const std::string& text) {
    // One brace of either kind is enough, so a half-written slot such as "{0" is found too.
    if (text.find_first_of("{}") != std::string::npos) return true;
    // A slot needs at least two characters, so the last one is never a start and "50%" passes.
    // Writing i + 1 on the left also keeps an empty text from wrapping the unsigned size.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '$' && (std::isdigit(static_cast<unsigned char>(text[i + 1])) != 0)) {
            return true;
        }
        if (text[i] != '%') continue;
        size_t j = i + 1;
        // Skips flags, width, precision and position to reach the conversion letter: in "%1$s" it
        // passes "1$" and stops at "s". A blank is not in the set, so "100% sure" stops at the
        // blank and is no slot.
        while (j < text.size() &&
               std::string_view("-+#0123456789.$").find(text[j]) != std::string_view::npos) {
            ++j;
        }
        // The first test guards a text that runs out while skipping, such as "5%-".
        if (j < text.size() && (std::isalpha(static_cast<unsigned char>(text[j])) != 0 ||
                                text[j] == '%' || text[j] == '@')) {
            return true;
        }
    }
    return false;
}

TEST(TranslationsContent, LoadsCleanlyWithTheTwelveLanguagesInOrder) {
    const auto& t = shipped();
    ASSERT_FALSE(t.empty()) << t.error();
    // Asked as well as empty(), because a table with some bad entries still loads the rest and
    // reports the bad ones only here.
    EXPECT_EQ(t.error(), "");
    const std::vector<std::string> expected(Translations::LANGUAGE_CODES.begin(),
                                            Translations::LANGUAGE_CODES.end());
    // An exact comparison: a missing language, a different order, or a stray code anywhere in the
    // file, which codes() would append, fails it.
    EXPECT_EQ(t.codes(), expected);
}

TEST(TranslationsContent, EveryRequiredKeyHasAUsableTextInEveryLanguage) {
    const auto& t = shipped();
    for (const auto& key : allRequiredKeys()) {
        ASSERT_TRUE(t.has(key)) << "missing key \"" << key << "\"";
        for (auto code : Translations::LANGUAGE_CODES) {
            SCOPED_TRACE("\"" + key + "\" in " + std::string(code));
            // Without a code, has only says that the key exists. This one must hold before text is
            // called, since text would hide a gap behind the English wording.
            ASSERT_TRUE(t.has(key, code));
            const auto text = t.text(key, code);
            EXPECT_FALSE(text.empty());
            EXPECT_FALSE(looksLikePlaceholder(text)) << text;
            EXPECT_TRUE(decodeUtf8(text).has_value()) << "not UTF-8";
            // The EXPECT above doesn't stop the test, and front() and back() are undefined on an
            // empty string.
            if (text.empty()) continue;
            EXPECT_TRUE(text.front() != ' ' && text.front() != '\n') << "leading white space";
            EXPECT_TRUE(text.back() != ' ' && text.back() != '\n') << "trailing white space";
        }
    }
}

TEST(TranslationsContent, NoTextCarriesAFormatSlot) {
    // Numbers are appended by the callers ("Round" + " " + 3); a slot such as "%d" or "{0}"
    // would be shown as it stands.
    const auto& t = shipped();
    // Goes over every key in the file and not just the required ones, so a slot in an extra entry
    // is found too.
    for (const auto& key : t.keys()) {
        for (auto code : Translations::LANGUAGE_CODES) {
            const auto text = t.text(key, code);
            EXPECT_FALSE(hasFormatSlot(text)) << key << " / " << code << ": " << text;
        }
    }
    // Only keys that callers add a number to are barred from holding digits: a text "Round 1"
    // would come out as "Round 1 3".
    for (const auto& key : COMPOSED_KEYS) {
        for (auto code : Translations::LANGUAGE_CODES) {
            const auto text = t.text(key, code);
            EXPECT_TRUE(
                std::none_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
                << key << " / " << code << ": " << text;
        }
    }
}

TEST(TranslationsContent, LanguageNamesAreWrittenInTheirOwnLanguage) {
    const std::map<std::string, std::string> expected = {
        {"en", "ENGLISH"},    {"pt", "PORTUGUÊS"}, {"es", "ESPAÑOL"},  {"zh", "中文"},
        {"de", "DEUTSCH"},    {"ko", "한국어"},    {"fr", "FRANÇAIS"}, {"it", "ITALIANO"},
        {"nl", "NEDERLANDS"}, {"ja", "日本語"},    {"sv", "SVENSKA"},  {"ru", "РУССКИЙ"}};
    // The "Translations" entry holds each language's own name under its code. The map walks the
    // codes alphabetically; the order in the file is checked by the first content test.
    for (const auto& [code, name] : expected) {
        EXPECT_EQ(shipped().text("Translations", code), name) << code;
    }
}

TEST(TranslationsContent, EnglishPhraseKeysReadAsThemselves) {
    for (const char* key : {"Touch to Aim", "Release to Launch"}) {
        // The key is the English wording itself, so even a lookup that falls all the way back to
        // the key shows the right words.
        EXPECT_EQ(shipped().text(key, "en"), key);
    }
}

TEST(TranslationsContent, NonLatinLanguagesAreTranslatedNotCopied) {
    // A text in plain ASCII in Chinese, Japanese, Korean or Russian is an English copy that
    // was never translated (names that stay Latin everywhere aside).
    const auto& t = shipped();
    for (const auto& key : t.keys()) {
        if (LATIN_EVERYWHERE.count(key)) continue;
        for (const char* code : {"zh", "ja", "ko", "ru"}) {
            const auto text = t.text(key, code);
            // One byte of 0x80 or above is enough to pass, so a translated sentence may still
            // contain a Latin name. A text that is missing comes back as English or as its key,
            // and so is caught here as well.
            const bool ascii = std::all_of(text.begin(), text.end(), [](char c) {
                return static_cast<unsigned char>(c) < 0x80;
            });
            EXPECT_FALSE(ascii) << key << " / " << code << ": " << text;
        }
    }
}

TEST(TranslationsContent, EveryObjectiveKeyIsInTheTable) {
    const auto file = RESOURCES / "model" / "objectives.json";
    // Absent objectives skip the test; a file that exists but can't be parsed fails it below.
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "no objectives file in the resources";
    std::ifstream in(file);
    // Exceptions are switched off, so broken JSON gives a discarded value that is not an object
    // and stops at the next line. The ordered type reports missing keys in file order.
    const auto doc = nlohmann::ordered_json::parse(in, nullptr, false);
    ASSERT_TRUE(doc.is_object());
    for (const auto& [set, objectives] : doc.items()) {
        // Objectives sit two levels down, set first and key second; a top-level member that is not
        // an object holds none and is passed over.
        if (!objectives.is_object()) continue;
        for (const auto& [key, record] : objectives.items()) {
            EXPECT_TRUE(shipped().has(key)) << "objective \"" << key << "\" of set " << set;
        }
    }
}

// --- the model's rules on small fixtures --------------------------------------------------

const char* const FIXTURE = R"({
  "Translations": {"en": "ENGLISH", "de": "DEUTSCH"},
  "Play": {"en": "Play", "de": "Spielen"},
  "Only English": {"en": "Alone"},
  "No English": {"de": "Nur Deutsch"},
  "Blank": {"en": "Shown", "de": ""}
})";

struct Lookup {
    const char* key;
    const char* code;
    const char* expected;
};

TEST(TranslationsModel, LookupFallsBackToEnglishThenToTheKey) {
    iq::LanguageTable t;
    std::vector<std::string> log;
    t.setLogSink([&](const std::string& m) { log.push_back(m); });
    // Loading succeeds although some languages are missing and one text is empty: gaps are not
    // errors of the file.
    ASSERT_TRUE(t.loadText(FIXTURE));
    const Lookup cases[] = {
        {"Play", "de", "Spielen"},           // present
        {"Play", "ja", "Play"},              // unknown code: English
        {"Only English", "de", "Alone"},     // missing code: English
        {"No English", "fr", "No English"},  // neither: the key
        {"Missing", "de", "Missing"},        // missing key: the key
        {"Blank", "de", "Shown"},            // an empty text counts as missing
        {"", "en", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(t.text(c.key, c.code), c.expected) << c.key << " / " << c.code;
    }
    EXPECT_TRUE(t.has("Play"));
    EXPECT_TRUE(t.has("Play", "de"));
    // has is strict and does not fall back, although the same key and code gave "Play" as a text
    // above.
    EXPECT_FALSE(t.has("Play", "ja"));
    EXPECT_FALSE(t.has("Missing"));
    EXPECT_EQ(t.codes(), (std::vector<std::string>{"en", "de"}));
    // Of the seven rows only "Play" in "de" is found as asked. The other six, the empty key
    // included, log one line each, and the calls to has add none.
    EXPECT_EQ(log.size(), 6u) << "one line per missing lookup";
}

TEST(TranslationsModel, AMissingTextIsReportedOnlyOnce) {
    iq::LanguageTable t;
    int lines = 0;
    t.setLogSink([&](const std::string&) { ++lines; });
    ASSERT_TRUE(t.loadText(FIXTURE));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(t.text("Only English", "de"), "Alone");
        EXPECT_EQ(t.text("Missing", "de"), "Missing");
    }
    // Ten lookups but two distinct misses, so two lines; logging on each call would give ten.
    EXPECT_EQ(lines, 2);
}

TEST(TranslationsModel, KeysKeepFileOrderAndCodesFollowTheLanguageNames) {
    iq::LanguageTable t;
    t.setLogSink([](const std::string&) {});
    ASSERT_TRUE(t.loadText(R"({"b": {"sv": "B", "en": "b"}, "a": {"ko": "A"},
                                "Translations": {"en": "ENGLISH", "sv": "SVENSKA"}})"));
    // The order is that of the file; a sorted container inside the table would put "a" first.
    EXPECT_EQ(t.keys(), (std::vector<std::string>{"b", "a", "Translations"}));
    // The language names lead even though their entry comes last: it gives en, sv, while "b" lists
    // sv first. "ko" occurs only under "a" and is appended.
    EXPECT_EQ(t.codes(), (std::vector<std::string>{"en", "sv", "ko"}));
}

TEST(TranslationsModel, ABrokenFileGivesAClearErrorAndKeysAsTexts) {
    // The first text lacks its closing braces, the second is valid JSON of the wrong kind, and the
    // third shows that empty input counts as a parse failure, not as an empty table.
    const std::pair<const char*, const char*> broken[] = {
        {"{\"Play\": {\"en\": \"Play\"", "not valid JSON"},
        {"[\"Play\"]", "does not hold a JSON object"},
        {"", "not valid JSON"},
    };
    for (const auto& [json, message] : broken) {
        iq::LanguageTable t;
        std::vector<std::string> log;
        t.setLogSink([&](const std::string& m) { log.push_back(m); });
        // The second argument names the source in the error message, so a caller can tell which
        // file was broken.
        EXPECT_FALSE(t.loadText(json, "lang/translations.json"));
        EXPECT_TRUE(t.empty());
        EXPECT_NE(t.error().find(message), std::string::npos) << t.error();
        EXPECT_NE(t.error().find("lang/translations.json"), std::string::npos);
        EXPECT_EQ(t.text("Play", "en"), "Play");
        EXPECT_TRUE(t.codes().empty());
        EXPECT_FALSE(log.empty());
    }
}

TEST(TranslationsModel, AMissingFileIsAnErrorNotACrash) {
    iq::LanguageTable t;
    t.setLogSink([](const std::string&) {});
    EXPECT_FALSE(t.loadFile("/nonexistent/lang/translations.json"));
    // An unreadable file has its own wording, which keeps it apart from an empty file, reported as
    // invalid JSON.
    EXPECT_NE(t.error().find("cannot read"), std::string::npos);
    EXPECT_EQ(t.text("Go", "ja"), "Go");
}

TEST(TranslationsModel, BadEntriesAreSkippedAndTheRestKept) {
    iq::LanguageTable t;
    std::vector<std::string> log;
    t.setLogSink([&](const std::string& m) { log.push_back(m); });
    // False means that something was dropped, not that the table is empty. The number under "de"
    // costs only that one text, so "Play" falls back to English, while "Go" is not an object and
    // is lost as a whole.
    EXPECT_FALSE(t.loadText(R"({"Play": {"en": "Play", "de": 7}, "Go": "Go!",
                                 "Yes": {"en": "Yes", "de": "Ja"}})"));
    EXPECT_EQ(t.text("Yes", "de"), "Ja");
    EXPECT_EQ(t.text("Play", "de"), "Play");
    EXPECT_FALSE(t.has("Go"));
    // Both faults have to appear in the one message: a later bad entry must not replace an earlier
    // one.
    EXPECT_NE(t.error().find("\"Go\""), std::string::npos) << t.error();
    EXPECT_NE(t.error().find("\"Play\" in \"de\""), std::string::npos) << t.error();
}

TEST(TranslationsModel, ReloadingReplacesTheOldTable) {
    iq::LanguageTable t;
    t.setLogSink([](const std::string&) {});
    ASSERT_TRUE(t.loadText(FIXTURE));
    ASSERT_FALSE(t.loadText("not json"));
    // A failed load leaves the table empty, not as it was, so a caller that wants to keep the old
    // texts has to load into another table first.
    EXPECT_FALSE(t.has("Play"));
    ASSERT_TRUE(t.loadText(R"({"Go": {"en": "Go!"}})"));
    // The error of the failed load must not outlive the next good one.
    EXPECT_EQ(t.error(), "");
    EXPECT_EQ(t.text("Go", "en"), "Go!");
}

}  // namespace
