// The ball kinds and the power-up catalogue as the game reads them: a name parses into its
// entry and prints back the same text, the special kinds are exactly the four that take all
// of a block's hits, and every power-up that gives a ball kind names one.
#include "model/BallKinds.hpp"

#include <gtest/gtest.h>

#include <string>

#include "model/Powerups.hpp"

namespace iq {
namespace {

TEST(BallKindsTest, EachNameParsesIntoItsKindAndItsKill) {
    struct Case {
        const char* name;
        BallKindId id;
        BallKill kill;
        bool special;
    };
    for (const Case& c : {Case{"ball", BallKindId::Ball, BallKill::Plain, false},
                          Case{"smallBall", BallKindId::SmallBall, BallKill::Plain, false},
                          Case{"pointsBall", BallKindId::PointsBall, BallKill::Plain, false},
                          Case{"fireBall", BallKindId::FireBall, BallKill::Burn, true},
                          Case{"acidBall", BallKindId::AcidBall, BallKill::Acid, true},
                          Case{"strongBall", BallKindId::StrongBall, BallKill::Strong, true},
                          Case{"bombBall", BallKindId::BombBall, BallKill::Bomb, true}}) {
        SCOPED_TRACE(c.name);
        const BallKind* k = findBallKind(c.name);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->id, c.id);
        EXPECT_EQ(k->kill, c.kill);
        EXPECT_EQ(k->special(), c.special);
        EXPECT_EQ(&ballKind(c.id), k);
        EXPECT_EQ(std::string(k->name), c.name) << "printed back as it came in";
    }
    EXPECT_EQ(findBallKind("squareBall"), nullptr);
    EXPECT_EQ(findBallKind(""), nullptr);
}

TEST(PowerupsTest, EveryPowerUpIsFoundByItsNameAndByItsEventType) {
    for (const PowerupEffect& p : POWERUPS) {
        SCOPED_TRACE(std::string(p.name));
        EXPECT_EQ(findPowerup(p.name), &p);
        if (!p.type.empty()) {
            EXPECT_EQ(powerupTypeOfEvent(p.type), p.id);
        }
        EXPECT_EQ(powerupTypeOf(p.name), p.id);
        EXPECT_EQ(&powerup(p.id), &p);
        if (!p.type.empty()) {
            EXPECT_EQ(findPowerupByEvent(p.type), &p);
        }
    }
    EXPECT_EQ(findPowerupByEvent(""), nullptr) << "the life sends no event";
    EXPECT_EQ(powerupTypeOf("TimedLinePowerup"), std::nullopt) << "the catalogue holds base names";
    EXPECT_EQ(powerupTypeOf("MysteryPowerup"), std::nullopt);
}

// Every ball-kind power-up but the small ball's stays out of the rows built during fever.
TEST(PowerupsTest, TheBallKindPowerUpsNameTheKindTheyGive) {
    struct Case {
        PowerupType type;
        BallKindId ball;
        bool outInFever;
    };
    for (const Case& c : {Case{PowerupType::StrongBall, BallKindId::StrongBall, true},
                          Case{PowerupType::AcidBall, BallKindId::AcidBall, true},
                          Case{PowerupType::SmallBall, BallKindId::SmallBall, false},
                          Case{PowerupType::BombBall, BallKindId::BombBall, true},
                          Case{PowerupType::PointsBall, BallKindId::PointsBall, true}}) {
        const PowerupEffect& p = powerup(c.type);
        SCOPED_TRACE(std::string(p.name));
        EXPECT_EQ(findBallKind(p.type), &ballKind(c.ball));
        EXPECT_EQ(p.outInFever, c.outInFever);
    }
    for (PowerupType t : {PowerupType::Life, PowerupType::MultiBall, PowerupType::SuperBall,
                          PowerupType::SlowMo, PowerupType::Bomb, PowerupType::Bumper,
                          PowerupType::Line}) {
        SCOPED_TRACE(std::string(powerup(t).name));
        EXPECT_EQ(findBallKind(powerup(t).type), nullptr);
        EXPECT_FALSE(powerup(t).outInFever);
    }
}

}  // namespace
}  // namespace iq
