// The block object on real Box2D contacts: hits and the hit timer, the special balls, the
// mask's strip, bumps, one death a life, and the pool round trip that leaves nothing behind.
#include "controller/Block.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "controller/BlockFactory.hpp"
#include "controller/GridFixture.hpp"
#include "controller/PlainBlocks.hpp"
#include "platform/Engine.hpp"
#include "platform/Sprite.hpp"

namespace iq {
namespace {

using testing::GridFixture;
using testing::Sent;

struct Field : GridFixture {
    // The cast is unchecked, so pass only blocks of kind "Brick"; another kind would be undefined
    // behaviour.
    int brickFrame(const BlockPtr& b) { return std::static_pointer_cast<Brick>(b)->crackFrame(); }
};

// A block straight from the factory must be in the same condition as one returned to the pool, so
// that place can start a life from either.
TEST(BlockTest, AFreshBlockIsParkedInvisibleWithItsBodyOff) {
    Field f;
    for (const char* kind : {"Brick", "Brown", "FaceMask", "Splitter", "SplitterSingle", "Green",
                             "Zombie", "TimedBombPowerup"}) {
        SCOPED_TRACE(kind);
        BlockPtr b = BlockFactory::of(*f.app).make(kind);
        EXPECT_FALSE(b->alive());
        // A power-up is never taken back from the pool, so it never sleeps.
        EXPECT_EQ(b->sleeping(), !BlockFactory::isPowerupName(kind));
        EXPECT_FALSE(b->isVisible);
        EXPECT_FALSE(b->body()->isActive());
        EXPECT_EQ(b->body()->type(), platform::BodyType::Kinematic);
        // The mask's second fixture is the strip that plain balls glance off; the other kinds here
        // have a single one.
        EXPECT_EQ(b->body()->fixtureCount(), std::string(kind) == "FaceMask" ? 2 : 1);
    }
    // Neither a zombie nor a power-up can be infected; every other kind can.
    EXPECT_EQ(std::dynamic_pointer_cast<InfectableBlock>(BlockFactory::of(*f.app).make("Zombie")),
              nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<InfectableBlock>(
                  BlockFactory::of(*f.app).make("LifePowerup")),
              nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<InfectableBlock>(BlockFactory::of(*f.app).make("Green")),
              nullptr);
    // Power-ups share the block type "Powerup" and are told apart by powerupType, so code that
    // looks at blockType alone cannot tell a bomb from a life.
    BlockPtr p = BlockFactory::of(*f.app).make("TimedBombPowerup");
    EXPECT_EQ(p->blockType, "Powerup");
    EXPECT_EQ(p->powerupType, PowerupType::Bomb);
    // A ghost has an event type of its own, so counting "block" events, as the tests here do, is
    // not the way to watch one.
    EXPECT_EQ(BlockFactory::of(*f.app).make("Ghost")->eventType(), "ghost");
}

TEST(BlockTest, ABallsKillGoesFromInPlayThroughTheKillToTheDeathAndBackToThePool) {
    Field f;
    BlockPtr b = f.block("Brown");
    EXPECT_EQ(b->state(), BlockState::Alive);
    f.frames();
    f.ball("ball", 160, 260, false, 0, -600);
    // The list starts with the current state and grows only on a change, so it holds the order of
    // the states and not how long each lasted. The state is sampled once a frame; one entered and
    // left within a single frame would not show.
    std::vector<BlockState> seen{b->state()};
    for (int i = 0; i < 30; ++i) {
        f.frames();
        if (b->state() != seen.back()) seen.push_back(b->state());
    }
    // A ball's kill passes through Killing first, whereas explode and burn, called directly, go
    // straight to Dying.
    EXPECT_EQ(seen, (std::vector<BlockState>{BlockState::Alive, BlockState::Killing,
                                             BlockState::Dying, BlockState::Parked}));
}

TEST(BlockTest, EachWayOutOfPlayHasItsState) {
    struct Case {
        const char* name;
        const char* kind;
        // The lambdas in the table capture nothing, so they convert to this plain function
        // pointer; one that captured a variable would not compile.
        void (*act)(Block&);
        BlockState state;
        bool alive, sleeping, falling;
    };
    for (const Case& c : {
             Case{"explode", "Brown", [](Block& b) { b.explode(); }, BlockState::Dying, false,
                  false, false},
             Case{"burn", "Brown", [](Block& b) { b.burn(); }, BlockState::Dying, false, false,
                  false},
             Case{"drop", "Brown", [](Block& b) { b.drop(); }, BlockState::Falling, false, false,
                  true},
             Case{"a fall ends no other way", "Brown",
                  [](Block& b) {
                      // The fall comes first and wins: explode and burn on a falling block must
                      // leave its state alone.
                      b.drop();
                      b.explode();
                      b.burn();
                  },
                  BlockState::Falling, false, false, true},
             Case{"reset", "Brown", [](Block& b) { b.reset(); }, BlockState::Parked, false, true,
                  false},
             Case{"a power-up's reset", "TimedBombPowerup", [](Block& b) { b.reset(); },
                  BlockState::Retired, false, false, false},
             Case{"a Bouncer's reset", "Bouncer", [](Block& b) { b.reset(); },
                  BlockState::Retired, false, false, false},
         }) {
        SCOPED_TRACE(c.name);
        Field f;
        BlockPtr b = f.block(c.kind);
        ASSERT_TRUE(b->alive());
        ASSERT_FALSE(b->sleeping());
        c.act(*b);
        // No frame runs between the call and the checks, so each of these calls must change the
        // state before it returns.
        EXPECT_EQ(b->state(), c.state);
        // Dying and Retired both answer false to all three questions, so only state() tells a
        // block on its way to the pool from one that will not go back there.
        EXPECT_EQ(b->alive(), c.alive);
        EXPECT_EQ(b->sleeping(), c.sleeping);
        EXPECT_EQ(b->falling(), c.falling);
        // Even a retired block can be placed again and is then fully in play.
        b->place(160, 200);
        EXPECT_EQ(b->state(), BlockState::Alive) << "a new life is in play";
    }
}

TEST(BlockTest, ABounceOffABrickIsOneHitAndBumpsItAway) {
    Field f;
    BlockPtr brick = f.block("Brick");
    f.frames();
    // From below, moving up fast: the contact lasts less than 100 ms.
    f.ball("ball", 160, 260, false, 0, -600);
    // Six frames are enough for the ball to arrive, hit once and leave; the brick goes from four
    // hits to three and its crack picture from frame 1 to 2.
    f.frames(6);
    EXPECT_EQ(brick->hitsLeft(), 3);
    EXPECT_EQ(f.brickFrame(brick), 2);
    EXPECT_EQ(f.deaths().size(), 0u);
    // The ball was below: the brick went up 5, then came home.
    EXPECT_NEAR(brick->gy, brick->cy - 5, 1.0);
    // The trip home has to end exactly on the starting point, hence the tiny tolerance; an error
    // left by each bump would add up over many hits.
    f.frames(10);
    EXPECT_NEAR(brick->y, 200, 1e-9);
    EXPECT_NEAR(brick->x, 160, 1e-9);
    // The ball was launched with a negative y speed, so a positive one means it now moves down,
    // away from the brick.
    EXPECT_EQ(f.balls[0]->linearVelocity().y > 0, true) << "the ball bounced back";
}

TEST(BlockTest, ARestingBallHitsEveryHundredMillisecondsAndOnceMoreOnLeaving) {
    struct Case {
        const char* kind;
        const char* ball;
        int restFrames;  // from the frame the contact began to the one it ended
        int hitsLeft;    // -1: dead
        int deadAfterMs;  // when dead, about how long after the contact began
    };
    // A brick has four hits. Eight frames take three of them and leave 1; at 40 frames the ticks
    // at 100, 200, 300 and 400 ms use up all four. A resting strong ball kills the brick at its
    // first tick, and Brown, with one hit, falls to the first tick of a plain ball.
    for (const Case& c : {Case{"Brick", "ball", 8, 1, 0},      // 267 ms: two ticks and the leaving
                          Case{"Brick", "ball", 40, -1, 400},  // the fourth tick kills
                          Case{"Brick", "strongBall", 40, -1, 100},
                          Case{"Brown", "ball", 40, -1, 100},
                          Case{"Brick", "ball", 1, 3, 0}}) {  // a short touch: one hit
        SCOPED_TRACE(std::string(c.kind) + " " + c.ball + " " + std::to_string(c.restFrames));
        Field f;
        BlockPtr b = f.block(c.kind);
        f.frames();
        auto ball = f.ball(c.ball, 160, 200, true);
        f.frames();  // the contact begins in this frame's step
        // Taken right after the step that began the contact, so the frame of the death can be
        // measured from it.
        const auto began = f.engine->clock().frame();
        f.frames(c.restFrames - 1);
        ball->x = 0;  // off the block: the contact ends in the next step
        f.frames(3);
        if (c.hitsLeft < 0) {
            // The ball stays for 40 frames, well past the death, and its further ticks must not
            // send a second dead event.
            ASSERT_EQ(f.deaths().size(), 1u);
            const auto at = f.events("block", "dead")[0].frame - began;
            // At 30 frames a second, 100 ms is 3 frames and 400 ms is 12, so the integer division
            // is exact for the values in the table.
            EXPECT_EQ(at, c.deadAfterMs * 3 / 100);
            EXPECT_FALSE(b->alive());
        } else {
            EXPECT_EQ(b->hitsLeft(), c.hitsLeft);
            EXPECT_EQ(f.deaths().size(), 0u);
        }
    }
}

TEST(BlockTest, BallKindsFinishTheKillWithTheirOwnEvents) {
    struct Case {
        const char* ball;
        const char* area;  // the area phase sent first, or ""
        double deadAfterMs;
    };
    for (const Case& c : {Case{"ball", "", 0}, Case{"strongBall", "", 0},
                          Case{"bombBall", "bombArea", 0}, Case{"fireBall", "burnArea", 650}}) {
        SCOPED_TRACE(c.ball);
        Field f;
        BlockPtr b = f.block("Brown");
        f.frames();
        f.ball(c.ball, 160, 260, false, 0, -600);
        f.frames(5);
        if (*c.area) {
            // The area event must be sent exactly once and carry the dying block itself as its
            // target, so a receiver can find the neighbours from it.
            ASSERT_EQ(f.count("block", c.area), 1u);
            EXPECT_EQ(f.events("block", c.area)[0].target.as<Block>(), b);
            EXPECT_FALSE(f.events("block", c.area)[0].fields.has("source"));
        }
        // Only the fire ball needs this wait; for the others it is 0 ms and the five frames above
        // have already covered the kill.
        f.ms(c.deadAfterMs);
        f.frames(2);
        ASSERT_EQ(f.deaths().size(), 1u);
        const Sent dead = f.events("block", "dead")[0];
        EXPECT_EQ(dead.text("blockType"), "Brown");
        EXPECT_FALSE(dead.fields.has("source"));
        if (*c.area) {
            // Burning takes 650 ms; a bomb's blow-up follows its area at once.
            EXPECT_NEAR(static_cast<double>(dead.frame - f.events("block", c.area)[0].frame),
                        c.deadAfterMs * 0.03, 1.0);
        }
    }
}

TEST(BlockTest, AMaskDiesFromAboveButAPlainBallGlancesOffItsStrip) {
    struct Case {
        const char* ball;
        double fromY;  // where the ball comes from: above (100) or below (300)
        bool dies;
        bool sparks;
    };
    // The strip matters only from below, and only to some balls: the plain and small ones spark
    // and do no harm, the strong one kills regardless, and the acid ball does neither.
    for (const Case& c : {Case{"ball", 100, true, false}, Case{"ball", 300, false, true},
                          Case{"smallBall", 300, false, true}, Case{"strongBall", 300, true, false},
                          Case{"acidBall", 300, false, false}}) {
        SCOPED_TRACE(std::string(c.ball) + " from " + std::to_string(c.fromY));
        Field f;
        BlockPtr mask = f.block("FaceMask");
        f.frames();
        // Sparks are recognised only by the stage root gaining children, so the count is taken
        // once the mask is already on the stage and before the ball is launched.
        const auto before = f.engine->stage().root()->numChildren();
        // The sign of the speed follows the side the ball starts on, so it flies towards the mask
        // at y 200 either way.
        f.ball(c.ball, 160, c.fromY, false, 0, c.fromY < 200 ? 600 : -600);
        f.frames(8);
        const bool sparked = f.engine->stage().root()->numChildren() > before;
        EXPECT_EQ(f.deaths().size(), c.dies ? 1u : 0u);
        EXPECT_EQ(sparked, c.sparks);
        if (!c.dies) {
            EXPECT_TRUE(mask->alive());
        }
    }
}

TEST(BlockTest, ABlockTheGridIsSlidingTakesTheHitWithoutABump) {
    Field f;
    BlockPtr b = f.block("Brick");
    // While the grid slides a block, the grid owns its position; a bump would pull against that
    // movement, so the hit must count without one.
    b->advancing = true;
    f.frames();
    f.ball("ball", 160, 260, false, 0, -600);
    f.frames(8);
    EXPECT_EQ(b->hitsLeft(), 3);
    EXPECT_NEAR(b->y, 200, 1e-9);
    EXPECT_NEAR(b->x, 160, 1e-9);
}

TEST(BlockTest, BumpsGoAwayFromTheBall) {
    struct Case {
        const char* kind;
        double bx, by, gx, gy;
    };
    // Straight left, a little above the centre line, right, above; a monster also from a
    // little below the centre line. A ball above the left side past the diagonal is left of a
    // plain block; a monster has no side there and stays put.
    for (const Case& c :
         {Case{"Brick", 100, 200, 165, 200}, Case{"Brick", 100, 198, 165, 200},
          Case{"Brick", 220, 200, 155, 200}, Case{"Brick", 160, 140, 160, 205},
          Case{"Orange", 100, 202, 165, 200}, Case{"Orange", 100, 198, 160, 200},
          Case{"Orange", 220, 200, 155, 200}, Case{"Orange", 160, 140, 160, 205}}) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.bx) + "," + std::to_string(c.by));
        Field f;
        BlockPtr b = f.block(c.kind);
        const int hits = b->hitsLeft();
        f.frames();
        // The speed aims at the block's centre: from x 100 it is (160 - 100) * 10 = 600. A ball
        // within 5 units of the centre line flies level instead, so one at y 198 still arrives 2
        // units above the line rather than drifting onto it.
        const double vx = (160 - c.bx) * 10, vy = (200 - c.by) * 10;
        f.ball("ball", c.bx, c.by, false, vx, std::abs(c.by - 200) < 5 ? 0 : vy);
        f.frames(8);
        EXPECT_EQ(b->hitsLeft(), hits - 1);
        // gx and gy hold the point a bump heads for, so they can be checked after the block has
        // started home. From the left that is 160 + 5 = 165; for the monster that has no side
        // there it stays at 160.
        EXPECT_NEAR(b->gx, c.gx, 1.0);
        EXPECT_NEAR(b->gy, c.gy, 1.0);
    }
}

TEST(BlockTest, EveryDeathPathSendsOneDeadAndTheRoundTripLeavesNothingBehind) {
    enum class Path { Explode, Burn, Acid, Drop, Warning, AllAtOnce };
    for (Path path : {Path::Explode, Path::Burn, Path::Acid, Path::Drop, Path::Warning,
                      Path::AllAtOnce}) {
        SCOPED_TRACE(static_cast<int>(path));
        Field f;
        // Taken before the block is made, so that any operation it adds to the loop has to be gone
        // again at the end.
        const std::size_t gameOps = f.app->loop().size("game");
        BlockPtr b = f.block("Brown");
        const auto life = b->life();
        f.frames();
        switch (path) {
            case Path::Explode: b->explode("test"); break;
            case Path::Burn: b->burn("test"); break;
            case Path::Acid: b->acidify(); break;
            case Path::Drop: b->drop(); break;
            case Path::Warning: b->warning(); break;
            case Path::AllAtOnce:
                // All the ways out are asked for in the same frame, and the first one takes the
                // life; the later calls must add neither a second dead event nor work that
                // outlives the block.
                b->acidify();
                b->explode("a");
                b->burn("b");
                b->shock();
                b->drop();
                b->explode("c");
                break;
        }
        f.ms(path == Path::Warning ? 15000 : 4000);
        // One death per life is what the rest of the game can count on: two events for one block
        // would count it twice.
        EXPECT_EQ(f.deaths().size(), 1u);
        EXPECT_TRUE(b->sleeping());
        EXPECT_FALSE(b->alive());
        EXPECT_FALSE(b->isVisible);
        EXPECT_EQ(b->overlay, nullptr);
        EXPECT_FALSE(b->hasPendingWork());
        EXPECT_EQ(f.app->loop().size("game"), gameOps);
        EXPECT_EQ(f.app->loop().size(), 0u) << "no ember stream is left";
        EXPECT_FALSE(b->body()->isActive());
        EXPECT_FALSE(b->listening());
        // The next life starts clean.
        b->place(100, 100);
        EXPECT_GT(b->life(), life);
        // The hits, the picture parts and the rotation were all changed by some way of dying, so
        // place or the return to the pool has to restore each of them.
        EXPECT_EQ(b->hitsLeft(), 1);
        EXPECT_EQ(b->picture()->part("block")->alpha, 1);
        EXPECT_FALSE(b->picture()->part("explosion")->isVisible);
        EXPECT_FALSE(b->picture()->part("smoke")->isVisible);
        EXPECT_EQ(b->rotation, 0);
        EXPECT_TRUE(b->alive());
    }
}

TEST(BlockTest, AResetCancelsAPendingBlowUpAndNoLateHitReachesTheNextLife) {
    Field f;
    BlockPtr b = f.block("Brick");
    f.frames();
    auto ball = f.ball("ball", 160, 200, true);
    // Two frames are less than 100 ms, so the timer is armed but has not ticked when the block
    // blows up.
    f.frames(2);  // resting: the hit timer runs
    b->explode();
    // No frame runs between explode, reset and place, so the blow-up is still pending when the
    // next life starts on the same block.
    b->reset();
    b->place(160, 200);
    // Read after place, so a change by the end would mean that the block had been taken back and
    // placed again.
    const auto life = b->life();
    // The old contact ends during the new life. Neither its ticks nor the hit on leaving may
    // count, so the brick keeps all four hits.
    ball->x = 0;
    f.ms(1000);
    EXPECT_FALSE(b->picture()->part("explosion")->isVisible);
    EXPECT_TRUE(b->alive());
    EXPECT_EQ(b->life(), life);
    EXPECT_EQ(b->hitsLeft(), 4);
    // The one dead event belongs to the first life: explode sends it at once, so the reset that
    // cancels the blow-up does not take it back.
    EXPECT_EQ(f.deaths().size(), 1u);
}

TEST(BlockTest, ABrickCracksFrameByFrameAndAStrongBallBreaksIt) {
    Field f;
    BlockPtr b = f.block("Brick");
    f.frames();
    // Hit k shows crack frame k + 1 and leaves 4 - k hits, so after the third the brick shows
    // frame 4 with one hit to go.
    for (int k = 1; k <= 3; ++k) {
        f.ball("ball", 160, 260, false, 0, -600);
        f.frames(12);
        EXPECT_EQ(f.brickFrame(b), k + 1);
        EXPECT_EQ(b->hitsLeft(), 4 - k);
        // Each ball is removed before the next is launched; one still bouncing about could strike
        // the brick again and upset the count.
        for (auto& body : f.balls) body->remove();
    }
    EXPECT_EQ(f.deaths().size(), 0u);
    f.ball("ball", 160, 260, false, 0, -600);
    f.frames(12);
    EXPECT_EQ(f.deaths().size(), 1u);

    BlockPtr strong = f.block("Brick", 60, 100);
    f.frames();
    f.ball("strongBall", 60, 160, false, 0, -600);
    f.frames(3);
    // The strong ball takes the brick straight to the last crack frame, without 2 and 3, and the
    // death follows a few frames later.
    EXPECT_EQ(f.brickFrame(strong), 4);
    f.frames(3);
    // The count runs over the whole test, so 2 is the first brick and this one.
    EXPECT_EQ(f.deaths().size(), 2u);
}

}  // namespace
}  // namespace iq
