// The language module as the game reaches it: by its name, looking keys up at the store's
// language, reloading on `translations`, and the change of language with the hand font, the
// save, the event, and the texts already on screen taking the new language's faces.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Boot.hpp"
#include "events.hpp"
#include "framework/core/Data.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/Fonts.hpp"
#include "framework/events/Manager.hpp"
#include "framework/u.hpp"
#include "model/FontFiles.hpp"
#include "model/Translations.hpp"
#include "platform/Engine.hpp"
#include "platform/Files.hpp"
#include "support/Harness.hpp"

namespace {

using namespace iq;

// Checks the translations module through a running application, as the screens use it. Three tests
// start the whole game through the harness; the last builds a bare engine and app over a temporary
// resource folder, so that the JSON can be rewritten while the module holds its table. The store's
// "language" value steers a lookup that names no code, changeLanguage writes that value, and the
// `translations` event both tells listeners and makes the module read its file again. Each test
// builds its own app, so no listener or table passes from one to the next.
App& appOf(test::Harness& h) { return dynamic_cast<GameApplication&>(*h.app()).app(); }

// Reads the font from the platform text, not from the value given to newText, so it shows the face
// chosen for the language. The folder is cut off so that expectations don't depend on where the
// resources sit.
std::string fileOf(const TextObjectPtr& t) {
    return std::filesystem::path(t->platformText().style().fontPath).filename().string();
}

TEST(TranslationsModule, IsReachedByItsNameAndLooksUpAtTheStoresLanguage) {
    test::Harness h({.boot = true});
    App& app = appOf(h);
    auto byName = app.registry().get("model.Translations").as<Translations>();
    ASSERT_TRUE(byName) << "made by the start-up and kept under its name";
    EXPECT_EQ(byName.get(), &Translations::of(app));
    EXPECT_EQ(byName.get(), &app.getOrMake<Translations>("model.Translations"));
    EXPECT_TRUE(byName->has("Hud Explanation"));
    EXPECT_FALSE(byName->has("No such objective"));

    // Expected texts come from the module's own table, so this test pins which language is chosen
    // and not the wording.
    const LanguageTable& table = byName->table();
    const std::pair<const char*, const char*> cases[] = {
        {"en", "en"}, {"de", "de"}, {"ja", "ja"}, {"ru", "ru"},
        {"xx", "en"},  // a damaged store value reads as English
    };
    for (const auto& [stored, shown] : cases) {
        // The store is written directly, without changeLanguage, so the lookup has to read the
        // language at each call. A module that remembered the first one would fail from the "de"
        // row on.
        app.data().set("language", Value(stored), true);
        EXPECT_EQ(byName->language(), shown) << stored;
        EXPECT_EQ(translate(app, "Play"), table.text("Play", shown)) << stored;
        EXPECT_EQ(byName->text("Game Over"), table.text("Game Over", shown)) << stored;
    }
    // The store still holds "xx" here, so the Swedish text can only come from the code passed in.
    EXPECT_EQ(byName->text("Play", "sv"), table.text("Play", "sv"));
}

TEST(TranslationsModule, ChangingTheLanguageSetsTheHandFontSavesAndTellsTheGame) {
    test::Harness h({.boot = true});
    App& app = appOf(h);
    Translations& t = Translations::of(app);
    Data& data = app.data();
    const Value dinBlack = app.globals().get("dinBlack");
    const Value casinoHand = app.globals().get("casinoHand");
    // The expected fonts must exist before they are compared with; matching against an absent
    // global would prove nothing about the font chosen.
    ASSERT_TRUE(dinBlack.asTable() && casinoHand.asTable());

    int heard = 0;
    // Declared after the counter, so it is destroyed before the counter that the listener captures
    // by reference.
    Scope scope;
    app.manager().listen(scope, TRANSLATIONS.name, [&](const AppEvent& e) {
        if (e.is(TRANSLATIONS.translated)) ++heard;
    });
    struct Case {
        const char* code;
        const Value* hand;
    };
    // Two hand fonts alternate, so a change that left the font alone would show: ja takes
    // dinBlack, ru casinoHand, ko dinBlack again. The list ends with "de" because the saved file
    // is searched for it.
    const Case cases[] = {{"ja", &dinBlack}, {"ru", &casinoHand}, {"ko", &dinBlack},
                          {"zh", &dinBlack}, {"de", &casinoHand}};
    for (const auto& c : cases) {
        std::string seenByRefresh;
        // The callback asks for a text without naming a code, so it sees the new language only if
        // the store was set before it ran. The string is fresh in each round; a callback that
        // never ran would leave it empty and fail the comparison.
        ASSERT_TRUE(t.changeLanguage(c.code, [&] { seenByRefresh = t.text("Play"); }));
        EXPECT_EQ(data.get("language"), Value(c.code));
        EXPECT_EQ(FontRecord::fromValue(data.get("handFont")),
                  FontRecord::fromValue(*c.hand)) << c.code;
        EXPECT_EQ(seenByRefresh, t.table().text("Play", c.code)) << "the screen refreshes first";
    }
    EXPECT_EQ(heard, 5);
    // Saved: the file holds the last choice.
    auto saved = h.engine().files().readText("data.txt", platform::BaseDir::Documents);
    ASSERT_TRUE(saved);
    EXPECT_NE(saved->find("de"), std::string::npos);

    // Not an interface language: nothing changes and nothing is sent.
    EXPECT_FALSE(t.changeLanguage("xx"));
    EXPECT_FALSE(t.changeLanguage(""));
    EXPECT_EQ(data.get("language"), Value("de"));
    EXPECT_EQ(heard, 5);
}

TEST(TranslationsModule, TextsOnScreenTakeTheFacesOfTheNewLanguage) {
    test::Harness h({.boot = true});
    App& app = appOf(h);
    Display& d = Display::of(app);
    const Value black = app.globals().get("dinBlack");
    auto headline = d.newText(nullptr, translate(app, "Game Over"), 160, 100, black, 30);
    // This text never goes through translate, and no callback below touches it, so a new face on
    // it can only come from changeLanguage itself.
    auto score = d.newText(nullptr, "12,500", 160, 140, black, 30);
    // English draws in the game's DIN face.
    EXPECT_EQ(fileOf(headline), "PFDinDisplayPro-Medium.ttf");
    EXPECT_EQ(fileOf(score), "PFDinDisplayPro-Medium.ttf");

    ASSERT_TRUE(Translations::of(app).changeLanguage(
        "ja", [&] { headline->setText(translate(app, "Game Over")); }));
    EXPECT_EQ(fileOf(headline), "WenQuanYiMicroHei.ttc");
    // The weight is a flag in the style here, while the Russian case below gets it from a bold
    // font file.
    EXPECT_TRUE(headline->platformText().style().emboldened);
    EXPECT_EQ(fileOf(score), "WenQuanYiMicroHei.ttc") << "digits follow the language";

    ASSERT_TRUE(Translations::of(app).changeLanguage(
        "ru", [&] { headline->setText(translate(app, "Game Over")); }));
    EXPECT_EQ(fileOf(headline), "DejaVuSans-Bold.ttf") << "Russian headlines stay bold";
    EXPECT_EQ(fileOf(score), "DejaVuSans-Bold.ttf");
}

// A table of its own in a resource folder of its own, to change under the module.
struct SmallTable {
    SmallTable() {
        std::filesystem::create_directories(resources.path() / "lang");
        // Written before the engine and the app exist, so the module finds a complete table
        // whenever it first reads the file.
        write(R"({"Play": {"en": "Play", "de": "Spielen"}})");
        platform::EngineOptions eo;
        eo.headless = true;
        eo.resourceDir = resources.path();
        eo.dataDir = documents.path();
        engine = std::make_unique<platform::Engine>(eo);
        AppOptions ao;
        // The sink captures this, so the fixture has to stay at one address while the app lives.
        ao.console = [this](const std::string& s) { console.push_back(s); };
        ao.applicationEvents = applicationEventTable();
        app = std::make_unique<App>(*engine, ao);
    }
    // The app is built on the engine and so goes first. The temporary folders are declared earlier
    // than both and outlive them.
    ~SmallTable() {
        app.reset();
        engine.reset();
    }
    void write(const std::string& json) {
        // Opening the stream truncates the file, so each call replaces the whole table. The stream
        // is a temporary that closes at the end of the statement, so the next line can already
        // read the new content.
        std::ofstream(resources.path() / "lang" / "translations.json") << json;
    }

    test::TempDir resources{"inkquake-lang"};
    test::TempDir documents{"inkquake-docs"};
    std::vector<std::string> console;
    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<App> app;
};

TEST(TranslationsModule, ReloadsOnTranslationsAndKeepsItsTableWhenTheFileBreaks) {
    SmallTable s;
    Translations& t = Translations::of(*s.app);
    s.app->data().set("language", Value("de"), true);
    EXPECT_EQ(t.text("Play"), "Spielen");

    s.write(R"({"Play": {"en": "Play", "de": "Los"}, "Go": {"en": "Go", "de": "Weiter"}})");
    EXPECT_EQ(t.text("Play"), "Spielen") << "read once until told";
    // The result is checked straight after this call, so the reload has to happen inside
    // dispatchEvent and not on a later frame.
    s.app->manager().dispatchEvent(TRANSLATIONS.translated);
    EXPECT_EQ(t.text("Play"), "Los");
    EXPECT_TRUE(t.has("Go"));

    s.write("{ broken");
    s.app->manager().dispatchEvent(TRANSLATIONS.translated);
    // A lost table would give the key "Go" back. LanguageTable itself empties on a failed load, so
    // the module must not load over the table it is using.
    EXPECT_EQ(t.text("Go"), "Weiter") << "a broken file never empties the table";
    // back() on an empty vector is undefined; the empty string stands in and makes the check fail
    // plainly.
    EXPECT_NE(std::string(s.console.empty() ? "" : s.console.back()).find("not valid JSON"),
              std::string::npos);
}

}  // namespace
