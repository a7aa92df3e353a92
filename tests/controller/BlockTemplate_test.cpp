// The shared block template with the monster kinds on it: the contact timing of a three-hit
// kind, two balls at once, the strong ball's hit sound, no late step reaching a dead, reset
// or cleaned block, and the pool round trip of every monster kind built on it.
#include <gtest/gtest.h>

#include "controller/Block.hpp"
#include "controller/BlockFactory.hpp"
#include "controller/GridFixture.hpp"
#include "events.hpp"
#include "platform/Engine.hpp"
#include "platform/Sprite.hpp"

namespace iq {
namespace {

using testing::GridFixture;

// Time runs at 30 frames a second here, so one frame is about 33 ms and a ball moving at 600
// covers 20 units a frame. y grows downward: a ball at y 260 with speed -600 starts below the
// block and moves up into it.
struct Field : GridFixture {
    // A three-hit kind with hit sounds.
    BlockPtr threeHits(double x = 160, double y = 200) {
        // The definition is filled in by hand so that a block with three hits exists whatever the
        // factory's kinds hold; create takes it by move, so d is spent afterwards.
        BlockDef d;
        d.kind = "Brown";
        d.hits = 3;
        d.hitSounds = "sfx/brown";
        BlockPtr b = Block::create<InfectableBlock>(*app, std::move(d));
        play->insert(b);
        b->place(x, y);
        return b;
    }
    // The factory hands the block over parked; place is what starts its life, so a block that is
    // only inserted would not be in play.
    BlockPtr kind(const std::string& name, double x = 160, double y = 200) {
        BlockPtr b = BlockFactory::of(*app).make(name);
        play->insert(b);
        b->place(x, y);
        return b;
    }
    std::size_t deaths() const { return count("block", "dead"); }
};

TEST(BlockTemplateTest, AThreeHitKindTakesOneHitAShortTouchAndDiesOfARestOf250ms) {
    struct Case {
        const char* ball;
        int restFrames;  // from the frame the touch began to the one it ended
        int hitsLeft;    // 0: dead
    };
    // A touch of 1 frame (33 ms) ends before the first 100 ms tick and deals one hit, 3 - 1 = 2.
    // Five frames (167 ms) give one tick and the hit on leaving, so 1 is left. Eight frames (267
    // ms) give two ticks and the leaving, which is all three. A strong ball needs no more than the
    // short touch.
    for (const Case& c : {Case{"ball", 1, 2}, Case{"ball", 8, 0}, Case{"ball", 5, 1},
                          Case{"strongBall", 1, 0}}) {
        SCOPED_TRACE(std::string(c.ball) + " " + std::to_string(c.restFrames));
        Field f;
        BlockPtr b = f.threeHits();
        f.frames();
        auto ball = f.ball(c.ball, 160, 200, true);
        // The contact begins in this step, so it already counts as the first frame of the rest;
        // that is why one is subtracted below.
        f.frames();
        f.frames(c.restFrames - 1);
        // Moving the ball away ends the contact only in the next step, and the hit on leaving
        // comes with it, so a few frames must run before the outcome is read.
        ball->x = 0;
        f.frames(3);
        if (c.hitsLeft == 0) {
            EXPECT_EQ(f.deaths(), 1u);
            EXPECT_FALSE(b->alive());
        } else {
            EXPECT_EQ(b->hitsLeft(), c.hitsLeft);
            EXPECT_EQ(f.deaths(), 0u);
        }
    }
}

TEST(BlockTemplateTest, AStrongBallsKillStillPlaysTheHitSoundBeforeItsOwn) {
    Field f;
    f.threeHits();
    f.frames();
    f.ball("strongBall", 160, 260, false, 0, -600);
    f.frames(5);
    EXPECT_EQ(f.deaths(), 1u);
    // Both channels have to be busy at the same moment: the kill must neither skip the hit sound
    // nor cut it off with the strong ball's.
    EXPECT_TRUE(f.engine->audio().isChannelPlaying(25)) << "the hit sound";
    EXPECT_TRUE(f.engine->audio().isChannelPlaying(26)) << "the strong ball's own";
}

TEST(BlockTemplateTest, TwoBallsRestingAtOnceEachDealTheirOwnHits) {
    for (int balls : {1, 2}) {
        SCOPED_TRACE(balls);
        Field f;
        BlockPtr b = f.kind("Brick");  // four hits
        f.frames();
        // The balls are never moved off the brick, so no hit on leaving is dealt and the count
        // comes from the ticks at 100 and 200 ms alone.
        f.ball("ball", 160, 200, true);
        f.frames();
        // The second ball arrives a frame later and 2 units aside, so the two contacts overlap but
        // keep separate timers. A single timer shared by both would leave the brick at two hits,
        // as in the run with one ball.
        if (balls == 2) f.ball("ball", 162, 200, true);
        f.ms(270);
        // One ball: two ticks. Two: the first ball's two and the second's two, and the brick
        // is gone.
        if (balls == 1) {
            EXPECT_EQ(b->hitsLeft(), 2);
            EXPECT_EQ(f.deaths(), 0u);
        } else {
            EXPECT_EQ(f.deaths(), 1u);
        }
    }
}

TEST(BlockTemplateTest, NoHitTimerOfAnEarlierLifeReachesTheBlockOrItsNextLife) {
    for (bool reused : {false, true}) {
        SCOPED_TRACE(reused);
        Field f;
        BlockPtr b = f.kind("Orange");
        f.frames();
        auto first = f.ball("ball", 160, 200, true);
        f.frames();
        auto second = f.ball("ball", 158, 200, true);
        f.frames();
        // Only two frames have passed since the first ball was added, less than the 100 ms to a
        // first tick, so Orange still has its full two hits.
        ASSERT_EQ(b->hitsLeft(), 2) << "both timers armed, none has ticked";
        b->explode("redCloud");  // a blast takes it while both balls rest on it
        // Both contacts now end on a block that is already dying, so the hits on leaving are as
        // unwelcome as the ticks.
        first->x = second->x = 0;
        if (reused) {
            // The block must have finished dying and be parked before it is placed again; the new
            // spot is away from both balls, which now stand at x 0.
            f.ms(600);
            ASSERT_TRUE(b->sleeping());
            b->place(100, 100);
        }
        f.ms(1000);
        // The one death is the blast's, in both runs. A second would mean that an old timer had
        // killed the dying block or its next life.
        EXPECT_EQ(f.deaths(), 1u);
        EXPECT_EQ(b->alive(), reused);
        if (reused) {
            EXPECT_EQ(b->hitsLeft(), 2) << "the new life took no hit";
        }
    }
}

TEST(BlockTemplateTest, NothingPendingTouchesABlockThatWasCleaned) {
    enum class Pending { Burn, Acid, HitTimer, Bump, Listener, Blink };
    for (Pending what : {Pending::Burn, Pending::Acid, Pending::HitTimer, Pending::Bump,
                         Pending::Listener, Pending::Blink}) {
        SCOPED_TRACE(static_cast<int>(what));
        Field f;
        // Both counts are taken before the block exists, so whatever it registers on being made or
        // placed has to be gone again after clean for them to match.
        const std::size_t gameOps = f.app->loop().size("game");
        const std::size_t ballListeners = f.app->manager().listenerCount("ball");
        BlockPtr b = f.kind(what == Pending::Listener ? "Green" : "Orange");
        f.frames();
        switch (what) {
            case Pending::Burn: b->burn(); break;
            case Pending::Acid: b->acidify(); break;
            case Pending::HitTimer:
                f.ball("ball", 160, 200, true);
                // One frame starts the contact and arms the timer, but is too short for a tick, so
                // the hit is still outstanding when the block is cleaned.
                f.frames();
                break;
            case Pending::Bump:
                f.ball("ball", 160, 260, false, 0, -600);
                // The ball covers the 60 units between the centres in these three frames, so it
                // has met the block and the bump is still under way.
                f.frames(3);
                break;
            case Pending::Listener:
            // These two need no trigger; the block only has to be in play when it is cleaned.
            case Pending::Blink: break;
        }
        b->clean();
        // The position is read after clean, so the test does not fix where clean leaves the block,
        // only that no leftover bump moves it afterwards.
        const double x = b->x, y = b->y;
        EXPECT_TRUE(b->cleaned());
        // The event is sent by hand, since no ball touches anything here; a listener left behind
        // on the manager would receive it.
        f.app->manager().dispatchEvent(AppEvent(BALL.collision).with("x", Value(100.0)).with("y", Value(200.0)));
        f.ms(2000);
        // Cleaning is not a death: a burn or acid already begun must not send its dead event
        // either, though two seconds leave ample time for it.
        EXPECT_EQ(f.deaths(), 0u);
        EXPECT_FALSE(b->hasPendingWork());
        EXPECT_EQ(f.app->loop().size("game"), gameOps);
        EXPECT_EQ(b->x, x);
        EXPECT_EQ(b->y, y);
        EXPECT_EQ(f.app->manager().listenerCount("ball"), ballListeners);
    }
}

TEST(BlockTemplateTest, EveryMonsterKindComesBackWholeFromEveryDeath) {
    enum class Path { Ball, Explode, Burn, Acid, Drop, Warning, Zombify };
    for (const char* kind : {"Green", "Orange"}) {
        for (Path path : {Path::Ball, Path::Explode, Path::Burn, Path::Acid, Path::Drop,
                          Path::Warning, Path::Zombify}) {
            SCOPED_TRACE(std::string(kind) + " " + std::to_string(static_cast<int>(path)));
            Field f;
            const std::size_t gameOps = f.app->loop().size("game");
            const std::size_t ballListeners = f.app->manager().listenerCount("ball");
            BlockPtr b = f.kind(kind);
            const auto life = b->life();
            f.frames();
            // beginZombie and zombify belong to InfectableBlock, so the factory's block has to be
            // cast; a null result stops the test before it is used.
            auto infectable = std::dynamic_pointer_cast<InfectableBlock>(b);
            ASSERT_TRUE(infectable);
            switch (path) {
                // The strong ball is used because one touch must kill either kind, and Orange
                // takes two plain hits.
                case Path::Ball: f.ball("strongBall", 160, 260, false, 0, -600); break;
                case Path::Explode: b->explode("Robot"); break;
                case Path::Burn: b->burn("ogreBeam"); break;
                case Path::Acid: b->acidify(); break;
                case Path::Drop: b->drop(); break;
                case Path::Warning: b->warning(); break;
                case Path::Zombify:
                    infectable->beginZombie();
                    infectable->zombify();
                    f.frames(10);
                    b->reset();  // the grid parks the victim once the zombie stands there
                    break;
            }
            // A warning runs much longer than the other ways out before the block is parked again,
            // hence the 15 seconds.
            f.ms(path == Path::Warning ? 15000 : 4000);
            // Turning into a zombie is no death: the block goes back to the pool through reset
            // without sending dead.
            EXPECT_EQ(f.deaths(), path == Path::Zombify ? 0u : 1u);
            EXPECT_TRUE(b->sleeping());
            EXPECT_FALSE(b->alive());
            EXPECT_FALSE(b->isVisible);
            EXPECT_EQ(b->overlay, nullptr);
            EXPECT_FALSE(b->hasPendingWork());
            EXPECT_EQ(f.app->loop().size("game"), gameOps) << "no blink, pupil or shake left";
            // The default queue must be empty outright, while the "game" queue is only compared
            // with its size before the block was made.
            EXPECT_EQ(f.app->loop().size(), 0u) << "no ember stream is left";
            EXPECT_EQ(f.app->manager().listenerCount("ball"), ballListeners);
            EXPECT_FALSE(b->body()->isActive());
            b->place(100, 100);
            // The life number has to grow with each place, so work that remembers an earlier life
            // can tell that it is out of date.
            EXPECT_GT(b->life(), life);
            EXPECT_EQ(b->hitsLeft(), std::string(kind) == "Orange" ? 2 : 1);
            EXPECT_EQ(b->picture()->part("block")->alpha, 1);
            EXPECT_FALSE(b->picture()->part("explosion")->isVisible);
            EXPECT_FALSE(b->picture()->part("smoke")->isVisible);
            // The eyes must come back open, even if the block died in the middle of a blink.
            EXPECT_FALSE(b->picture()->part("eyelidClosed")->isVisible);
            EXPECT_TRUE(b->picture()->part("eyelid")->isVisible);
            EXPECT_EQ(b->rotation, 0);
        }
    }
}

}  // namespace
}  // namespace iq
