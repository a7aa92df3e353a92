// Font records (a platform font name with the glyph offsets that one platform needs: iOS draws
// these faces a few points high), registered as globals and kept in the store, and the faces
// behind the font names.
//
// Which face file draws a text is the game's choice, handed to Fonts by the start-up as a
// FontFaceTable: for each font name one face for alphabetic scripts (Latin, Greek, Cyrillic),
// one for Chinese, Japanese and Korean, and the game's own face with the languages whose
// texts it covers. A text whose face lacks one of its glyphs falls back to the alphabetic
// face. Every framework text picks its face again whenever
// its content or the language changes:
//
//   fonts.setFaces(table);                 // start-up
//   fonts.setLanguageSource([&] { ... });  // the code texts of no particular script follow
//   fonts.refreshTexts();                  // after the language changed
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/u.hpp"
#include "platform/Text.hpp"
#include "platform/Value.hpp"

namespace iq {

class TextObject;

struct FontRecord {
    // The largest shift a record's offsets may give, in content points.
    static constexpr double MAX_OFFSET = 16;

    std::string name;
    double xOffset = 0;
    double yOffset = 0;

    // The store's form: a table {name, xOffset, yOffset}.
    Value toValue() const;
    // A table with a text `name` (offsets default to 0); nothing for any other value.
    static std::optional<FontRecord> fromValue(const Value& v);
    bool operator==(const FontRecord&) const = default;
};

// What a text's font argument names: the platform font name of a record, a plain name as
// given, or empty for the default font.
std::string fontNameOf(const Value& font);

// The script of a text, as far as the choice of its face goes.
enum class Script {
    Neutral,     // digits, punctuation and blanks only: the language decides
    Alphabetic,  // a letter of Latin, Greek, Cyrillic or another alphabet
    Cjk,         // a Han character, kana, Hangul, or CJK punctuation and full-width forms
};

// Cjk when any character is Chinese, Japanese or Korean; otherwise Alphabetic when any
// character is a letter; otherwise Neutral. Bytes that are not valid UTF-8 count as letters.
Script scriptOf(std::string_view utf8);

struct FontFace {
    std::string file;         // relative to the resource folder; empty: the platform's default
    bool emboldened = false;  // strokes thickened, for a face with no bold of its own
    bool operator==(const FontFace&) const = default;
};

// The faces behind the font names.
struct FontFaceTable {
    struct Entry {
        std::string fontName;
        FontFace alphabetic;
        FontFace cjk;
        // The game's own face, for the alphabetic texts in these languages (empty: none).
        FontFace own{};
        std::vector<std::string> ownLanguages{};
    };
    // The first entry also serves names that are not listed (a system font name, no name).
    std::vector<Entry> fonts;
    // Languages whose script-neutral texts (a score, "x10") take the CJK face, so that their
    // digits match the texts around them.
    std::vector<std::string> cjkLanguages;

    const Entry* find(std::string_view fontName) const;
};

// Picks faces from the table handed to Fonts and keeps track of the live texts that use it.
class FacePicker {
public:
    explicit FacePicker(std::filesystem::path resourceDir) : resourceDir_(std::move(resourceDir)) {}

    void setFaces(FontFaceTable table) { table_ = std::move(table); }
    const FontFaceTable& faces() const { return table_; }
    void setLanguageSource(std::function<std::string()> source) { language_ = std::move(source); }
    std::string language() const { return language_ ? language_() : std::string(); }

    // The face of a text of fontName: by the script of its characters, by the language when
    // they have none. With no table handed, the platform's default face.
    FontFace faceFor(std::string_view fontName, std::string_view text) const;
    // The file to open for a face (empty for the platform's default).
    std::string pathOf(const FontFace& face) const;
    // The files a text opens: its face, and the alphabetic face as the fallback for
    // characters its face has no glyph for.
    platform::FaceFiles filesFor(std::string_view fontName, std::string_view text) const;

    void track(const std::shared_ptr<TextObject>& text);
    // Every live text that uses this picker picks its face again.
    void refreshTexts();
    std::size_t liveTexts();

private:
    std::filesystem::path resourceDir_;
    FontFaceTable table_;
    std::function<std::string()> language_;
    std::vector<std::weak_ptr<TextObject>> texts_;
    std::size_t pruneAt_ = 64;
};

class Fonts : public Module {
public:
    static constexpr const char* KEY = "Fonts";
    // Hands `print("fonts")` of the Print module the font list.
    Fonts(App& app, std::string key);
    static Fonts& of(App& app) { return app.get<Fonts>(); }

    // Sets the global `globalName` to a new record of fontName. The offsets apply on iOS
    // only; elsewhere both are 0.
    FontRecord init(const std::string& fontName, const std::string& globalName,
                    double xOffset = 0, double yOffset = 0);
    // Writes the name of every font the game has faces for to the console, one per line.
    void print();

    // The start-up's choice of faces, and where the current language comes from.
    void setFaces(FontFaceTable table);
    void setLanguageSource(std::function<std::string()> source);
    // After a change of language: every live text picks its face again.
    void refreshTexts() { picker_->refreshTexts(); }

    FontFace faceFor(std::string_view fontName, std::string_view text) const {
        return picker_->faceFor(fontName, text);
    }
    const std::shared_ptr<FacePicker>& picker() const { return picker_; }

private:
    std::shared_ptr<FacePicker> picker_;
};

}  // namespace iq
