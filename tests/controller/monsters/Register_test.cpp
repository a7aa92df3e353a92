// Every registered monster kind killed by a fire or a bomb ball names that ball as the source
// of its area event, so that the neighbours the grid burns or blows up die of it: an Orange
// beside a monster blown up by a bomb ball smokes first, as beside any other blast.
#include "controller/monsters/Register.hpp"

#include <gtest/gtest.h>

#include <string>

#include "controller/monsters/Eyed.hpp"
#include "controller/monsters/MonsterFixture.hpp"

namespace iq {
namespace {

using testing::full;
using testing::KindField;
using testing::with;

bool shows(const BlockPtr& b, const char* part) {
    auto p = b->picture()->part(part);
    return p && p->isVisible;
}

TEST(MonsterKindsTest, AFireOrBombBallsKillNamesTheBallAsTheAreasSource) {
    struct Ball {
        const char* name;
        const char* area;
    };
    for (const char* kind : {"Green", "Orange", "Red", "Uno", "Ogre", "Skull", "Robot", "Bouncer",
                             "Spider", "Ghost", "Sleeper", "Mouth", "Zombie"}) {
        for (const Ball& ball : {Ball{"fireBall", "burnArea"}, Ball{"bombBall", "bombArea"}}) {
            SCOPED_TRACE(std::string(kind) + " " + ball.name);
            KindField f;
            BlockPtr b = f.block(kind);
            f.frames();
            for (int i = 0; i < 6 && f.count("block", ball.area) == 0; ++i) {
                f.touch(ball.name, *b);
                f.frames(2);
            }
            const auto areas = f.events("block", ball.area);
            ASSERT_EQ(areas.size(), 1u);
            EXPECT_EQ(areas[0].target.as<Block>(), b);
            EXPECT_EQ(areas[0].text("blockType"), b->eventType());
            EXPECT_EQ(areas[0].text("source"), ball.name);
        }
    }
}

TEST(MonsterKindsTest, AnOrangeBesideAMonsterABombBallBlewUpSmokesFirst) {
    for (const char* kind : {"Green", "Bouncer", "Sleeper"}) {
        SCOPED_TRACE(kind);
        KindField f;
        auto& grid = f.start({full("Brown"), with(full("Brown"), {{4, kind}, {5, "Orange"}}),
                              full("Brown"), testing::Entry{}});
        BlockPtr monster = grid.at(2, 4);
        auto orange = std::dynamic_pointer_cast<Orange>(grid.at(2, 5));
        ASSERT_TRUE(monster && orange);
        for (int i = 0; i < 6 && f.count("block", "bombArea") == 0; ++i) {
            f.touch("bombBall", *monster);
            f.frames(2);
        }
        ASSERT_EQ(f.count("block", "bombArea"), 1u);
        int smokeAt = -1, explosionAt = -1;
        for (int i = 1; i <= 40 && explosionAt < 0; ++i) {
            f.frames();
            if (smokeAt < 0 && shows(orange, "smoke")) smokeAt = i;
            if (shows(orange, "explosion")) explosionAt = i;
        }
        ASSERT_GE(smokeAt, 0) << "the Orange smokes";
        ASSERT_GE(explosionAt, 0);
        EXPECT_GE(explosionAt - smokeAt, 4) << "150 ms of smoke before the blow-up";
        f.ms(700);
        int neighbours = 0;
        for (const auto& s : f.deaths()) {
            const BlockPtr dead = s.target.as<Block>();
            if (dead == monster || dead == orange) continue;
            ++neighbours;
            EXPECT_EQ(s.text("source"), "bombBall") << "the blast's neighbours die of the bomb ball";
        }
        EXPECT_GT(neighbours, 0);
    }
}

// One kill path for every kind: a special ball's kill does what its kind's kill says, and a
// block kind only says whether it names the ball as the area's source and whether the acid
// dissolves it.
TEST(MonsterKindsTest, EachSpecialBallKillsEveryKindByItsOwnKill) {
    struct Kind {
        const char* name;
        bool namesSource;    // monsters name the ball; the plain kinds name none
        bool acidDissolves;  // the acid dissolves it rather than blowing it up
    };
    for (const Kind& kind : {Kind{"Brown", false, false}, Kind{"Green", true, false},
                             Kind{"Mouth", true, false}, Kind{"Bouncer", true, true},
                             Kind{"Sleeper", true, true}}) {
        for (const char* ball : {"strongBall", "bombBall", "fireBall", "acidBall"}) {
            const std::string b = ball;
            SCOPED_TRACE(std::string(kind.name) + " " + b);
            KindField f;
            BlockPtr block = f.block(kind.name);
            f.frames();
            bool dissolved = false;
            for (int i = 0; i < 40 && f.deathsOf(block).empty(); ++i) {
                if (i % 2 == 0 && i < 12 && block->alive() && !dissolved) f.touch(ball, *block);
                f.run();
                dissolved = dissolved || block->overlayKind() == "acidify";
            }
            f.runMs(700);
            ASSERT_EQ(f.deathsOf(block).size(), 1u);
            const char* area =
                b == "fireBall" ? "burnArea" : (b == "bombBall" ? "bombArea" : nullptr);
            if (area) {
                const auto areas = f.events("block", area);
                ASSERT_EQ(areas.size(), 1u);
                EXPECT_EQ(areas[0].text("source"), kind.namesSource ? b : std::string());
            } else {
                EXPECT_EQ(f.count("block", "burnArea") + f.count("block", "bombArea"), 0u);
            }
            if (b == "bombBall") {
                EXPECT_TRUE(f.heardIt("sfx/bomb.mp3"));
            }
            if (b == "strongBall") {
                EXPECT_TRUE(f.heardIt("sfx/strong.mp3"));
            }
            EXPECT_EQ(dissolved, b == "acidBall" && kind.acidDissolves);
        }
    }
}

}  // namespace
}  // namespace iq
