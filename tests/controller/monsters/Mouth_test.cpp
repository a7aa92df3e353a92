// The Mouth with real balls: the swallow, the chew and the spit towards the middle of the
// field, the balls that kill it instead, a ball kind change while it holds a ball, the fall,
// the infection and the reset that let the ball out, and no link left once a ball is out.
#include "controller/monsters/Mouth.hpp"

#include <gtest/gtest.h>

#include "controller/Ball.hpp"
#include "controller/BallManager.hpp"
#include "controller/monsters/MonsterField.hpp"
#include "framework/util/Inventory.hpp"

namespace iq {
namespace {

using testing::Entry;
using testing::full;
using testing::MonsterField;
using testing::with;

struct Field : MonsterField {
    // A ball of the kind below the block flying up into it (or above it, flying down).
    BallPtr shoot(const std::string& kind, const Block& at, bool fromAbove = false) {
        BallPtr b = Ball::create(*app, kind);
        play->insert(b);
        b->place(at.x, at.y + (fromAbove ? -60 : 60), 0, fromAbove ? 300 : -300);
        return b;
    }
    // Frames until the Mouth holds a ball (at most 20).
    void untilHeld(const Mouth& m) {
        for (int i = 0; i < 20 && !m.held(); ++i) run();
    }
    // The ball manager's one ball, flown into a Mouth that swallows it.
    std::shared_ptr<Mouth> feedTheOnlyBall(BallManager& balls) {
        balls.init(play);
        run(20);
        auto m = block<Mouth>("Mouth");
        if (balls.balls().size() == 1u) {
            balls.balls().front()->place(m->x, m->y + 60, 0, -300);
            untilHeld(*m);
        }
        return m;
    }
};

TEST(MouthTest, ItSwallowsAPlainBallAndSpitsItTowardsTheMiddle850msLaterThenDies) {
    struct Case {
        const char* ball;
        double x;       // the Mouth's place: left or right of the middle (160)
        double scale;   // of the ball while held
    };
    for (const Case& c : {Case{"ball", 60, 0.5}, Case{"smallBall", 260, 1},
                          Case{"pointsBall", 60, 1}}) {
        SCOPED_TRACE(std::string(c.ball) + " at " + std::to_string(c.x));
        Field f;
        auto m = f.block<Mouth>("Mouth", c.x, 200);
        f.run();
        BallPtr ball = f.shoot(c.ball, *m);
        f.untilHeld(*m);
        ASSERT_EQ(m->held(), ball);
        EXPECT_TRUE(ball->eaten);
        EXPECT_EQ(ball->block.lock(), m);
        EXPECT_EQ(ball->body()->type(), platform::BodyType::Static);
        EXPECT_DOUBLE_EQ(ball->velocity().y, 0) << "it never bounces off";
        const auto swallowed = f.engine->clock().frame();
        f.runMs(100);
        EXPECT_FALSE(ball->isVisible);
        EXPECT_NEAR(ball->x, c.x, 0.5);
        EXPECT_NEAR(ball->xScale, c.scale * ball->xs, 1e-6);
        EXPECT_TRUE(f.heardIt("sfx/mouth1.mp3") || f.heardIt("sfx/mouth2.mp3"));
        EXPECT_TRUE(m->picture()->clip("clip")->isPlaying());
        EXPECT_TRUE(m->alive());
        while (!ball->isVisible && f.engine->clock().frame() - swallowed < 40) f.run();
        EXPECT_NEAR(static_cast<double>(f.engine->clock().frame() - swallowed), 850 * 0.03, 1.5);
        EXPECT_TRUE(f.playing("sfx/spit.mp3"));
        // Put 5 below the Mouth's centre and pushed out of it by the Mouth's body since.
        EXPECT_NEAR(ball->x, c.x, 8);
        EXPECT_GT(ball->y, 200);
        EXPECT_LT(ball->y, 230);
        EXPECT_EQ(ball->body()->type(), platform::BodyType::Dynamic);
        const auto v = ball->velocity();
        EXPECT_EQ(v.x > 0, c.x < 160) << "towards the middle";
        EXPECT_LE(std::abs(v.x), 230);
        EXPECT_LE(std::abs(v.y), 230);
        EXPECT_FALSE(ball->eaten);
        EXPECT_EQ(ball->block.lock(), nullptr);
        EXPECT_EQ(m->held(), nullptr);
        EXPECT_TRUE(f.deaths().empty());
        f.runMs(270);
        ASSERT_EQ(f.deaths().size(), 1u);
        EXPECT_EQ(f.deaths()[0].text("blockType"), "Mouth");
        f.runMs(100);
        EXPECT_NEAR(ball->xScale, ball->xs, 1e-6) << "back to its own size";
    }
}

TEST(MouthTest, StrongBombFireAndAcidBallsKillItWithoutBeingSwallowed) {
    for (const char* kind : {"strongBall", "bombBall", "fireBall", "acidBall"}) {
        SCOPED_TRACE(kind);
        Field f;
        auto m = f.block<Mouth>("Mouth");
        f.run();
        BallPtr ball = f.shoot(kind, *m);
        f.run(8);
        EXPECT_FALSE(ball->eaten);
        EXPECT_EQ(m->held(), nullptr);
        // The acid ball eats its way through; the others bounce off.
        EXPECT_EQ(ball->velocity().y > 0, std::string(kind) != "acidBall");
        f.runMs(700);
        EXPECT_EQ(f.deaths().size(), 1u);
        EXPECT_TRUE(ball->isVisible);
    }
}

TEST(MouthTest, EveryWayOutOfPlayLetsTheHeldBallOutFirst) {
    for (const char* way : {"explode", "burn", "acidify", "zombify", "drop", "warning", "reset"}) {
        SCOPED_TRACE(way);
        Field f;
        auto m = f.block<Mouth>("Mouth");
        const std::string w = way;
        // A warned Mouth swallows a ball shortly before its shake ends.
        if (w == "warning") {
            m->warning();
            f.run(285);
        }
        f.run();
        BallPtr ball = f.shoot("ball", *m);
        f.untilHeld(*m);
        f.runMs(100);
        ASSERT_FALSE(ball->isVisible);
        if (w == "explode") m->explode();
        if (w == "burn") m->burn();
        if (w == "acidify") m->acidify();
        if (w == "zombify") m->zombify();
        if (w == "drop") m->drop();
        if (w == "reset") m->reset();
        if (w == "warning") {
            f.run(15);  // the hop and the fall
            ASSERT_EQ(f.deaths().size(), 1u);
            EXPECT_EQ(f.deaths()[0].text("type"), "penalty");
        }
        EXPECT_TRUE(ball->isVisible);
        EXPECT_FALSE(ball->eaten);
        EXPECT_EQ(ball->block.lock(), nullptr);
        EXPECT_EQ(ball->body()->type(), platform::BodyType::Dynamic);
        EXPECT_NE(ball->velocity().x, 0);
        EXPECT_EQ(m->held(), nullptr);
    }
}

TEST(MouthTest, ABallKindChangeWhileItHoldsABallBringsTheBallOutAsTheNewKind) {
    Field f;
    BallManager& balls = BallManager::of(*f.app);
    auto m = f.feedTheOnlyBall(balls);
    ASSERT_EQ(balls.balls().size(), 1u);
    BallPtr ball = balls.balls().front();
    ASSERT_EQ(m->held(), ball);
    f.runMs(100);
    f.app->manager().dispatchEvent(AppEvent(POWERUP).with("type", "strongBall"));
    ASSERT_EQ(balls.balls().size(), 1u);
    BallPtr now = balls.balls().front();
    EXPECT_EQ(now->name, "strongBall");
    EXPECT_TRUE(ball->cleaned());
    EXPECT_NEAR(now->x, m->x, 1e-6);
    EXPECT_GT(now->y, m->y) << "spat below the Mouth's centre";
    EXPECT_NE(now->velocity().x, 0) << "with the spit's velocity";
    EXPECT_FALSE(now->eaten);
    EXPECT_TRUE(f.deaths().empty());
    f.runMs(200);
    EXPECT_TRUE(f.deaths().empty());
    f.runMs(150);
    EXPECT_EQ(f.deaths().size(), 1u) << "250 ms after the spit";
    // The ball is no longer linked to the Mouth: a later change leaves the Mouth, reused, be.
    f.runMs(400);
    m->place(100, 100);
    f.app->manager().dispatchEvent(AppEvent(POWERUP).with("type", "acidBall"));
    EXPECT_TRUE(m->alive());
    balls.clean();
}

TEST(MouthTest, AMouthHoldingTheOnlyBallCostsNoLife) {
    Field f;
    f.app->inventory().add("lives", 3, true);
    BallManager& balls = BallManager::of(*f.app);
    auto m = f.feedTheOnlyBall(balls);
    ASSERT_EQ(balls.balls().size(), 1u);
    BallPtr ball = balls.balls().front();
    ASSERT_EQ(m->held(), ball);
    // Out of sight and still for the whole chew, and all the while the ball in play.
    int held = 0;
    for (; m->held() && held < 40; ++held) {
        f.run();
        ASSERT_EQ(balls.balls().size(), 1u);
        EXPECT_EQ(balls.balls().front(), ball);
    }
    EXPECT_GE(held, 20);
    EXPECT_FALSE(m->held()) << "spat out";
    EXPECT_FALSE(ball->cleaned());
    f.runMs(500);
    EXPECT_EQ(f.count("ball", "die"), 0u);
    EXPECT_EQ(f.count("game", "loseLife"), 0u);
    EXPECT_EQ(f.app->inventory().number("lives"), 3);
    EXPECT_EQ(balls.balls().front(), ball) << "the same ball plays on";
    balls.clean();
}

TEST(MouthTest, AMouthPickedByAZombieSpitsItsBallAndShowsTheInfection100msLater) {
    Field f;
    auto& grid = f.start({Entry{}, with(Entry{}, {{3, "Mouth"}, {4, "Zombie"}}), full("Brick"),
                          Entry{}});
    auto m = std::dynamic_pointer_cast<Mouth>(grid.at(2, 3));
    ASSERT_TRUE(m);
    BallPtr ball = f.shoot("ball", *m, true);
    f.untilHeld(*m);
    ASSERT_EQ(m->held(), ball);
    f.app->manager().dispatchEvent(AppEvent("block", "zombify", Value(grid.at(2, 4))));
    EXPECT_FALSE(ball->eaten) << "spat at once";
    EXPECT_TRUE(m->transforming);
    EXPECT_EQ(m->overlay, nullptr);
    f.runMs(120);
    EXPECT_EQ(m->overlayKind(), "zombify");
}

}  // namespace
}  // namespace iq
