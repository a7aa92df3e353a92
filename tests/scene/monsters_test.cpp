// The monster gallery: which kinds it shows as met, the grid it lays them out on, opening and
// closing a card, and leaving to the screen it came from.
#include "scene/monsters.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "controller/GridHelper.hpp"
#include "controller/MonstersPullDown.hpp"
#include "controller/menu/MenuBlock.hpp"
#include "controller/menu/MenuButton.hpp"
#include "framework/core/Data.hpp"
#include "framework/display/Display.hpp"
#include "framework/util/Loop.hpp"
#include "helpers/View.hpp"
#include "model/Monsters.hpp"
#include "model/Translations.hpp"
#include "support/MenuFixture.hpp"
#include "view/MonsterPopup.hpp"
#include "view/PictureParts.hpp"
#include "view/menu/MenuBlockView.hpp"

namespace iq {
namespace {

using testing::findWidget;
using testing::logged;
using testing::MenuFixture;

// --- the grid ------------------------------------------------------------------------------

TEST(GridHelper, TheGalleryGridHasItsCellsAndPitch) {
    const auto g = GridHelper::make({0, 0, 342, 342}, 4, 4, 92, 60);
    ASSERT_TRUE(g);
    EXPECT_NEAR(g->grid(), 51.06, 1e-9);
    const double expected[] = {60, 116.98, 173.96, 230.94};
    for (int i = 1; i <= 4; ++i) {
        EXPECT_NEAR(*g->get("x", i), expected[i - 1], 1e-9);
        EXPECT_NEAR(*g->get("y", i), expected[i - 1], 1e-9);
    }
    EXPECT_EQ(*g->get("rows"), 4);
    EXPECT_EQ(*g->get("columns"), 4);
    EXPECT_EQ(*g->get("grid"), g->grid());
    EXPECT_FALSE(g->get("x"));
    EXPECT_FALSE(g->get("y"));
    EXPECT_FALSE(g->get("width"));
}

TEST(GridHelper, DefaultsAndSquareRows) {
    // 80 % and a gutter of 20 by default: pitch (200 - 40) / 4 = 40, cells 32, gaps 8 x 4 / 3.
    const auto g = GridHelper::make({10, 20, 210, 320}, 3, 4);
    ASSERT_TRUE(g);
    EXPECT_NEAR(g->grid(), 32, 1e-9);
    EXPECT_NEAR(g->gap(), 8.0 * 4 / 3, 1e-9);
    EXPECT_NEAR(*g->get("x", 4), 10 + 20 + 3 * (32 + 8.0 * 4 / 3), 1e-9);
    EXPECT_NEAR(*g->get("y", 2), 20 + 20 + 32 + 8.0 * 4 / 3, 1e-9);
    // Square rows share the height: ((300 - 40) / 3 - 32) x 3 / 2 between rows, so the last
    // row's cell ends a gutter above the bottom.
    const auto s = GridHelper::make({10, 20, 210, 320}, 3, 4, 80, 20, true);
    ASSERT_TRUE(s);
    EXPECT_NEAR(s->rowGap(), ((300.0 - 40) / 3 - 32) * 3 / 2, 1e-9);
    EXPECT_NEAR(*s->get("y", 3) + s->grid(), 320 - 20, 1e-9);
}

TEST(GridHelper, RefusesWhatItCannotLayOut) {
    struct Case {
        const char* what;
        std::vector<double> rect;
        double rows, columns, percent;
    };
    const Case cases[] = {
        {"no space for the grid", {0, 0, 100, 100}, 4, 4, 0},
        {"no space for the gaps", {0, 0, 100, 100}, 4, 4, 100},
        {"above 100 %", {0, 0, 100, 100}, 4, 4, 120},
        {"three corners", {0, 0, 100}, 4, 4, 80},
        {"five entries", {0, 0, 100, 100, 5}, 4, 4, 80},
        {"x2 = x1", {50, 0, 50, 100}, 4, 4, 80},
        {"x2 < x1", {60, 0, 50, 100}, 4, 4, 80},
        {"y2 <= y1", {0, 100, 100, 100}, 4, 4, 80},
        {"one row", {0, 0, 100, 100}, 1, 4, 80},
        {"one column", {0, 0, 100, 100}, 4, 1, 80},
        {"no rows", {0, 0, 100, 100}, 0, 4, 80},
        {"half a column", {0, 0, 100, 100}, 4, 2.5, 80},
        {"not a number", {0, 0, std::nan(""), 100}, 4, 4, 80},
    };
    for (const Case& c : cases) EXPECT_FALSE(GridHelper::make(c.rect, c.rows, c.columns, c.percent)) << c.what;
    EXPECT_TRUE(GridHelper::make({0, 0, 100, 100}, 2, 2, 1));
}

// --- the gallery ---------------------------------------------------------------------------

// The title is built at frame 60 and takes taps from frame 80.
constexpr int TITLE_LIVE = 81;

struct Gallery : MenuFixture {
    explicit Gallery(double completedRound = 1, bool hudShown = false,
                     test::HarnessOptions o = {.boot = true})
        : MenuFixture(o) {
        app().data().set("completedRound", Value(completedRound), true);
        app().data().set("hudShown", Value(hudShown));
        h.step(TITLE_LIVE);
    }
    // Taps Monsters on the title and waits until the shade is down and listening.
    void open() {
        auto button = findWidget<MenuButton>(h, "Monsters");
        ASSERT_TRUE(button);
        tapOn(*button);
        h.step(10);  // the title fades out in 300 ms
        ASSERT_EQ(logged(h, "render ended com.scene.monsters"), 1);
        h.step(20);  // the shade is down after 300 ms, the Back block listens after 650
    }
    MonstersPullDownPtr shade() {
        for (const auto& c : h.engine().stage().root()->children())
            if (auto s = std::dynamic_pointer_cast<MonstersPullDown>(c)) return s;
        return nullptr;
    }
    const MonstersPullDown::Cell& cell(const std::string& kind) {
        for (const auto& c : shade()->cells())
            if (c.name == kind) return c;
        throw std::runtime_error("no cell " + kind);
    }
    // Taps the cell's centre (its bounds grow with what its idle animation adds, the sleeper's
    // rising letters).
    void touchCell(const std::string& kind) {
        const auto& view = *cell(kind).view;
        const platform::Point c = view.localToContent(view.xReference, view.yReference);
        h.tap(c.x, c.y);
    }
};

std::set<std::string> metKinds(App& app) {
    std::set<std::string> out;
    for (const auto& e : Monsters::entries())
        if (MonstersPullDown::met(app, std::string(e.kind))) out.insert(std::string(e.kind));
    return out;
}

TEST(MonsterGallery, TheKindsMetFollowTheFurthestRoundAndTheHudExplanation) {
    struct Case {
        double completedRound;
        bool hudShown;
        std::set<std::string> met;
    };
    const std::set<std::string> upToEpisode3 = {"Brown", "Green", "Orange", "Brick",  "Mouth",
                                                "FaceMask", "Robot", "Splitter", "Ogre", "Red",
                                                "Spider"};
    std::set<std::string> beforeSpider = upToEpisode3;
    beforeSpider.erase("Spider");
    std::set<std::string> all;
    for (const auto& e : Monsters::entries()) all.insert(std::string(e.kind));
    const Case cases[] = {
        {1, false, {"Brown", "Green"}},         // a first start
        {1, true, {"Brown", "Green", "Orange"}},  // after the HUD explanation
        {18, true, upToEpisode3},                 // Episode 2 done: Spider, not Skull
        {18, false, beforeSpider},
        {20, true, upToEpisode3},
        {36, true, all},
    };
    MenuFixture f;
    for (const Case& c : cases) {
        f.app().data().set("completedRound", Value(c.completedRound), true);
        f.app().data().set("hudShown", Value(c.hudShown));
        EXPECT_EQ(metKinds(f.app()), c.met) << c.completedRound << (c.hudShown ? " hud" : "");
    }
    f.app().data().set("completedRound", Value(21), true);
    f.app().data().set("hudShown", Value(true));
    EXPECT_TRUE(metKinds(f.app()).count("Skull"));
}

TEST(MonsterGallery, MetKindsAreAnimatedPicturesAndTheOthersQuestionBlocks) {
    Gallery g(1, true);
    g.open();
    auto shade = g.shade();
    ASSERT_TRUE(shade);
    ASSERT_EQ(shade->cells().size(), 16u);
    for (const auto& c : shade->cells()) {
        SCOPED_TRACE(c.name);
        const bool met = c.name == "Brown" || c.name == "Green" || c.name == "Orange";
        EXPECT_EQ(c.unlocked, met);
        EXPECT_EQ(c.view->props.get("unlocked").truthy(), met);
        EXPECT_EQ(c.view->props.get("type").textOr(""), "monster");
        EXPECT_EQ(c.view->props.get("name").textOr(""), c.name);
        EXPECT_EQ(c.view->props.get("hits").asNumber(), Monsters::find(c.name)->hits);
        EXPECT_EQ(static_cast<bool>(std::dynamic_pointer_cast<MenuBlockView>(c.view)), !met);
        EXPECT_EQ(static_cast<bool>(c.idle), met);
        EXPECT_NEAR(c.view->xScale, met ? 1.26 : 0.935, 1e-9);
    }
    // The cells stand in gallery order, four to a row.
    const auto& cells = shade->cells();
    EXPECT_LT(cells[0].view->x, cells[1].view->x);
    EXPECT_DOUBLE_EQ(cells[0].view->x, cells[4].view->x);
    EXPECT_LT(cells[0].view->y, cells[4].view->y);
    // Down, the met kinds move in the gallery's loop group.
    EXPECT_TRUE(shade->down());
    EXPECT_EQ(g.app().loop().size(MonstersPullDown::LOOP_GROUP), 3u);
    EXPECT_NEAR(shade->contentBounds().y, g.app().get<Display>().metrics().screenTop, 1e-6);
}

TEST(MonsterGallery, ACardOpensForAMetKindOnlyAndOneAtATime) {
    Gallery g(18, true);
    g.open();
    auto shade = g.shade();
    g.touchCell("Skull");  // not met yet
    g.h.step(2);
    EXPECT_FALSE(shade->popup());
    EXPECT_FALSE(shade->card());

    g.touchCell("Spider");
    g.h.step(1);
    ASSERT_TRUE(shade->popup());
    auto card = shade->card();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->kind(), "Spider");
    // Centred on the grid and in front of the shade.
    const platform::Rect grid = shade->grid()->contentBounds();
    EXPECT_NEAR(card->x, grid.x + grid.w / 2, 1e-6);
    EXPECT_NEAR(card->y, grid.y + grid.h / 2, 1e-6);
    auto& root = g.h.engine().stage().root();
    EXPECT_GT(root->indexOf(card.get()), root->indexOf(shade.get()));
    // The texts of the card, in the store's language.
    auto name = std::dynamic_pointer_cast<TextObject>(card->name());
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), translate(g.app(), "Spider"));
    auto hits = std::dynamic_pointer_cast<TextObject>(card->hits());
    EXPECT_EQ(hits->text(), translate(g.app(), "Hits:") + " 3");
    EXPECT_GT(hits->contentBounds().y, card->description()->contentBounds().y +
                                           card->description()->contentBounds().h);

    g.touchCell("Brown");  // a second kind while a card is open
    g.h.step(6);
    EXPECT_EQ(shade->card(), card);
    EXPECT_TRUE(card->listening());
    EXPECT_EQ(g.app().loop().size(MonsterPopup::LOOP_GROUP), 1u);

    g.tapOn(*card->closeButton());
    g.h.step(5);  // shrinks in 100 ms
    EXPECT_TRUE(card->cleaned());
    EXPECT_FALSE(shade->popup());
    EXPECT_FALSE(shade->card());
    EXPECT_EQ(g.app().loop().size(MonsterPopup::LOOP_GROUP), 0u);
    g.touchCell("Brown");
    g.h.step(1);
    ASSERT_TRUE(shade->card());
    EXPECT_EQ(shade->card()->kind(), "Brown");
}

TEST(MonsterGallery, EveryCardOpensOnTheGridsCentre) {
    // Open, close with the cross, open the next kind: the cards all stand where the first did,
    // whatever the idle pictures of the grid are doing meanwhile.
    Gallery g(36, true);
    g.open();
    auto shade = g.shade();
    const platform::Rect grid = shade->grid()->contentBounds();
    const platform::Point centre{grid.x + grid.w / 2, grid.y + grid.h / 2};
    std::optional<platform::Point> first;
    for (const auto& entry : Monsters::entries()) {
        const std::string kind(entry.kind);
        SCOPED_TRACE(kind);
        g.touchCell(kind);
        g.h.step(40);
        auto card = shade->card();
        ASSERT_TRUE(card);
        if (!first) first = platform::Point{card->x, card->y};
        EXPECT_NEAR(card->x, first->x, 1e-6);
        EXPECT_NEAR(card->y, first->y, 1e-6);
        EXPECT_NEAR(card->x, centre.x, 1e-6);
        EXPECT_NEAR(card->y, centre.y, 1e-6);
        g.tapOn(*card->closeButton());
        g.h.step(50);
        ASSERT_FALSE(shade->card());
    }
}

TEST(MonsterGallery, BackAndTheBackKeyReturnWhereTheGalleryCameFrom) {
    {
        Gallery g(1, false);
        g.open();
        auto back = findWidget<MenuBlock>(g.h, "Back");
        ASSERT_TRUE(back);
        g.touchCell("Green");
        g.h.step(6);
        ASSERT_TRUE(g.shade()->card());
        auto card = g.shade()->card();
        g.tapOn(*back);
        g.tapOn(*back);  // a second tap while leaving does nothing more
        g.h.step(11);
        EXPECT_EQ(logged(g.h, "render began com.scene.title"), 2);
        EXPECT_EQ(g.app().data().get("scene"), Value("title"));
        EXPECT_FALSE(g.shade()) << "the shade has gone";
        EXPECT_TRUE(card->cleaned()) << "the open card went up and was cleaned with it";
        EXPECT_FALSE(findWidget<MenuBlock>(g.h, "Back"));
        EXPECT_TRUE(findWidget<MenuButton>(g.h, "Monsters"));
    }
    {
        // Opened from another screen (the pause screen in play), Back returns there.
        MenuFixture f;
        f.h.step(TITLE_LIVE);
        f.app().data().set("scene", Value("modeSelect"));
        View::of(f.app()).render("monsters");
        f.h.step(25);
        f.h.key("back");
        f.h.step(11);
        EXPECT_EQ(logged(f.h, "render ended com.scene.modeSelect"), 1);
        EXPECT_EQ(f.app().data().get("scene"), Value("modeSelect"));
    }
}

TEST(MonsterGallery, TheTitleFitsInEveryLanguage) {
    MenuFixture f;
    const double most = 0.8 * f.app().get<Display>().metrics().screenWidth;
    for (auto code : LanguageTable::LANGUAGE_CODES) {
        f.app().data().set("language", Value(std::string(code)));
        auto shade = MonstersPullDown::make(f.app());
        EXPECT_LE(picture::contentWidth(*shade->title()), most + 1e-9) << code;
        EXPECT_GT(picture::contentWidth(*shade->title()), 0) << code;
        shade->clean();
    }
}

}  // namespace
}  // namespace iq

namespace iq {
namespace {

// Pictures at 640 x 960 for looking at, kept in <build>/captures.
TEST(MonsterGalleryCaptures, TheGalleryAndACard) {
    const auto dir = std::filesystem::path(IQ_BINARY_DIR) / "captures";
    std::filesystem::create_directories(dir);
    Gallery g(21, true, {.width = 640, .height = 960, .boot = true});
    g.open();
    g.h.step(40);
    ASSERT_TRUE(g.h.capture(dir / "monsters.png"));
    const auto shot = test::loadPng(dir / "monsters.png");
    // The paper shade fills the top of the screen; the veil darkens what lies below it.
    const auto paper = shot.average(300, 120, 40, 20), below = shot.average(300, 900, 40, 20);
    EXPECT_GT(paper.r + paper.g + paper.b, below.r + below.g + below.b);
    g.touchCell("Ogre");
    g.h.step(40);
    ASSERT_TRUE(g.shade()->card());
    ASSERT_TRUE(g.h.capture(dir / "monsterCard.png"));
}

}  // namespace
}  // namespace iq
