// The local services' panels as the player reads them: in the store's language, with the
// episodes named as the episode cards name them and scores written with thousands separators.
#include "plugin/Text/ServiceWording.hpp"

#include <gtest/gtest.h>

#include "framework/core/Data.hpp"
#include "model/Translations.hpp"
#include "platform/Native.hpp"
#include "platform/Services.hpp"
#include "support/MenuFixture.hpp"

namespace iq {
namespace {

using testing::MenuFixture;

TEST(ServiceWording, TitlesAreNamedAsTheGameNamesThem) {
    MenuFixture f;
    App& a = f.app();
    for (const char* code : {"en", "de", "ja"}) {
        SCOPED_TRACE(code);
        a.data().set("language", Value(std::string(code)));
        const std::string episode = translate(a, "Episode"), complete = translate(a, "Complete!");
        struct Case {
            const char* title;
            std::string shown;
        };
        const Case cases[] = {
            {"Episode1", episode + " 1"},
            {"Episode4", episode + " 4"},
            {"Dod E", translate(a, "Dod E")},
            {"Endless", translate(a, "Endless")},
            {"Episode 2 Complete", episode + " 2 " + complete},
            {"Dod E Complete", translate(a, "Dod E") + " " + complete},
            {"Block Star", translate(a, "Block Star")},
            {"Episodes", "Episodes"},            // no number: not an episode
            {"Episode1x", "Episode1x"},
            {"Some Board", "Some Board"},        // not one of the game's: as it is
        };
        for (const Case& c : cases) EXPECT_EQ(serviceTitle(a, c.title), c.shown) << c.title;
    }
}

TEST(ServiceWording, TheGameNetworkAndStorePanelsSpeakThePlayersLanguage) {
    MenuFixture f;
    App& a = f.app();
    a.data().set("language", Value("de"));
    auto& services = f.h.engine().services();
    auto& native = f.h.engine().native();

    services.gameNetwork().show("");
    f.h.step();
    auto empty = f.h.activeAlert();
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->title, translate(a, "High Scores"));
    EXPECT_EQ(empty->message, translate(a, "Nothing yet"));
    EXPECT_EQ(empty->buttons, std::vector<std::string>{translate(a, "OK")});
    f.h.answerAlert(1);

    // Episode 1's board of the shipped settings, with the text the plug-in sends along.
    services.gameNetwork().submitScore("100001", 1323100, "1323100 Points");
    services.gameNetwork().show("leaderboards");
    f.h.step();
    auto boards = f.h.activeAlert();
    ASSERT_TRUE(boards);
    EXPECT_EQ(boards->title, translate(a, "Leaderboards"));
    EXPECT_EQ(boards->message, translate(a, "Episode") + " 1: 1,323,100");
    f.h.answerAlert(1);

    EXPECT_FALSE(services.store().openRatingPage(""));
    f.h.step();
    auto store = f.h.activeAlert();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->title, translate(a, "Store"));
    EXPECT_EQ(store->message, translate(a, "Page not available offline"));
    EXPECT_NE(store->message.find("offline"), std::string::npos) << "German says offline";
    EXPECT_TRUE(native.openedUrls().empty());
}

}  // namespace
}  // namespace iq
