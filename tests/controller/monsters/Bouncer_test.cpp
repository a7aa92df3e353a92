// The Bouncer on real Box2D contacts: a hit only as a ball leaves it, one corner lit per hit,
// the pop, the blow-up 200 ms after the fourth, the special balls, a shock calling the
// blow-up off, the warning without a red overlay, and the pool that never hands one out again.
#include "controller/monsters/Bouncer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "controller/monsters/MonsterField.hpp"

namespace iq {
namespace {

using testing::Entry;
using testing::full;
using testing::MonsterField;

using Lit = std::array<bool, 4>;

// Lets balls touch Bouncers in a running physics world and follows what the end of a contact sets
// off. A plain ball takes one hit, lights the next corner and plays the pop; when no hits are left
// a 200 ms delay runs before the block dies, and a shock can cancel it. Special balls light the
// four corners together and kill by their own route. The last test leaves contacts aside and
// compares block pointers to see which kinds a grid takes back from its pool.
TEST(BouncerTest, ContactEndsLightTheCornersInTurnAndTheFourthBlowsItUp200msLater) {
    MonsterField f;
    auto b = f.block<Bouncer>("Bouncer");
    EXPECT_EQ(b->body()->fixtureCount(), 4);
    f.run();
    const Lit expected[] = {{true, false, false, false},
                            {true, true, false, false},
                            {true, true, true, false},
                            {true, true, true, true}};
    for (int hit = 0; hit < 4; ++hit) {
        SCOPED_TRACE(hit);
        f.quiet();
        f.heard.clear();
        f.touch("ball", *b, 1);
        EXPECT_TRUE(f.playing("sfx/bounceBouncer.mp3"));
        EXPECT_EQ(b->lit(), expected[hit]);
        // The pop: both scales up by 0.3 at once, back within 75 ms; no bump, no timer.
        EXPECT_DOUBLE_EQ(b->xScale, 1.3);
        EXPECT_DOUBLE_EQ(b->yScale, 1.3);
        // Three frames are 100 ms, enough for the 75 ms pop to be over but still inside the 200 ms
        // delay that follows the fourth hit.
        f.run(3);
        EXPECT_DOUBLE_EQ(b->xScale, 1);
        EXPECT_DOUBLE_EQ(b->x, 160);
        EXPECT_DOUBLE_EQ(b->y, 200);
        EXPECT_EQ(b->hitsLeft(), 3 - hit);
    }
    EXPECT_TRUE(f.deaths().empty());
    EXPECT_TRUE(b->alive());
    f.quiet();
    f.runMs(200);
    ASSERT_EQ(f.deaths().size(), 1u);
    EXPECT_EQ(f.deaths()[0].text("blockType"), "Bouncer");
    EXPECT_TRUE(f.heardIt("sfx/explode.mp3"));
    EXPECT_FALSE(b->alive());
}

TEST(BouncerTest, ALongContactCountsOnceWhenItEnds) {
    MonsterField f;
    auto b = f.block<Bouncer>("Bouncer");
    f.run();
    auto ball = f.ball("ball", b->x, b->y, true);
    f.runMs(1000);
    EXPECT_EQ(b->hitsLeft(), 4);
    EXPECT_EQ(b->lit(), (Lit{false, false, false, false}));
    // Moving the ball away by hand ends the contact on the next step, and that one end is the
    // single hit counted after a full second of touching.
    ball->x = -400;
    f.run();
    EXPECT_EQ(b->hitsLeft(), 3);
    EXPECT_EQ(b->lit(), (Lit{true, false, false, false}));
}

TEST(BouncerTest, ItThrowsTheBallBackHarderThanItCame) {
    MonsterField f;
    auto b = f.block<Bouncer>("Bouncer");
    f.run();
    f.ball("ball", b->x, b->y + 60, false, 0, -300);
    f.run(10);
    // The ball came from below at 300 with negative y, so a positive speed above 500 shows both
    // the turn and the gain.
    EXPECT_GT(f.balls[0]->linearVelocity().y, 500);
}

TEST(BouncerTest, ItsBodyIsCentredOnItsPicture) {
    // A slow ball from each side turns where it meets the picture's edge, the same on all
    // four sides.
    struct Side {
        const char* name;
        double vx, vy;
    };
    for (const Side& side : {Side{"left", 30, 0}, Side{"right", -30, 0}, Side{"top", 0, 30},
                             Side{"bottom", 0, -30}}) {
        SCOPED_TRACE(side.name);
        MonsterField f;
        auto b = f.block<Bouncer>("Bouncer");
        f.run();
        // Starts one second's travel away, 30 px at 30 px/s, heading for the centre; the 60 frames
        // below are two seconds and leave time for the turn.
        auto ball = f.ball("ball", b->x - side.vx, b->y - side.vy, false, side.vx, side.vy);
        double closest = 1e9;
        for (int i = 0; i < 60; ++i) {
            f.run();
            // The turning point can fall between two frames, so the smallest distance seen is
            // kept.
            closest = std::min(closest, std::hypot(ball->x - b->x, ball->y - b->y));
        }
        const double face = closest - 7;  // the test ball's radius
        // The ball moves 1 px a frame, which the tolerance of 1.5 covers. Even the upper limit,
        // 12.75 + 1.5 = 14.25, lies inside the picture's half width of 14.5.
        EXPECT_NEAR(face, 12.75, 1.5) << "half the 25.5 px body, inside the 29 px picture";
    }
}

TEST(BouncerTest, SpecialBallsKillItAsTheyLeave) {
    // What one special ball should cause. The empty strings skip a check: the acid ball sends no
    // area event that is looked for and has no sound listed.
    struct Case {
        const char* ball;
        const char* area;   // sent first, or ""
        const char* sound;  // heard by the time it is dead
        double deadMs;      // after the contact's end
    };
    for (const Case& c : {Case{"strongBall", "", "sfx/strong.mp3", 0},
                          Case{"bombBall", "bombArea", "sfx/bomb.mp3", 0},
                          Case{"fireBall", "burnArea", "sfx/burn.mp3", 650},
                          Case{"acidBall", "", "", 100}}) {
        SCOPED_TRACE(c.ball);
        MonsterField f;
        auto b = f.block<Bouncer>("Bouncer");
        f.run();
        f.touch(c.ball, *b, 1);
        EXPECT_EQ(b->lit(), (Lit{true, true, true, true}));
        EXPECT_FALSE(f.heardIt("sfx/bounceBouncer.mp3"));
        f.run();  // the 1 ms routing
        if (*c.area) {
            EXPECT_EQ(f.count("block", c.area), 1u);
        }
        if (std::string(c.ball) == "acidBall") {
            EXPECT_EQ(b->overlayKind(), "acidify");
        }
        f.runMs(c.deadMs);
        // One frame more than the listed time, so a delay ending between two frames is over; with
        // 0 ms this is the whole wait.
        f.run();
        ASSERT_EQ(f.deaths().size(), 1u);
        if (*c.sound) {
            EXPECT_TRUE(f.heardIt(c.sound));
        }
        if (std::string(c.ball) == "strongBall") {
            EXPECT_TRUE(f.heardIt("sfx/explode.mp3"));
        }
    }
}

TEST(BouncerTest, AShockWithinTheDelayCallsTheBlowUpOffUntilTheNextContactEnds) {
    MonsterField f;
    auto b = f.block<Bouncer>("Bouncer");
    f.run();
    for (int i = 0; i < 4; ++i) f.touch("ball", *b, 1);
    f.runMs(100);
    // Comes 100 ms into the 200 ms delay; the 600 ms that follow would have seen the blow-up had
    // it still been pending.
    b->shock();
    EXPECT_EQ(b->overlayKind(), "shock");
    f.runMs(600);
    EXPECT_TRUE(f.deaths().empty());
    EXPECT_TRUE(b->alive());
    // The hits are not given back, so the next contact to end finds none left and starts the delay
    // again, with the usual pop.
    EXPECT_EQ(b->hitsLeft(), 0);
    f.touch("ball", *b, 1);
    EXPECT_DOUBLE_EQ(b->xScale, 1.3);
    f.runMs(200);
    EXPECT_EQ(f.deaths().size(), 1u);
}

TEST(BouncerTest, AWarnedBouncerShakesWithoutARedOverlayAndFalls) {
    MonsterField f;
    auto b = f.block<Bouncer>("Bouncer");
    b->beginZombie();
    ASSERT_EQ(b->overlayKind(), "zombify");
    // Kept to compare by identity: the warning must leave this very overlay in place, not put up
    // another of the same kind.
    auto infection = b->overlay;
    b->warning();
    EXPECT_EQ(b->overlay, infection) << "the overlay shown stays; no red one";
    EXPECT_TRUE(b->warned);
    EXPECT_TRUE(b->warnParticle);
    f.run(150);
    EXPECT_NE(b->x, 160.0 + 10) << "it shakes about its place";
    EXPECT_LE(std::abs(b->x - 160), 1.0);
    // With the 150 frames before it this makes 310, a little over ten seconds, by which time the
    // warned block has fallen as a penalty.
    f.run(160);
    ASSERT_EQ(f.deaths().size(), 1u);
    EXPECT_EQ(f.deaths()[0].text("type"), "penalty");
}

TEST(BouncerTest, TheGridBuildsNewBouncersForEveryRowInsteadOfReusingParkedOnes) {
    struct Case {
        const char* kind;
        // The pool counts living and parked blocks alike. Four rows need 28: Brown takes its first
        // 7 back and builds 21, while Bouncer builds 28 and keeps the 7 parked ones as well.
        std::size_t poolAfter;  // after a refill brings four full rows
    };
    for (const Case& c : {Case{"Bouncer", 7 + 28}, Case{"Brown", 28}}) {
        SCOPED_TRACE(c.kind);
        MonsterField f;
        auto& grid = f.start({full(c.kind), Entry{}, Entry{}, Entry{}},
                             {full(c.kind), full(c.kind), full(c.kind), full(c.kind)});
        ASSERT_EQ(grid.pool().size(), 7u);
        // Holding these pointers keeps the first seven blocks in existence, so a new block cannot
        // get an old address and pass for a reused one.
        std::vector<BlockPtr> first(grid.rows()[0].cells.begin(), grid.rows()[0].cells.end());
        for (int col = 1; col <= 3; ++col) grid.at(1, col)->explode();
        f.runMs(400);
        grid.refill(0);
        f.runMs(1500);
        EXPECT_EQ(grid.pool().size(), c.poolAfter);
        bool reused = false;
        for (int r = 1; r <= 4; ++r)
            for (int col = 1; col <= 7; ++col)
                reused = reused || std::find(first.begin(), first.end(), grid.at(r, col)) != first.end();
        EXPECT_EQ(reused, std::string(c.kind) == "Brown");
    }
}

}  // namespace
}  // namespace iq
