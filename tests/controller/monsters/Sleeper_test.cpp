// The Sleeper on real contacts: a plain ball wakes it and, within the 90 awake frames, kills
// it; a long contact does both; the special balls; a shock holding it awake; the snore
// period; the "z" letters, which are made only while it sleeps and in sight and which finish
// their rise even when it is parked; and no falling asleep again while it falls or dies.
#include "controller/monsters/Sleeper.hpp"

#include <gtest/gtest.h>

#include "controller/monsters/MonsterField.hpp"

namespace iq {
namespace {

using testing::MonsterField;

bool shows(const Sleeper& s, const char* part) {
    auto p = s.picture()->part(part);
    return p && p->isVisible;
}

bool heardAWaking(const MonsterField& f) {
    for (int n = 2; n <= 4; ++n)
        if (f.heardIt("sfx/sleeper" + std::to_string(n) + ".mp3")) return true;
    return false;
}

TEST(SleeperTest, APlainBallWakesItAndItSleepsAgain90FramesLaterUnlessHitAgain) {
    for (bool hitAgain : {false, true}) {
        SCOPED_TRACE(hitAgain ? "hit again while awake" : "left alone");
        MonsterField f;
        auto s = f.block<Sleeper>("Sleeper");
        f.run();
        ASSERT_TRUE(s->asleep());
        ASSERT_TRUE(s->snoring());
        // The ball leaves it downwards, so the bump is straight up.
        auto ball = f.ball("ball", s->x, s->y, true);
        f.run();
        ball->y += 400;
        f.run();
        f.run();  // the hit is carried out 1 ms after it is dealt
        EXPECT_FALSE(s->asleep());
        EXPECT_TRUE(shows(*s, "awake"));
        EXPECT_FALSE(shows(*s, "asleep"));
        EXPECT_TRUE(heardAWaking(f));
        EXPECT_FALSE(s->snoring());
        EXPECT_FALSE(s->makingLetters());
        EXPECT_NEAR(s->gy, s->cy - Block::BUMP, 1.0) << "bumped away from the ball";
        EXPECT_GT(s->wakeLeft(), 85);
        EXPECT_TRUE(f.deaths().empty());
        if (hitAgain) {
            f.run(40);
            f.heard.clear();
            f.touch("ball", *s, 1);
            f.run();
            ASSERT_EQ(f.deaths().size(), 1u);
            EXPECT_EQ(f.deaths()[0].text("blockType"), "Sleeper");
            EXPECT_TRUE(f.heardIt("sfx/explode.mp3"));
            EXPECT_FALSE(heardAWaking(f));
        } else {
            f.run(90);
            EXPECT_TRUE(s->asleep());
            EXPECT_TRUE(shows(*s, "asleep"));
            EXPECT_TRUE(s->snoring());
            EXPECT_TRUE(s->makingLetters());
            EXPECT_TRUE(s->alive());
        }
    }
}

TEST(SleeperTest, ALongContactWakesItAt100msAndKillsItAsItEnds) {
    MonsterField f;
    auto s = f.block<Sleeper>("Sleeper");
    f.run();
    auto ball = f.ball("ball", s->x, s->y, true);
    f.run(2);
    EXPECT_TRUE(s->asleep());
    f.run(4);
    EXPECT_FALSE(s->asleep()) << "woken by the hit 100 ms into the contact";
    f.run(4);
    EXPECT_TRUE(f.deaths().empty());
    ball->x = -400;
    f.run(2);
    EXPECT_EQ(f.deaths().size(), 1u);
}

TEST(SleeperTest, SpecialBallsKillASleepingSleeperAndAcidShowsItAwake) {
    struct Case {
        const char* ball;
        const char* area;
        double deadMs;
    };
    for (const Case& c : {Case{"strongBall", "", 0}, Case{"bombBall", "bombArea", 0},
                          Case{"fireBall", "burnArea", 650}, Case{"acidBall", "", 100}}) {
        SCOPED_TRACE(c.ball);
        MonsterField f;
        auto s = f.block<Sleeper>("Sleeper");
        f.run();
        f.touch(c.ball, *s, 1);
        f.run();
        if (*c.area) {
            EXPECT_EQ(f.count("block", c.area), 1u);
        }
        if (std::string(c.ball) == "acidBall") {
            EXPECT_TRUE(shows(*s, "awake"));
            EXPECT_EQ(s->overlayKind(), "acidify");
        }
        f.runMs(c.deadMs);
        f.run();
        EXPECT_EQ(f.deaths().size(), 1u);
        EXPECT_FALSE(heardAWaking(f));
        if (std::string(c.ball) == "acidBall") {
            EXPECT_FALSE(f.heardIt("sfx/explode.mp3"));
        }
    }
}

TEST(SleeperTest, AShockHoldsItAwakeUnlessACountdownWasRunning) {
    for (bool counting : {false, true}) {
        SCOPED_TRACE(counting ? "woken first" : "asleep when shocked");
        MonsterField f;
        auto s = f.block<Sleeper>("Sleeper");
        f.run();
        if (counting) {
            f.touch("ball", *s, 1);
            f.run(10);
        }
        f.heard.clear();
        s->shock();
        EXPECT_TRUE(shows(*s, "awake"));
        EXPECT_EQ(s->overlayKind(), "shock");
        EXPECT_FALSE(heardAWaking(f));
        f.run(120);
        EXPECT_EQ(s->asleep(), counting);
        if (!counting) {
            EXPECT_TRUE(s->letters().empty()) << "no letters while awake";
        }
        // The next plain ball kills it when awake, wakes it when asleep.
        f.touch("ball", *s, 1);
        f.run();
        EXPECT_EQ(f.deaths().size(), counting ? 0u : 1u);
    }
}

TEST(SleeperTest, TheSnorePeriodIsAWholeNumberOfTwoSecondsPickedAtEachSleep) {
    MonsterField f;
    auto s = f.block<Sleeper>("Sleeper");
    std::set<double> periods;
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(s->snoring());
        const double p = s->snorePeriod();
        EXPECT_GE(p, 2000);
        EXPECT_LE(p, 200000);
        EXPECT_EQ(std::fmod(p, 2000), 0);
        periods.insert(p);
        f.touch("ball", *s, 1);
        f.run();
        EXPECT_FALSE(s->snoring()) << "waking calls the snore off";
        f.run(95);
    }
    EXPECT_GT(periods.size(), 5u);
}

TEST(SleeperTest, LettersRiseOnlyWhileItSleepsInSightAndFinishEvenWhenItIsParked) {
    MonsterField f;
    auto s = f.block<Sleeper>("Sleeper");
    f.run(36);
    ASSERT_EQ(s->letters().size(), 1u);
    const auto z = s->letters()[0];
    EXPECT_EQ(z->parent(), s->picture().get());
    EXPECT_NEAR(z->x, Sleeper::Z_X - 16.0 / 90, 0.3);
    f.run(35);
    EXPECT_EQ(s->letters().size(), 2u);
    // Parked: no new letters, and the risen ones still go when their rise ends.
    s->reset();
    EXPECT_EQ(s->letters().size(), 2u);
    f.run(60);
    EXPECT_EQ(s->letters().size(), 1u);
    f.runMs(3000);
    EXPECT_TRUE(s->letters().empty());
    EXPECT_EQ(z->parent(), nullptr) << "removed";
    // Out of sight none is made; the first comes as soon as it is in sight again.
    s->place(160, 200);
    s->isVisible = false;
    f.run(80);
    EXPECT_TRUE(s->letters().empty());
    s->isVisible = true;
    f.run();
    EXPECT_EQ(s->letters().size(), 1u);
    // Awake, none is made.
    auto t = f.block<Sleeper>("Sleeper", 100, 100);
    f.touch("ball", *t, 1);
    f.run(80);
    EXPECT_FALSE(t->asleep());
    EXPECT_TRUE(t->letters().empty());
}

TEST(SleeperTest, NoLettersAfterTheWarningShakeAndCleanTakesThemAway) {
    MonsterField f;
    auto s = f.block<Sleeper>("Sleeper");
    s->warning();
    f.run(290);
    EXPECT_FALSE(s->letters().empty());
    f.run(12);
    EXPECT_FALSE(s->makingLetters());
    f.runMs(3200);
    EXPECT_TRUE(s->letters().empty());
    s->place(160, 200);
    f.run(40);
    ASSERT_EQ(s->letters().size(), 1u);
    const auto z = s->letters()[0];
    s->clean();
    EXPECT_TRUE(s->letters().empty());
    EXPECT_EQ(z->parent(), nullptr);
}

TEST(SleeperTest, AFallingOrDyingSleeperDoesNotFallAsleepAgain) {
    for (const char* end : {"drop", "burn"}) {
        SCOPED_TRACE(end);
        MonsterField f;
        auto s = f.block<Sleeper>("Sleeper");
        f.run();
        f.touch("ball", *s, 1);
        f.run(80);
        ASSERT_FALSE(s->asleep());
        if (std::string(end) == "drop") s->drop();
        if (std::string(end) == "burn") s->burn();
        f.run(15);  // the countdown runs out meanwhile
        EXPECT_FALSE(s->asleep());
        EXPECT_FALSE(s->snoring());
        EXPECT_FALSE(s->makingLetters());
        EXPECT_FALSE(shows(*s, "asleep"));
    }
}

}  // namespace
}  // namespace iq
