// Headless captures at 640 x 960 of the monster kinds in action, written into
// <build>/monster-capture/ for review: a Mouth holding a ball and spitting it, a Zombie
// infecting its neighbour, a Ghost fading, a Sleeper's letters "z", a Bouncer lit by hits,
// a Red's cloud, an Ogre's beam across its row and a Robot's shock over its neighbours.
// Each also checks what must show where.
#include <gtest/gtest.h>

#include <filesystem>

#include "controller/Ball.hpp"
#include "controller/monsters/Bouncer.hpp"
#include "controller/monsters/Mouth.hpp"
#include "controller/monsters/MonsterField.hpp"
#include "controller/monsters/Sleeper.hpp"
#include "controller/BlockManager.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "platform/Renderer.hpp"
#include "platform/Stage.hpp"
#include "support/Harness.hpp"

namespace iq {
namespace {

using testing::Entry;
using testing::full;
using testing::MonsterField;
using testing::ScreenOptions;
using testing::with;

// A flat colour, so that a check can tell drawn things from empty field. Its channels add up to
// 113, the base for the brightness margins below.
constexpr platform::Color BACKDROP{29, 36, 48, 255};

struct Field : MonsterField {
    Field() : MonsterField(ScreenOptions{.width = 640, .height = 960}) {
        // The content is 320 x 480 on a 640 x 960 screen, which is why content points are doubled
        // to get pixels. At index 1 of the stage root the backdrop lies behind everything else.
        auto back = display().newRect(engine->stage().root(), 0, 0, 320, 480, "tl");
        DisplayMethods::setFillColor(back, BACKDROP.r, BACKDROP.g, BACKDROP.b);
        engine->stage().root()->insertAt(1, back);
    }
    test::Image capture(const std::string& name) {
        auto dir = std::filesystem::path(IQ_BINARY_DIR) / "monster-capture";
        std::filesystem::create_directories(dir);
        const auto file = dir / name;
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. The picture is read back from disk, so the checks see the same pixels
        // as the saved file.
        EXPECT_TRUE(engine->renderer().captureNow(file)) << file;
        return test::loadPng(file);
    }
    // Mean colour of a square of content points around (x, y).
    static platform::Color around(const test::Image& img, double x, double y, int half = 8) {
        // Takes the corner and size in pixels. With x = 160 and half = 8 the square starts at
        // pixel 304 and is 32 wide, which is 16 content points.
        return img.average(static_cast<int>(2 * (x - half)), static_cast<int>(2 * (y - half)),
                           4 * half, 4 * half);
    }
    static int brightness(platform::Color c) { return c.r + c.g + c.b; }
};

TEST(MonsterCaptureTest, AMouthHoldingABallAndSpittingIt) {
    Field f;
    auto& grid = f.start({Entry{}, with(full("Brown"), {{4, "Mouth"}}), Entry{}, Entry{}});
    auto m = std::dynamic_pointer_cast<Mouth>(grid.at(2, 4));
    ASSERT_TRUE(m);
    BallPtr ball = Ball::create(*f.app, "ball");
    f.play->insert(ball);
    // The ball starts 80 below the Mouth and flies straight up into it.
    ball->place(m->x, m->y + 80, 0, -300);
    // Waits for the catch instead of counting on a fixed frame, with a limit of 30 frames so that
    // a miss fails at the assertion below.
    for (int i = 0; i < 30 && !m->held(); ++i) f.run();
    ASSERT_TRUE(m->held());
    f.runMs(300);
    f.capture("mouth-holding@2x.png");
    EXPECT_FALSE(ball->isVisible);
    // Together with the 300 ms above this makes about 860 ms since the catch, by which time the
    // Mouth must have let the ball go.
    f.runMs(560);
    ASSERT_TRUE(ball->isVisible);
    // Gives the ball a few frames of flight before the picture is taken. The small square around
    // it then has to be clearly brighter than the backdrop's 113.
    f.run(3);
    const auto out = f.capture("mouth-spitting@2x.png");
    EXPECT_GT(Field::brightness(Field::around(out, ball->x, ball->y, 5)),
              Field::brightness(BACKDROP) + 60)
        << "the ball shows again";
}

TEST(MonsterCaptureTest, AZombieInfectingItsNeighbour) {
    Field f;
    auto& grid = f.start({Entry{}, with(Entry{}, {{3, "Brick"}, {4, "Zombie"}, {5, "Green"}}),
                          full("Brown"), Entry{}});
    BlockPtr victim = grid.at(2, 5);
    // Starts the infection by the event, with the Zombie itself as its value, rather than waiting
    // for it to begin on its own.
    f.app->manager().dispatchEvent(AppEvent("block", "zombify", Value(grid.at(2, 4))));
    f.runMs(1000);
    const auto bubbling = f.capture("zombie-infecting@2x.png");
    const platform::Color c = Field::around(bubbling, victim->x, victim->y);
    EXPECT_GT(c.g, c.r) << "a green glow over the victim";
    f.runMs(3900);
    f.capture("zombie-cloud@2x.png");
    f.runMs(500);
    // The cell is read from the grid again instead of through the earlier pointer, since what
    // matters is the block that stands there after the conversion.
    ASSERT_EQ(grid.at(2, 5)->blockType, "Zombie");
    f.capture("zombie-converted@2x.png");
}

TEST(MonsterCaptureTest, AGhostFadingAfterAHit) {
    Field f;
    auto& grid = f.start({Entry{}, with(full("Brown"), {{4, "Ghost"}}), Entry{}, Entry{}});
    BlockPtr g = grid.at(2, 4);
    const auto before = f.capture("ghost-before@2x.png");
    // The touch moves its ball far off the field before it returns, so the ball cannot brighten
    // the square measured below.
    f.touch("ball", *g, 1);
    f.runMs(200);
    const auto fading = f.capture("ghost-fading@2x.png");
    const int shown = Field::brightness(Field::around(before, g->x, g->y));
    const int half = Field::brightness(Field::around(fading, g->x, g->y));
    // The two bounds bracket a half-faded Ghost: at least 30 darker than before, yet over 10
    // brighter than the bare backdrop. A Ghost that vanished at once would fail the second.
    EXPECT_LT(half, shown - 30) << "fainter";
    EXPECT_GT(half, Field::brightness(BACKDROP) + 10) << "not gone yet";
}

TEST(MonsterCaptureTest, ASleepersLettersRising) {
    Field f;
    auto& grid = f.start({Entry{}, with(full("Brown"), {{4, "Sleeper"}}), Entry{}, Entry{}});
    auto s = std::dynamic_pointer_cast<Sleeper>(grid.at(2, 4));
    ASSERT_TRUE(s);
    // The letters appear one after another, so this runs until three are out, for at most 200
    // frames. The size is checked after the picture, when five more frames must not have changed
    // it.
    for (int i = 0; i < 200 && s->letters().size() < 3; ++i) f.run();
    f.run(5);
    f.capture("sleeper-z@2x.png");
    EXPECT_EQ(s->letters().size(), 3u);
    f.touch("ball", *s, 1);
    f.run(3);
    f.capture("sleeper-awake@2x.png");
}

TEST(MonsterCaptureTest, ABouncerLitByTwoHits) {
    Field f;
    auto& grid = f.start({Entry{}, with(full("Brown"), {{4, "Bouncer"}}), Entry{}, Entry{}});
    auto b = std::dynamic_pointer_cast<Bouncer>(grid.at(2, 4));
    ASSERT_TRUE(b);
    f.touch("ball", *b, 1);
    f.run(4);
    // The first contact has ended and four frames have passed, so this one counts as a second hit
    // and lights the second of the four lamps.
    f.touch("ball", *b, 1);
    f.run(4);
    f.capture("bouncer-two-hits@2x.png");
    EXPECT_EQ(b->lit(), (std::array<bool, 4>{true, true, false, false}));
}

// The burnt pictures and the overlays of every kind here sit on their blocks; Brown is the
// template's own placing, for comparison.
TEST(MonsterCaptureTest, BurntPicturesAndOverlaysSitOnTheirBlocks) {
    struct Case {
        const char* effect;
        const char* file;
    };
    for (const Case& c : {Case{"burn", "kinds-burning@2x.png"}, Case{"shock", "kinds-shocked@2x.png"},
                          Case{"infect", "kinds-infected@2x.png"}}) {
        SCOPED_TRACE(c.effect);
        Field f;
        auto& grid = f.start({Entry{}, {"Brown", "Bouncer", "Ghost", "Mouth", "Sleeper", "Spider", "Zombie"},
                              Entry{}, Entry{}});
        const std::string e = c.effect;
        for (int col = 1; col <= 7; ++col) {
            BlockPtr b = grid.at(2, col);
            if (e == "burn") b->burn();
            if (e == "shock") b->shock();
            if (e == "infect") {
                // Kinds that are not infectable are left alone. They get no overlay from this
                // effect and are passed over in the measuring loop.
                if (auto inf = std::dynamic_pointer_cast<InfectableBlock>(b)) inf->beginZombie();
            }
        }
        f.runMs(300);
        f.capture(c.file);
        for (int col = 1; col <= 7; ++col) {
            BlockPtr b = grid.at(2, col);
            // A block may have left its cell by now while its overlay still shows. This is the
            // sole row with blocks, so the pool entry at col - 1 is taken as the one that began in
            // this column.
            if (!b) b = grid.pool()[static_cast<std::size_t>(col - 1)];
            if (!b->overlay) continue;
            SCOPED_TRACE(b->blockType);
            const platform::Rect o = b->overlay->contentBounds();
            // The block's origin is turned into content coordinates, the same space as the
            // overlay's bounds, so the two centres can be compared.
            const platform::Point centre = b->localToContent(0, 0);
            EXPECT_NEAR(o.x + o.w / 2, centre.x, 6);
            // Burnt pictures may sit up to 16 off in height. Sideways, and for the other effects,
            // the limit is 6.
            EXPECT_NEAR(o.y + o.h / 2, centre.y, e == "burn" ? 16 : 6);
        }
    }
}

TEST(MonsterCaptureTest, ARedCloudPuffsOverBothSides) {
    Field f;
    // The Red alone in its row: the cloud shows over the empty cells beside it.
    auto& grid = f.start({full("Brown"), with(Entry{}, {{4, "Red"}}), full("Brown"), Entry{}});
    grid.at(2, 4)->explode();
    // Late enough for the cloud to have spread, since it reaches the neighbours at about 100 ms,
    // and early enough to catch it before the Red dies at about 300 ms.
    f.ms(230);
    const auto img = f.capture("red-cloud@2x.png");
    ASSERT_EQ(img.width, 640);
    for (int c : {3, 5})
        EXPECT_FALSE(test::colorNear(Field::around(img, BlockManager::columnX(c), grid.rowY(2), 10),
                                     BACKDROP, 20))
            << "cloud over column " << c;
    // Column 1 lies beyond the cloud's reach and must still match the backdrop. Its tolerance of
    // 12 is stricter than the 20 used above, so a faint tint does not pass for empty field.
    EXPECT_TRUE(test::colorNear(Field::around(img, BlockManager::columnX(1), grid.rowY(2), 10),
                                BACKDROP, 12));
}

TEST(MonsterCaptureTest, AnOgreBeamCrossesItsRow) {
    Field f;
    auto& grid = f.start({full("Brown"), with(Entry{}, {{2, "Ogre"}}), full("Brown"), Entry{}});
    grid.at(2, 2)->explode();
    f.ms(420);
    const auto img = f.capture("ogre-beam@2x.png");
    // Columns 1 and 7 are the ends of the row and lie on either side of the Ogre at column 2, so
    // the beam has to run both ways. The squares are small because the beam is thin.
    for (int c : {1, 4, 7})
        EXPECT_FALSE(test::colorNear(Field::around(img, BlockManager::columnX(c), grid.rowY(2), 5),
                                     BACKDROP, 20))
            << "beam over column " << c;
    // A thin beam: the gaps between the rows above and below stay dark.
    for (double gap : {grid.rowY(1) - 27, grid.rowY(3) + 33})
        EXPECT_TRUE(test::colorNear(Field::around(img, 160, gap, 3), BACKDROP, 12)) << gap;
}

TEST(MonsterCaptureTest, ARobotShockLightsItsNeighbours) {
    Field f;
    auto& grid = f.start({full("Brown"), with(full("Brown"), {{4, "Robot"}}), full("Brown"),
                          Entry{}});
    // Brown blocks are bright themselves, so a glow shows only as a change from this earlier
    // picture of the same cells.
    const auto before = f.capture("robot-before@2x.png");
    grid.at(2, 4)->explode();
    f.frames(4);
    const auto img = f.capture("robot-shock@2x.png");
    auto cell = [&](const test::Image& i, int r, int c) {
        return Field::brightness(Field::around(i, BlockManager::columnX(c), grid.rowY(r), 15));
    };
    int lit = 0;
    for (int r = 1; r <= 3; ++r)
        for (int c = 3; c <= 5; ++c) lit += cell(img, r, c) > cell(before, r, c) + 15;
    EXPECT_EQ(lit, 9) << "the Robot and its eight neighbours glow";
    // Column 1 may change by 12 at most, less than the 15 that counts as lit. Without this check a
    // brightening of the whole screen would pass as a shock.
    EXPECT_NEAR(cell(img, 2, 1), cell(before, 2, 1), 12);
}

}  // namespace
}  // namespace iq
