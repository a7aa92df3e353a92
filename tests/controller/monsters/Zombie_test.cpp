// The Zombie on real contacts and with the real grid converting its neighbours: its own
// infection period and the count that stands still while the ball is lost, teeth falling only
// for hits dealt as a contact ends, a strong ball's kill, the neighbours it passes over, and
// a Zombie that dies while its victim bubbles saving the victim.
#include "controller/monsters/Zombie.hpp"

#include <gtest/gtest.h>

#include "controller/monsters/MonsterField.hpp"

namespace iq {
namespace {

using testing::Entry;
using testing::full;
using testing::MonsterField;
using testing::Sent;
using testing::with;

struct Tooth {
    bool shown;
    bool home;
};

Tooth toothOf(const Zombie& z, int n) {
    auto t = z.picture()->part("tooth" + std::to_string(n));
    return {t->isVisible && t->alpha > 0, t->y == t->props.get("origY").asNumber()};
}

TEST(ZombieTest, ItAsksForAnInfectionOncePerPeriodOfItsOwnAndNotWhileTheBallIsLost) {
    MonsterField f;
    auto z = f.block<Zombie>("Zombie");
    const int period = z->period();
    EXPECT_GE(period, 280);
    EXPECT_LE(period, 400);
    EXPECT_EQ(z->infectionLeft(), period);
    f.run(period - 1);
    EXPECT_EQ(f.count("block", "zombify"), 0u);
    f.run();
    ASSERT_EQ(f.count("block", "zombify"), 1u);
    const Sent ask = f.events("block", "zombify")[0];
    EXPECT_EQ(ask.target.as<Block>(), z);
    EXPECT_FALSE(ask.fields.has("blockType"));
    // A lost ball stops the count; the eyes go on pulsing.
    f.app->data().set("paused", true);
    const int left = z->infectionLeft();
    auto eye = z->picture()->part("leftEye");
    std::set<double> scales;
    for (int i = 0; i < 60; ++i) {
        f.run();
        scales.insert(eye->xScale);
    }
    EXPECT_EQ(z->infectionLeft(), left);
    EXPECT_GT(scales.size(), 30u);
    EXPECT_DOUBLE_EQ(z->picture()->part("rightEye")->xScale, eye->xScale);
    f.app->data().set("paused", false);
    f.run(period);
    EXPECT_EQ(f.count("block", "zombify"), 2u);
    // The period belongs to the object: parked and placed again, it keeps it.
    z->reset();
    z->place(160, 200);
    EXPECT_EQ(z->period(), period);
    EXPECT_EQ(z->infectionLeft(), period);
}

TEST(ZombieTest, ATeethFallOnlyForHitsDealtAsAContactEnds) {
    struct Case {
        int touches;  // short contacts (0: one ball resting on it for 267 ms)
        int hitsLeft;
        std::set<int> fallen;
    };
    for (const Case& c : {Case{1, 3, {3}}, Case{2, 2, {3, 2}}, Case{3, 1, {3, 2, 1}},
                          Case{0, 1, {1}}}) {
        SCOPED_TRACE(c.touches);
        MonsterField f;
        auto z = f.block<Zombie>("Zombie");
        f.run();
        if (c.touches == 0) {
            f.touch("ball", *z, 8);  // two ticks of the hit timer, then the leaving
        } else {
            for (int i = 0; i < c.touches; ++i) {
                f.touch("ball", *z, 1);
                f.run(6);
            }
        }
        f.runMs(250);
        EXPECT_EQ(z->hitsLeft(), c.hitsLeft);
        for (int n = 1; n <= 3; ++n) {
            SCOPED_TRACE(n);
            const Tooth t = toothOf(*z, n);
            EXPECT_EQ(t.shown, c.fallen.count(n) == 0);
            EXPECT_EQ(t.home, c.fallen.count(n) == 0);
        }
        EXPECT_TRUE(f.deaths().empty());
    }
}

TEST(ZombieTest, AStrongBallKillsAFreshZombieAtOnceAndAllItsTeethVanish) {
    MonsterField f;
    auto z = f.block<Zombie>("Zombie");
    f.run();
    f.touch("strongBall", *z, 1);
    EXPECT_TRUE(f.heardIt("sfx/zombie1.mp3") || f.heardIt("sfx/zombie2.mp3"));
    EXPECT_FALSE(z->counting());
    for (int n = 1; n <= 3; ++n) {
        EXPECT_FALSE(toothOf(*z, n).shown);
        EXPECT_TRUE(toothOf(*z, n).home) << "none fell";
    }
    f.run(2);
    ASSERT_EQ(f.deaths().size(), 1u);
    EXPECT_EQ(f.deaths()[0].text("blockType"), "zombie");
    // Parked and placed again: every tooth home and shown.
    f.runMs(400);
    z->place(160, 200);
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(toothOf(*z, n).shown);
}

TEST(ZombieTest, ItsOwnRequestConvertsItsRightNeighbourAfterTheDelay) {
    MonsterField f;
    auto& grid = f.start({Entry{}, with(Entry{}, {{4, "Zombie"}, {3, "Brown"}, {5, "Brick"}}),
                          Entry{}, Entry{}});
    auto z = std::dynamic_pointer_cast<Zombie>(grid.at(2, 4));
    BlockPtr victim = grid.at(2, 5);
    f.run(z->infectionLeft());
    EXPECT_TRUE(victim->transforming);
    EXPECT_EQ(victim->overlayKind(), "zombify");
    EXPECT_FALSE(grid.at(2, 3)->transforming);
    f.runMs(5200);
    ASSERT_TRUE(grid.at(2, 5));
    EXPECT_EQ(grid.at(2, 5)->blockType, "Zombie");
    EXPECT_TRUE(victim->sleeping());
    EXPECT_TRUE(std::dynamic_pointer_cast<Zombie>(grid.at(2, 5))->counting());
}

TEST(ZombieTest, RequestsWithNothingToInfectChangeNothing) {
    MonsterField f;
    auto& grid = f.start({Entry{}, with(Entry{}, {{3, "LifePowerup"}, {4, "Zombie"}, {5, "Zombie"}}),
                          Entry{}, Entry{}});
    const std::size_t built = grid.pool().size();
    for (int i = 0; i < 3; ++i)
        f.app->manager().dispatchEvent(AppEvent("block", "zombify", Value(grid.at(2, 4))));
    f.runMs(6000);
    EXPECT_EQ(grid.pool().size(), built);
    EXPECT_EQ(grid.at(2, 3)->blockType, "Powerup");
    EXPECT_FALSE(grid.at(2, 3)->transforming);
}

TEST(ZombieTest, AZombieThatDiesWhileItsVictimBubblesSavesIt) {
    for (const char* death : {"explode", "burn"}) {
        SCOPED_TRACE(death);
        MonsterField f;
        auto& grid = f.start({Entry{}, with(Entry{}, {{4, "Zombie"}, {5, "Brown"}}), full("Brick"),
                              Entry{}});
        BlockPtr z = grid.at(2, 4), victim = grid.at(2, 5);
        f.app->manager().dispatchEvent(AppEvent("block", "zombify", Value(z)));
        ASSERT_EQ(victim->overlayKind(), "zombify");
        f.runMs(2000);
        if (std::string(death) == "explode") z->explode();
        if (std::string(death) == "burn") z->burn();
        EXPECT_EQ(victim->overlay, nullptr) << "the bubbles vanish";
        EXPECT_FALSE(victim->transforming);
        f.runMs(5000);
        EXPECT_EQ(grid.at(2, 5), victim);
        EXPECT_EQ(victim->blockType, "Brown");
        EXPECT_TRUE(victim->alive());
    }
}

}  // namespace
}  // namespace iq
