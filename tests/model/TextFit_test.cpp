// The shipped texts as a player sees them: every paragraph, in every language, laid out by the
// game's own wrap in the box its screen gives it, fits there at a readable size; and every
// character of every text, in every language, game font and dialog, has a glyph in the face
// that draws it.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Boot.hpp"
#include "controller/RatePrompt.hpp"
#include "framework/core/Data.hpp"
#include "framework/display/Display.hpp"
#include "model/FontFiles.hpp"
#include "model/Monsters.hpp"
#include "model/Translations.hpp"
#include "platform/Group.hpp"
#include "platform/Native.hpp"
#include "platform/Services.hpp"
#include "platform/Text.hpp"
#include "plugin/Objectives/ObjectivesModel.hpp"
#include "scene/PlayScreens.hpp"
#include "support/Harness.hpp"

namespace {

using iq::LanguageTable;
using iq::Value;

const std::filesystem::path RESOURCES = IQ_RESOURCE_DIR;

const LanguageTable& shipped() {
    static const LanguageTable table = [] {
        LanguageTable t;
        t.loadFile(RESOURCES / LanguageTable::RESOURCE_NAME);
        return t;
    }();
    return table;
}

std::vector<char32_t> codePoints(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : 3;
        char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
        for (int j = 1; j <= extra && i + j < s.size(); ++j)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + j]) & 0x3F);
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

struct FontCloser {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};

class ShippedTexts : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(TTF_Init(), 0) << TTF_GetError(); }
    static void TearDownTestSuite() { TTF_Quit(); }

    TTF_Font* font(const std::string& file) {
        auto& slot = fonts_[file];
        if (!slot) slot.reset(TTF_OpenFont((RESOURCES / file).string().c_str(), 16));
        return slot.get();
    }

    // The game's choice of face in a language.
    iq::FacePicker pickerFor(std::string code) {
        iq::FacePicker p(RESOURCES);
        p.setFaces(iq::gameFontFaces());
        p.setLanguageSource([code] { return code; });
        return p;
    }

    std::map<std::string, std::unique_ptr<TTF_Font, FontCloser>> fonts_;
};

TEST_F(ShippedTexts, TheGlyphCheckTellsTheFacesApart) {
    // Without this the coverage check below could pass on a face that reports every glyph.
    TTF_Font* latin = font(std::string(iq::FACE_REGULAR));
    TTF_Font* cjk = font(std::string(iq::FACE_CJK));
    ASSERT_NE(latin, nullptr) << TTF_GetError();
    ASSERT_NE(cjk, nullptr) << TTF_GetError();
    EXPECT_FALSE(TTF_GlyphIsProvided32(latin, U'中'));
    EXPECT_FALSE(TTF_GlyphIsProvided32(latin, U'한'));
    EXPECT_TRUE(TTF_GlyphIsProvided32(latin, U'Ж'));
    EXPECT_TRUE(TTF_GlyphIsProvided32(cjk, U'中'));
    EXPECT_TRUE(TTF_GlyphIsProvided32(cjk, U'한'));
    TTF_Font* din = font(std::string(iq::FACE_DIN));
    ASSERT_NE(din, nullptr) << TTF_GetError();
    EXPECT_TRUE(TTF_GlyphIsProvided32(din, U'é'));
    EXPECT_FALSE(TTF_GlyphIsProvided32(din, U'ß'));
}

// The texts of the dialogs: each shown as the game shows it, by its own caller where it has
// one.
struct Dialog {
    const char* name;
    std::function<void(iq::App&)> show;
};

std::vector<Dialog> dialogs() {
    using iq::translate;
    auto keys = [](const char* title, const char* message, std::vector<const char*> buttons) {
        return [=](iq::App& app) {
            std::vector<std::string> labels;
            for (const char* b : buttons) labels.push_back(translate(app, b));
            app.engine().native().showAlert(translate(app, title),
                                            message[0] ? translate(app, message) : "",
                                            std::move(labels), nullptr);
        };
    };
    auto network = [](const char* what) {
        return [=](iq::App& app) { app.engine().services().gameNetwork().show(what); };
    };
    return {
        {"exit", [](iq::App& app) { iq::playscreen::showExitAlert(app); }},
        {"pause's Menu", [](iq::App& app) { iq::playscreen::confirm(app, "Progress lost", nullptr); }},
        {"Reset Game", keys("Are you sure?", "Resetting the game", {"Yes", "No"})},
        {"rating", [](iq::App& app) { iq::RatePrompt::show(app); }},
        {"Game Center", keys("Game Center", "Would you like to see achievements or leaderboards?",
                             {"Achievements", "Leaderboards"})},
        {"share", keys("Facebook", "Would you like to share your rank on Facebook?", {"Yes", "No"})},
        {"shared", keys("Facebook", "Your rank has been shared.", {"OK"})},
        {"leaderboards", network("leaderboards")},
        {"achievements", network("achievements")},
        {"game network", network("")},
    };
}

void collectTexts(const iq::platform::DisplayPtr& d, std::vector<const iq::platform::Text*>& out) {
    if (auto t = std::dynamic_pointer_cast<iq::platform::Text>(d)) out.push_back(t.get());
    if (auto g = std::dynamic_pointer_cast<iq::platform::Group>(d))
        for (int i = 1; i <= g->numChildren(); ++i) collectTexts(g->child(i), out);
}

std::string listed(const std::set<char32_t>& points) {
    std::string list;
    char hex[16];
    for (char32_t cp : points) {
        std::snprintf(hex, sizeof hex, " U+%04X", unsigned(cp));
        list += hex;
    }
    return list;
}

// Every text a player can be shown: the language table's, the objectives' and the monster
// cards' in each game font, in the face the game picks for the language (never a fallback,
// so that one language reads in one face), and every dialog's, in the face it is drawn in.
// With IQ_CAPTURE_DIR set, every dialog is pictured there at 640 x 960 in every language.
TEST_F(ShippedTexts, EveryCharacterHasAGlyphInTheFaceThatDrawsIt) {
    const auto& t = shipped();
    ASSERT_FALSE(t.empty()) << t.error();
    std::string json;
    {
        std::ifstream in(RESOURCES / "model/objectives.json");
        json.assign(std::istreambuf_iterator<char>(in), {});
    }
    const iq::ObjectivesRead objectives = iq::readObjectivesModel(json);
    ASSERT_TRUE(objectives.error.empty()) << objectives.error;
    std::vector<std::string> objectiveKeys, cardKeys;
    for (const auto& set : objectives.model)
        for (const auto& o : set) objectiveKeys.push_back(o.key);
    for (const auto& m : iq::Monsters::entries()) {
        cardKeys.emplace_back(m.kind);
        cardKeys.push_back(std::string(m.kind) + " Description");
    }
    struct Source {
        const char* name;
        const std::vector<std::string>& keys;
    };
    const Source sources[] = {
        {"language table", t.keys()}, {"objectives", objectiveKeys}, {"monster cards", cardKeys}};

    iq::test::Harness h({.width = 640, .height = 960, .boot = true});
    iq::App& app = dynamic_cast<iq::GameApplication&>(*h.app()).app();
    for (auto code : LanguageTable::LANGUAGE_CODES) {
        const iq::FacePicker picker = pickerFor(std::string(code));
        for (const auto& source : sources) {
            for (auto fontName : {iq::FONT_HAND, iq::FONT_BLACK, iq::FONT_MEDIUM}) {
                std::map<std::string, std::set<char32_t>> missing;  // face file -> code points
                for (const auto& key : source.keys) {
                    EXPECT_TRUE(t.has(key)) << source.name << ": no text for " << key;
                    const std::string text = t.text(key, code);
                    const std::string file = picker.faceFor(fontName, text).file;
                    TTF_Font* f = font(file);
                    ASSERT_NE(f, nullptr) << file << ": " << TTF_GetError();
                    for (char32_t cp : codePoints(text))
                        if (cp != '\n' && !TTF_GlyphIsProvided32(f, cp)) missing[file].insert(cp);
                }
                for (const auto& [file, points] : missing)
                    ADD_FAILURE() << code << " / " << source.name << " / " << fontName << ": "
                                  << file << " lacks" << listed(points);
            }
        }

        app.data().set("language", Value(std::string(code)), true);
        for (const auto& dialog : dialogs()) {
            dialog.show(app);
            h.step(2);
            ASSERT_TRUE(h.activeAlert()) << dialog.name << " in " << code << " shows no alert";
            std::vector<const iq::platform::Text*> texts;
            collectTexts(app.engine().native().overlay(), texts);
            EXPECT_GE(texts.size(), 2u) << dialog.name << " in " << code;
            for (const auto* text : texts) {
                TTF_Font* f = font(text->drawnFontPath());
                ASSERT_NE(f, nullptr) << text->drawnFontPath();
                std::set<char32_t> points;
                for (char32_t cp : codePoints(text->text()))
                    if (cp != '\n' && !TTF_GlyphIsProvided32(f, cp)) points.insert(cp);
                if (!points.empty())
                    ADD_FAILURE() << code << " / " << dialog.name << " dialog: \"" << text->text()
                                  << "\" in " << text->drawnFontPath() << " lacks" << listed(points);
            }
            if (const char* dir = std::getenv("IQ_CAPTURE_DIR"); dir && *dir) {
                std::filesystem::create_directories(dir);
                std::string file = std::string("dialog-") + dialog.name + "-" + std::string(code) + ".png";
                std::replace(file.begin(), file.end(), ' ', '-');
                std::erase(file, '\'');
                EXPECT_TRUE(h.capture(std::filesystem::path(dir) / file));
            }
            h.answerAlert(0);
            h.step(1);
        }
    }
}

// --- paragraphs in their boxes -------------------------------------------------------------

// The smallest size a player reads comfortably, in content points.
constexpr double READABLE = 12;

// How a screen lays a paragraph out (the wrap width in bytes, size, line height, the width it
// is shrunk to when wider) and the room it has there.
struct Box {
    std::string key;
    std::size_t wrap;
    double size;
    double lineHeight;
    double shrinkTo;  // 0: never shrunk
    double maxWidth;
    double maxHeight;
};

std::vector<Box> paragraphBoxes() {
    // Explanation cards: 40 bytes a line, size 14, line height 1.4, shrunk to 192 points
    // wide; the height is the room between the card's picture and its button, about the
    // paragraph's centre (cards 240 wide: Fever picture bottom at -7.5 and button top at
    // 47.5 about a centre at 20; Hud -39, 27.5 about -5; rank -37.5, 52.5 about 10; fan club
    // 6.4, 92.5 about 50).
    std::vector<Box> boxes = {
        {"Fever Explanation", 40, 14, 1.4, 192, 192, 55},
        {"Hud Explanation", 40, 14, 1.4, 192, 192, 65},
        {"Improve your rank", 40, 14, 1.4, 192, 192, 85},
        {"Fan Prompt", 40, 14, 1.4, 192, 192, 85},
        // The social prompts: 30 bytes, size 16, line height 1.1, shrunk to 204, between the
        // panel's top (with the close button) and the button.
        {"Go and like", 30, 16, 1.1, 204, 204, 76},
        {"Go and follow", 30, 16, 1.1, 204, 204, 76},
        // The objectives shade at the top rank: 34 bytes, size 14, never shrunk.
        {"Mastered", 34, 14, 1.4, 0, 280, 60},
    };
    // Monster cards: 50 bytes, size 11, line height 1.2, never shrunk; 236 wide inside the
    // 256-point card, from 0.17 of its height down to the hits line.
    for (const char* kind : {"Brown", "Green", "Orange", "Brick", "Mouth", "FaceMask", "Robot",
                             "Splitter", "Ogre", "Red", "Spider", "Skull", "Zombie", "Sleeper",
                             "Ghost", "Uno"})
        boxes.push_back({std::string(kind) + " Description", 50, 11, 1.2, 0, 236, 54});
    return boxes;
}

struct Laid {
    int lines = 0;
    double widest = 0;  // before shrinking
    double shown = 0;   // the size after shrinking
    double width = 0, height = 0;  // as shown
};

Laid layOut(iq::Display& d, const std::string& text, const Box& box) {
    iq::ParagraphOptions o;
    o.size = box.size;
    o.lineHeight = box.lineHeight;
    o.align = "center";
    o.font = iq::FontRecord{std::string(iq::FONT_MEDIUM), 0, 0}.toValue();
    auto group = d.newParagraph(text, box.wrap, o);
    const auto bounds = group->localBounds();
    Laid l;
    l.lines = group->numChildren();
    for (int i = 1; i <= l.lines; ++i) l.widest = std::max(l.widest, group->child(i)->width());
    const double k = box.shrinkTo > 0 && bounds.w > box.shrinkTo ? box.shrinkTo / bounds.w : 1;
    l.shown = box.size * k;
    l.width = bounds.w * k;
    l.height = bounds.h * k;
    return l;
}

TEST(ParagraphBoxes, EveryParagraphFitsItsBoxAtAReadableSizeInEveryLanguage) {
    iq::test::Harness h({.boot = true});
    iq::App& app = dynamic_cast<iq::GameApplication&>(*h.app()).app();
    iq::Display& d = iq::Display::of(app);
    const LanguageTable& t = iq::Translations::of(app).table();
    for (auto code : LanguageTable::LANGUAGE_CODES) {
        // Lines of digits alone take the language's face, as they would on screen.
        app.data().set("language", Value(std::string(code)), true);
        for (const auto& box : paragraphBoxes()) {
            const std::string text = t.text(box.key, code);
            const Laid l = layOut(d, text, box);
            const double least = box.shrinkTo > 0 ? std::min(READABLE, box.size) : box.size;
            SCOPED_TRACE(box.key + " / " + std::string(code) + ": " + text);
            EXPECT_GE(l.shown + 1e-9, least)
                << l.lines << " lines, widest " << l.widest << " points: shrunk to " << l.shown;
            EXPECT_LE(l.width, box.maxWidth + 1e-9) << l.lines << " lines";
            EXPECT_LE(l.height, box.maxHeight + 1e-9)
                << l.lines << " lines at " << l.shown << " points";
        }
    }
}

}  // namespace
