// Green and Orange on real contacts: the one-hit Green that looks where balls strike, the
// two-hit Orange that turns red, blinks with the lid of its colour, sweeps its eye and smokes
// when a blast from outside takes it.
#include "controller/monsters/Eyed.hpp"

#include <gtest/gtest.h>

#include "controller/BlockFactory.hpp"
#include "controller/GridFixture.hpp"
#include "events.hpp"
#include "platform/Sprite.hpp"

namespace iq {
namespace {

using testing::GridFixture;

struct Field : GridFixture {
    // A part the picture does not have counts as hidden, so kinds with different parts can share
    // the same checks.
    bool shows(const BlockPtr& b, const char* part) const {
        auto p = b->picture()->part(part);
        return p && p->isVisible;
    }
    double pupil(const BlockPtr& b) const { return b->picture()->part("pupil")->rotation; }
    // Sends just the place of a contact, with no ball in the field, so a test can put a strike at
    // an exact distance from the block.
    void strike(double x, double y) {
        app->manager().dispatchEvent(AppEvent(BALL.collision).with("x", Value(x)).with("y", Value(y)));
    }
    // A ball from below, fast: a contact shorter than 100 ms.
    void bounceFromBelow() {
        // Starts 60 below a block at (160, 200). Six frames let it arrive, bounce and leave, so
        // the contact is over when this returns.
        ball("ball", 160, 260, false, 0, -600);
        frames(6);
    }
};

TEST(EyedTest, AnyBallKillsAGreenAtItsFirstTouchAndItNeverBumps) {
    struct Case {
        const char* ball;
        const char* area;  // the area event sent first
        int deadAfterFrames;
    };
    // The first three balls blow the Green up, and its death is sent within two more frames. The
    // fireBall sends "burnArea" first and the Green burns before it dies, hence the 20 extra
    // frames.
    for (const Case& c : {Case{"ball", "", 0}, Case{"smallBall", "", 0}, Case{"strongBall", "", 0},
                          Case{"fireBall", "burnArea", 20}}) {
        SCOPED_TRACE(c.ball);
        Field f;
        auto g = f.block<Green>("Green");
        f.frames();
        f.ball(c.ball, 160, 260, false, 0, -600);
        f.frames(6);
        EXPECT_FALSE(g->alive());
        // The tolerance is tight on purpose: a Green has no hit to survive, so it must not shift
        // at all, unlike the Orange, which is pushed by about 5.
        EXPECT_NEAR(g->y, 200, 1e-9) << "no recoil";
        EXPECT_NEAR(g->x, 160, 1e-9);
        if (*c.area) {
            EXPECT_EQ(f.count("block", c.area), 1u);
        }
        f.frames(c.deadAfterFrames + 2);
        ASSERT_EQ(f.count("block", "dead"), 1u);
        EXPECT_EQ(f.events("block", "dead")[0].text("blockType"), "Green");
        // The shut eye belongs to the blow-up and is not asked of the burnt Green.
        if (!*c.area) {
            EXPECT_TRUE(f.shows(g, "eyelidClosed")) << "it shuts its eye as it blows up";
        }
    }
}

TEST(EyedTest, AGreenTurnsItsPupilTowardsNearbyStrikes) {
    struct Case {
        double dx, dy;
        double target;  // nullopt-like: NAN for no turn
    };
    // Angles count from straight below and grow towards the left: (-60, 60) gives 45. A strike
    // level with the block would give 90 and is held to 80, and one straight above ends at -80.
    // The pair -149 and -150 pins the reach: a strike 150 away is already too far.
    for (const Case& c : {Case{0, -100, -80}, Case{-100, 0, 80}, Case{0, 100, 0}, Case{100, 0, -80},
                          Case{-149, 0, 80}, Case{-150, 0, NAN}, Case{-60, 60, 45}}) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        Field f;
        auto g = f.block<Green>("Green");
        f.strike(160 + c.dx, 200 + c.dy);
        f.frames();
        // NAN equals nothing, itself included, so the case for no turn needs isnan rather than a
        // comparison.
        if (std::isnan(c.target)) {
            EXPECT_EQ(g->pupilTarget(), 0);
            EXPECT_EQ(f.pupil(g), 0);
            continue;
        }
        EXPECT_EQ(g->pupilTarget(), c.target);
        // A tenth of the way a frame.
        EXPECT_NEAR(f.pupil(g), c.target / 10, 1e-9);
        // Each frame covers a tenth of what is left, so the pupil nears its target without landing
        // on it. After 91 frames 80 x 0.9^91, about 0.005, remains, well inside the tolerance.
        f.frames(90);
        EXPECT_NEAR(f.pupil(g), c.target, 0.1);
    }
}

TEST(EyedTest, AGreenStopsLookingWhenParkedAndLooksOnFromWhereItWasWhenReused) {
    Field f;
    auto g = f.block<Green>("Green");
    f.strike(60, 200);  // to its left
    f.frames(90);
    g->reset();
    // Heard, this strike from the right would set the target to -80. Staying at 80 shows that
    // reset() stopped the listening.
    f.strike(260, 200);  // a parked Green does not hear it
    EXPECT_EQ(g->pupilTarget(), 80);
    EXPECT_TRUE(f.shows(g, "eyelid"));
    EXPECT_FALSE(f.shows(g, "eyelidClosed"));
    // Placing the block makes it listen again but keeps the pupil's rotation, so a reused Green
    // does not start from 0.
    g->place(160, 200);
    EXPECT_NEAR(f.pupil(g), 80, 0.1);
    f.strike(160, 100);
    EXPECT_EQ(g->pupilTarget(), -80);
    g->clean();
    f.strike(60, 200);  // nor does a cleaned one
    EXPECT_EQ(g->pupilTarget(), -80);
}

TEST(EyedTest, BothKindsBlinkForFourFramesWithTheLidOfTheirColour) {
    struct Case {
        const char* kind;
        bool hitFirst;
        const char* shut;
        const char* open;  // hidden while shut
    };
    for (const Case& c : {Case{"Green", false, "eyelidClosed", "eyelid"},
                          Case{"Orange", false, "eyelidClosed", ""},
                          Case{"Orange", true, "redEyelidClosed", ""}}) {
        SCOPED_TRACE(std::string(c.kind) + (c.hitFirst ? " hit" : ""));
        Field f;
        BlockPtr b = f.block(c.kind);
        f.frames();
        // The red lid can be seen only on an Orange that has lost a hit, so the case stops here if
        // the bounce did not count.
        if (c.hitFirst) {
            f.bounceFromBelow();
            ASSERT_EQ(b->hitsLeft(), 1);
        }
        int firstShut = -1, shutFrames = 0;
        // The first blink starts by frame 480 at the latest, and its four frames then end at 483,
        // so 500 frames hold at least one whole blink. Shut frames are summed over all blinks: two
        // of them make 8.
        for (int i = 1; i <= 500; ++i) {
            f.frames();
            if (f.shows(b, c.shut)) {
                if (firstShut < 0) firstShut = i;
                ++shutFrames;
                if (*c.open) {
                    EXPECT_FALSE(f.shows(b, c.open));
                }
            }
        }
        EXPECT_GE(firstShut, 1);
        EXPECT_LE(firstShut, 480);
        EXPECT_GE(shutFrames, 4);
        EXPECT_LE(shutFrames, 8) << "at most two blinks in 500 frames";
    }
}

TEST(EyedTest, AnOrangeTurnsRedAndRecoilsAtItsFirstHitAndDiesAtItsSecond) {
    Field f;
    auto o = f.block<Orange>("Orange");
    f.frames();
    EXPECT_TRUE(f.shows(o, "orange"));
    EXPECT_FALSE(o->red());
    f.bounceFromBelow();
    EXPECT_EQ(o->hitsLeft(), 1);
    EXPECT_TRUE(o->red());
    EXPECT_FALSE(f.shows(o, "orange"));
    EXPECT_TRUE(f.shows(o, "redEyelid"));
    EXPECT_FALSE(f.shows(o, "eyelid"));
    EXPECT_NEAR(o->gy, o->cy - 5, 1.0) << "pushed up, away from the ball below";
    EXPECT_TRUE(f.engine->audio().isChannelPlaying(25)) << "one of its hit sounds";
    EXPECT_EQ(f.count("block", "dead"), 0u);
    // Keeps the two bounces apart, so that the second counts as a new hit.
    f.frames(10);
    f.bounceFromBelow();
    f.frames(2);
    ASSERT_EQ(f.count("block", "dead"), 1u);
    EXPECT_EQ(f.events("block", "dead")[0].text("blockType"), "Orange");
    // It blows up red with its eye open: no lid of either colour shuts over it as it fades.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(o->red());
        EXPECT_FALSE(f.shows(o, "eyelidClosed"));
        EXPECT_FALSE(f.shows(o, "redEyelidClosed"));
        f.frames();
    }

    // Reused, it is orange again with two hits.
    f.ms(1000);
    // The block has to be back at rest before it is placed again, and place() is what restores its
    // hits and its orange parts.
    ASSERT_TRUE(o->sleeping());
    o->place(160, 200);
    EXPECT_EQ(o->hitsLeft(), 2);
    EXPECT_FALSE(o->red());
    EXPECT_TRUE(f.shows(o, "orange"));
    EXPECT_TRUE(f.shows(o, "eyelid"));
    for (const char* part : {"eyelidClosed", "redEyelid", "redEyelidClosed"})
        EXPECT_FALSE(f.shows(o, part)) << part;
}

TEST(EyedTest, AnOrangeTakenByABlastOrAcidSmokesFirstAndNoDeathOfItNamesASource) {
    for (const char* how : {"ball", "redCloud", "acid", "fire"}) {
        SCOPED_TRACE(how);
        Field f;
        auto o = f.block<Orange>("Orange");
        f.frames();
        const std::string h = how;
        // The "ball" case is a kill without a source, and "redCloud" is the same call with one.
        // That argument alone decides whether smoke comes before the explosion.
        if (h == "ball") o->explode();
        else if (h == "redCloud") o->explode("redCloud");
        else if (h == "acid") o->acidify();
        else o->burn("ogreBeam");
        // Frames from the first frame with smoke (or the blow-up) to the explosion.
        int smokeAt = h == "ball" ? 0 : -1, explosionAt = -1;
        for (int i = 1; i <= 40 && explosionAt < 0; ++i) {
            f.frames();
            if (smokeAt < 0 && f.shows(o, "smoke")) smokeAt = i;
            if (f.shows(o, "explosion")) explosionAt = i;
        }
        if (h == "fire") {
            EXPECT_EQ(explosionAt, -1) << "a burnt Orange smokes out, it does not explode";
        } else {
            ASSERT_GE(smokeAt, 0);
            if (h == "ball") {
                EXPECT_LE(explosionAt, 2) << "a ball's kill blows up at once";
                EXPECT_FALSE(f.shows(o, "smoke"));
            } else {
                // 150 ms is four and a half frames, so the gap may come out as 4 or 5.
                EXPECT_GE(explosionAt - smokeAt, 4) << "150 ms of smoke first";
                EXPECT_LE(explosionAt - smokeAt, 5);
            }
        }
        f.ms(700);
        ASSERT_EQ(f.count("block", "dead"), 1u);
        // "redCloud" and "ogreBeam" were passed in above, yet the Orange leaves them out of its
        // death event, where an Uno would report its source.
        EXPECT_FALSE(f.events("block", "dead")[0].fields.has("source"));
    }
}

TEST(EyedTest, AnOrangeSweepsItsEyeBetweenTheEndsAndAStillOneNeverMoves) {
    for (int step : {0, 7, -10}) {
        SCOPED_TRACE(step);
        Field f;
        auto o = f.block<Orange>("Orange");
        o->setPupilStep(step);
        double low = 0, high = 0;
        // Both extremes start at 0, so a still eye must leave them there. A moving one turns back
        // after it has passed 80, by at most one step: with 7 it goes 77, 84 and back, and with 10
        // it reaches 90.
        for (int i = 0; i < 200; ++i) {
            f.frames();
            low = std::min(low, f.pupil(o));
            high = std::max(high, f.pupil(o));
        }
        if (step == 0) {
            EXPECT_EQ(low, 0);
            EXPECT_EQ(high, 0);
        } else {
            EXPECT_GT(high, 80);
            EXPECT_LT(low, -80);
            EXPECT_LE(high, 80 + std::abs(step));
            EXPECT_GE(low, -80 - std::abs(step));
        }
    }
}

}  // namespace
}  // namespace iq
