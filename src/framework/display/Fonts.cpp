/*
 * Decides which face file draws a text, from its font name, its characters and the current
 * language. Fonts owns a shared FacePicker that holds the face table, the language source and weak
 * references to the texts registered through track(). filesFor() gets the face from faceFor() and
 * adds a fallback path, while a new table or language source set through Fonts makes the live
 * texts pick again. Font records are a separate matter: they are converted to tables and stored as
 * globals.
 */
#include "framework/display/Fonts.hpp"

#include <algorithm>
#include <cmath>

#include "framework/core/AppError.hpp"
#include "framework/core/Platform.hpp"
#include "framework/core/Print.hpp"
#include "framework/display/TextObject.hpp"
#include "platform/Engine.hpp"
#include "platform/Files.hpp"

namespace iq {

Value FontRecord::toValue() const {
    return Value(Table::record({{"name", name}, {"xOffset", xOffset}, {"yOffset", yOffset}}));
}

std::optional<FontRecord> FontRecord::fromValue(const Value& v) {
    TablePtr t = v.asTable();
    if (!t || !t->get("name").isText()) return std::nullopt;
    // A record may come from the progress file: its offsets are nudges of a few points, so
    // anything beyond MAX_OFFSET (or no number at all) could only move texts off screen.
    auto offset = [&](const char* key) {
        const double d = t->get(key).asNumber(0);
        // The finite test comes first because NaN passes through clamp unchanged. An offset of 40
        // becomes 16, and an infinite one becomes 0.
        return std::isfinite(d) ? std::clamp(d, -MAX_OFFSET, MAX_OFFSET) : 0.0;
    };
    return FontRecord{t->get("name").asText(), offset("xOffset"), offset("yOffset")};
}

std::string fontNameOf(const Value& font) {
    if (auto r = FontRecord::fromValue(font)) return r->name;
    return font.isText() ? font.asText() : std::string();
}

// --- scripts ---------------------------------------------------------------------------

namespace {

bool isCjk(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF)      // Hangul jamo
           || (c >= 0x2E80 && c <= 0x2FDF)   // radicals
           || (c >= 0x3000 && c <= 0x9FFF)   // CJK punctuation, kana, Bopomofo, Han
           || (c >= 0xA960 && c <= 0xA97F)   // Hangul jamo extended
           || (c >= 0xAC00 && c <= 0xD7FF)   // Hangul syllables
           || (c >= 0xF900 && c <= 0xFAFF)   // compatibility ideographs
           || (c >= 0xFE30 && c <= 0xFE4F)   // compatibility forms
           || (c >= 0xFF00 && c <= 0xFFEF)   // full-width and half-width forms
           || (c >= 0x20000 && c <= 0x3FFFF);
}

// Works by exclusion: what is not ruled out here counts as a letter, so scripts with no range of
// their own take the alphabetic face. 0xD7 and 0xF7 are the multiplication and division signs,
// which sit among the Latin-1 letters.
bool isLetter(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (c <= 0xBF || c == 0xD7 || c == 0xF7) return false;  // Latin-1 signs
    if (c >= 0x2000 && c <= 0x2BFF) return false;           // punctuation, symbols, arrows
    return true;
}

}  // namespace

Script scriptOf(std::string_view s) {
    Script found = Script::Neutral;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The number of continuation bytes the lead byte announces, or -1 for a byte that cannot
        // start a character.
        const int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        char32_t c = 0;
        // Checked before the bytes are read, so a sequence cut off by the end of the text is
        // invalid rather than read past.
        bool valid = extra >= 0 && i + static_cast<std::size_t>(extra) < s.size();
        if (valid) {
            // The shifted mask keeps the lead byte's payload bits. For C3 A9, 0xC3 & 0x1F is 3,
            // and joining the low six bits of A9 gives 0xE9, a letter.
            c = extra == 0 ? b : b & (0x3F >> extra);
            for (int j = 1; j <= extra; ++j) {
                const auto k = static_cast<unsigned char>(s[i + static_cast<std::size_t>(j)]);
                if ((k >> 6) != 0x2) valid = false;
                c = (c << 6) | (k & 0x3F);
            }
        }
        // After a bad sequence only one byte is skipped, so a valid character right behind it is
        // still seen.
        i += valid ? static_cast<std::size_t>(extra) + 1 : 1;
        if (!valid) {
            found = Script::Alphabetic;
        } else if (isCjk(c)) {
            // One such character settles the whole text, whereas a letter only sets the
            // provisional answer and the scan goes on.
            return Script::Cjk;
        } else if (isLetter(c)) {
            found = Script::Alphabetic;
        }
    }
    return found;
}

// --- faces -----------------------------------------------------------------------------

const FontFaceTable::Entry* FontFaceTable::find(std::string_view fontName) const {
    // Null only when the table has no entries. The pointer leads into the table, so it must not be
    // kept across setFaces.
    for (const auto& e : fonts)
        if (e.fontName == fontName) return &e;
    return fonts.empty() ? nullptr : &fonts.front();
}

FontFace FacePicker::faceFor(std::string_view fontName, std::string_view text) const {
    const FontFaceTable::Entry* entry = table_.find(fontName);
    if (!entry) return {};
    Script script = scriptOf(text);
    // A text such as "120" has no script of its own, so it takes the CJK face when the current
    // language is listed in cjkLanguages and counts as alphabetic otherwise.
    if (script == Script::Neutral) {
        const std::string code = language();
        const auto& cjk = table_.cjkLanguages;
        script = std::find(cjk.begin(), cjk.end(), code) != cjk.end() ? Script::Cjk
                                                                       : Script::Alphabetic;
    }
    // Tested before the game's own face, so a CJK text never gets that one, whatever the language.
    if (script == Script::Cjk) return entry->cjk;
    const auto& own = entry->ownLanguages;
    if (!entry->own.file.empty() && std::find(own.begin(), own.end(), language()) != own.end())
        return entry->own;
    return entry->alphabetic;
}

platform::FaceFiles FacePicker::filesFor(std::string_view fontName, std::string_view text) const {
    const FontFace face = faceFor(fontName, text);
    platform::FaceFiles f{pathOf(face), face.emboldened, {}, false};
    if (const FontFaceTable::Entry* entry = table_.find(fontName)) {
        // A fallback equal to the chosen face would add no glyphs, so its path stays empty then.
        if (!(entry->alphabetic == face)) {
            f.fallbackPath = pathOf(entry->alphabetic);
            f.fallbackEmboldened = entry->alphabetic.emboldened;
        }
    }
    return f;
}

std::string FacePicker::pathOf(const FontFace& face) const {
    // Joining an empty name would give the resource folder itself instead of the empty path that
    // means the default face.
    if (face.file.empty()) return {};
    return (resourceDir_ / face.file).string();
}

void FacePicker::track(const std::shared_ptr<TextObject>& text) {
    if (!text) return;
    // Dead entries are swept only when the list reaches the threshold, which then becomes twice
    // the survivors, at least 64. With 100 left the next sweep waits for 200, so making many texts
    // does not scan the list each time.
    if (texts_.size() >= pruneAt_) {
        std::erase_if(texts_, [](const auto& w) { return w.expired(); });
        pruneAt_ = std::max<std::size_t>(64, texts_.size() * 2);
    }
    texts_.push_back(text);
}

void FacePicker::refreshTexts() {
    std::erase_if(texts_, [](const auto& w) { return w.expired(); });
    // A copy: a text may be made while another picks its face.
    const auto live = texts_;
    for (const auto& w : live)
        if (auto t = w.lock()) t->pickFace();
}

std::size_t FacePicker::liveTexts() {
    std::erase_if(texts_, [](const auto& w) { return w.expired(); });
    return texts_.size();
}

// --- the module ------------------------------------------------------------------------

Fonts::Fonts(App& app, std::string key)
    : Module(app, std::move(key)),
      picker_(std::make_shared<FacePicker>(app.engine().files().resourceDir())) {
    // Looked up at call time: the module may have been forgotten and made again since.
    app.print().setFontLister([&app] {
        if (auto f = app.module<Fonts>("Fonts")) f->print();
    });
}

FontRecord Fonts::init(const std::string& fontName, const std::string& globalName,
                       double xOffset, double yOffset) {
    FontRecord r{fontName, 0, 0};
    if (app().platform().record().ios) {
        r.xOffset = xOffset;
        r.yOffset = yOffset;
    }
    // The global gets a table of its own, so later changes to the returned record do not reach it.
    app().globals().set(globalName, r.toValue());
    return r;
}

void Fonts::print() {
    for (const auto& f : picker_->faces().fonts) app().rawPrint(f.fontName);
}

void Fonts::setFaces(FontFaceTable table) {
    // The table is replaced before the refresh so that the texts choose from the new one. Calling
    // setFaces on the picker directly leaves existing texts as they are.
    picker_->setFaces(std::move(table));
    picker_->refreshTexts();
}

void Fonts::setLanguageSource(std::function<std::string()> source) {
    picker_->setLanguageSource(std::move(source));
    picker_->refreshTexts();
}

}  // namespace iq
