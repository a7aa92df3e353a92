// Ogre and Skull: the Ogre's lid, glow and eye, the Skull's red flash, the beam's timeline,
// the guard of a dying beam kind, and the beams burning across the grid through the real
// resolver (a Skull ignoring its own beam).
#include "controller/monsters/Beam.hpp"

#include <gtest/gtest.h>

#include "controller/monsters/MonsterFixture.hpp"
#include "platform/Sprite.hpp"

namespace iq {
namespace {

using testing::Cell;
using testing::cellOf;
using testing::full;
using testing::KindField;
using testing::with;

// Hits or explodes Ogres and Skulls, alone or in a grid, and reads the result from picture parts,
// overlays and recorded events with their frame numbers. A killed block does not die at once: it
// stays alive under its beam overlay, sends the beam event after 100 ms and dies after 500 ms,
// when the blocks in the beam's path start to burn. At 30 frames a second these are frames 3 and
// 15. Picture changes are animated, so the tests wait after a hit before reading positions.
TEST(BeamKindsTest, AnOgresLidSinksAndItsGlowBrightensHitByHit) {
    KindField f;
    auto ogre = f.block<Ogre>("Ogre");
    auto lid = ogre->picture()->part("eyelid");
    auto glow = ogre->picture()->clip("glow");
    const double lidY = lid->y;
    EXPECT_FALSE(glow->isVisible);
    // What a fresh Ogre should show after each of its first two plain hits, read once the lid has
    // had 300 ms to settle.
    struct Step {
        int hitsLeft;
        bool glowShown;
        double glowAlpha;
    };
    // Hits already finished: n + 1 picks the sound of the hit just made, and after the increment n
    // gives the lid's depth, 1.5 and then 3.
    int n = 0;
    for (const Step& s : {Step{2, true, 0.5}, Step{1, true, 1}}) {
        f.quiet();
        f.hit(ogre);
        EXPECT_TRUE(f.playing("sfx/ogre" + std::to_string(n + 1) + ".mp3"));
        f.ms(300);
        ++n;
        EXPECT_EQ(ogre->hitsLeft(), s.hitsLeft);
        EXPECT_EQ(glow->isVisible, s.glowShown);
        EXPECT_DOUBLE_EQ(glow->alpha, s.glowAlpha);
        EXPECT_NEAR(lid->y, lidY + 1.5 * n, 1e-9);
    }
    f.quiet();
    f.hit(ogre);
    EXPECT_TRUE(f.playing("sfx/ogre3.mp3"));
    f.ms(300);
    // The third hit kills, yet the lid still sinks its step, to 3 * 1.5 = 4.5.
    EXPECT_NEAR(lid->y, lidY + 4.5, 1e-9);
    EXPECT_TRUE(ogre->dying());
    EXPECT_EQ(ogre->overlayKind(), "ogreBeam");

    // A strong ball kills a fresh one at once: the beam, the glow still hidden.
    auto fresh = f.block<Ogre>("Ogre", 100, 100);
    f.quiet();
    f.hit(fresh, "strongBall");
    EXPECT_TRUE(f.playing("sfx/ogre1.mp3"));
    // The strong ball's kill is not carried out within the hit itself, so the block is not dying
    // yet; two frames later it is.
    EXPECT_FALSE(fresh->dying());
    f.run(2);
    EXPECT_FALSE(f.heardIt("sfx/strong.mp3")) << "the kill itself is silent";
    EXPECT_TRUE(fresh->dying());
    EXPECT_FALSE(fresh->picture()->clip("glow")->isVisible);

    // Back from the pool: the lid home, the glow off.
    f.ms(1000);
    ASSERT_TRUE(ogre->sleeping());
    ogre->place(160, 200);
    // The lid and glow taken before the death are checked again, so the block keeps its picture
    // through the pool and placing it has to undo what the hits changed.
    EXPECT_NEAR(lid->y, lidY, 1e-9);
    EXPECT_FALSE(glow->isVisible);
    EXPECT_EQ(glow->alpha, 0);
    EXPECT_FALSE(ogre->dying());
}

TEST(BeamKindsTest, AnOgresEyeTurnsToBallsNearItOnly) {
    // A ball's offset from the Ogre at 160, 200. In these cases a ball to the left gives a
    // positive angle, one to the right a negative one and one straight below 0, with 40 as the
    // largest turn.
    struct Case {
        double dx, dy;
        double target;  // the pupil's target angle after the event
    };
    for (const Case& c : {Case{-70.7, -70.7, 40}, Case{0, 100, 0}, Case{-100, 0, 40},
                          Case{100, 0, -40}, Case{30, 80, -20},
                          Case{-141.4, -141.4, -20}}) {  // 200 px away: unchanged
        SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
        KindField f;
        auto ogre = f.block<Ogre>("Ogre");
        f.send(BALL.collision);  // no position: nothing
        // Gives the eye a known target first. The last case lies 200 px away and must leave this
        // -20 standing, which a target of 0 would not show as clearly.
        AppEvent seed("ball", "collision");
        seed.with("x", Value(160 + 30)).with("y", Value(200 + 80));
        f.app->manager().dispatchEvent(seed);  // a first target of -20
        ASSERT_EQ(ogre->pupilTarget(), -20);
        AppEvent e("ball", "collision");
        e.with("x", Value(160 + c.dx)).with("y", Value(200 + c.dy));
        f.app->manager().dispatchEvent(e);
        EXPECT_EQ(ogre->pupilTarget(), c.target);
        // The pupil eases towards its target, so two seconds pass before its drawn rotation is
        // compared.
        f.frames(60);
        EXPECT_NEAR(ogre->picture()->part("pupil")->rotation, ogre->pupilTarget(), 0.1);
    }
}

TEST(BeamKindsTest, ASkullsRedHoldsFiftyFramesThenFades) {
    KindField f;
    auto skull = f.block<Skull>("Skull");
    auto red = skull->picture()->part("red");
    EXPECT_FALSE(red->isVisible);
    f.hit(skull);
    EXPECT_TRUE(red->isVisible);
    f.frames(49);
    EXPECT_EQ(red->alpha, 1) << "full for 49 frames";
    f.frames(1);
    // The fade takes off 0.025 a frame from the 50th frame on: 1 - 0.025 = 0.975 here, and ten
    // frames later 1 - 11 * 0.025 = 0.725.
    EXPECT_NEAR(red->alpha, 0.975, 1e-9);
    f.frames(10);
    EXPECT_NEAR(red->alpha, 0.725, 1e-9);
    f.hit(skull);  // a second hit in the fade starts the hold again
    EXPECT_EQ(red->alpha, 1);
    f.frames(49);
    EXPECT_EQ(red->alpha, 1);
    // From full, 40 steps of 0.025 end on frame 89 after the hit, so 49 + 45 = 94 frames are
    // safely beyond the fade.
    f.frames(45);
    EXPECT_FALSE(red->isVisible);
    EXPECT_EQ(red->alpha, 0);
    EXPECT_FALSE(skull->redFading());
    EXPECT_EQ(skull->hitsLeft(), 1);
}

TEST(BeamKindsTest, ADyingBeamKindTakesNothingElseAndDiesOnceAtHalfASecond) {
    for (const char* kind : {"Ogre", "Skull"}) {
        SCOPED_TRACE(kind);
        KindField f;
        auto b = f.block<BeamBlock>(kind);
        b->explode("Robot");
        EXPECT_TRUE(b->alive());
        const auto began = f.frame();
        // Four rounds of three frames make 12, so all these calls fall before the death on frame
        // 15. None may change the overlay, restart the timeline or add a second death.
        for (int i = 0; i < 4; ++i) {
            b->explode();
            b->burn("ogreBeam");
            b->acidify();
            b->shock();
            b->beginZombie();
            b->zombify();
            f.frames(3);
            EXPECT_EQ(b->overlayKind(), std::string(kind) == "Ogre" ? "ogreBeam" : "skullBeam");
        }
        const std::string phase = std::string(kind) == "Ogre" ? "ogreBeam" : "skullBeam";
        ASSERT_EQ(f.count("block", phase), 1u);
        EXPECT_FALSE(f.events("block", phase)[0].fields.has("blockType"));
        EXPECT_EQ(f.events("block", phase)[0].frame - began, 3) << "100 ms in";
        f.ms(400);
        ASSERT_EQ(f.deathsOf(b).size(), 1u);
        EXPECT_EQ(f.deathsOf(b)[0].frame - began, 15) << "500 ms in";
        // The source of the first explode is kept, although later calls came without one.
        EXPECT_EQ(f.deathsOf(b)[0].text("source"), "Robot");
        EXPECT_EQ(f.deathsOf(b)[0].text("blockType"), kind);
        f.ms(500);
        EXPECT_EQ(f.deathsOf(b).size(), 1u);
        EXPECT_TRUE(b->sleeping());
    }
}

TEST(BeamKindsTest, TheOgreShakesUpAndDownUnlessItsRowSlidesTheSkullSideways) {
    struct Case {
        const char* kind;
        bool advancing;
        bool moves;
    };
    for (const Case& c : {Case{"Ogre", false, true}, Case{"Ogre", true, false},
                          Case{"Skull", false, true}, Case{"Skull", true, true}}) {
        SCOPED_TRACE(std::string(c.kind) + (c.advancing ? " advancing" : ""));
        KindField f;
        BlockPtr b = f.block(c.kind);
        b->advancing = c.advancing;
        b->explode();
        bool moved = false;
        // Twelve frames stay within the 15 before death, so the block is still shaking throughout.
        for (int i = 0; i < 12; ++i) {
            f.frames();
            const bool ogre = std::string(c.kind) == "Ogre";
            const double off = ogre ? b->y - 200 : b->x - 160;
            EXPECT_LE(std::abs(off), 2.0);
            EXPECT_EQ(ogre ? b->x : b->y, ogre ? 160 : 200) << "only along one axis";
            // The offset may pass through zero on some frames, so movement is gathered over the
            // whole loop.
            moved = moved || off != 0;
        }
        EXPECT_EQ(moved, c.moves);
    }
}

TEST(BeamKindsTest, AWarnedSkullCanStillBeInfectedAWarnedOgreCannot) {
    KindField f;
    auto skull = f.block("Skull");
    auto ogre = f.block("Ogre", 100, 200);
    skull->warning();
    ogre->warning();
    // The flag parts the two kinds: after a warning the Skull's stays false and its overlay can
    // turn to zombify, while the Ogre's is true and its warn overlay outlasts the same call.
    EXPECT_FALSE(skull->warned);
    EXPECT_TRUE(ogre->warned);
    std::static_pointer_cast<InfectableBlock>(skull)->beginZombie();
    std::static_pointer_cast<InfectableBlock>(ogre)->beginZombie();
    EXPECT_EQ(skull->overlayKind(), "zombify");
    EXPECT_EQ(ogre->overlayKind(), "warn");
    // A warned Skull burnt comes back from the pool without the warning's overlay.
    skull->burn();
    f.ms(1400);
    ASSERT_TRUE(skull->sleeping());
    skull->place(160, 200);
    EXPECT_EQ(skull->overlay, nullptr);
    EXPECT_FALSE(skull->picture()->part("red")->isVisible);
}

TEST(BeamKindsTest, AnOgresBeamBurnsItsRowAndASkullsItsColumnButItself) {
    KindField f;
    auto& grid = f.start({full("Brown"), with(full("Brown"), {{1, "Ogre"}, {5, "Skull"}}),
                          full("Brown"), full("Brown")});
    BlockPtr ogre = grid.at(2, 1), skull = grid.at(2, 5);
    f.hit(ogre, "strongBall");
    // Lets the strong ball's kill take effect, so that the count of frames starts where the Ogre
    // begins to die.
    f.frames(1);
    const auto began = f.frame();
    f.ms(480);
    EXPECT_TRUE(grid.at(2, 2)->alive()) << "nothing burns before 500 ms";
    f.ms(50);
    // The Ogre's row burns from the nearest: columns 2 to 7, the Skull among them.
    for (int c = 2; c <= 7; ++c) EXPECT_FALSE(grid.at(2, c)->alive()) << c;
    // This block stands above the burnt Skull in its column and would be gone if the Skull had
    // thrown a beam of its own.
    EXPECT_TRUE(grid.at(1, 5)->alive());
    f.ms(700);
    std::vector<Cell> burnt;
    for (const auto& s : f.events("block", "dead"))
        if (s.text("source") == "ogreBeam") burnt.push_back(cellOf(*s.target.as<Block>()));
    EXPECT_EQ(burnt, (std::vector<Cell>{{2, 2}, {2, 3}, {2, 4}, {2, 5}, {2, 6}, {2, 7}}));
    ASSERT_EQ(f.deathsOf(ogre).size(), 1u);
    EXPECT_EQ(f.deathsOf(ogre)[0].frame - began, 15);
    EXPECT_EQ(f.count("block", "skullBeam"), 0u) << "a burnt Skull throws no beam";

    // A Skull in row 3 burns the rest of its column, bottom first, and ignores its own beam.
    BlockPtr skull2;
    KindField g;
    auto& grid2 = g.start({full("Brown"), full("Brown"), with(full("Brown"), {{5, "Skull"}}),
                           full("Brown")});
    skull2 = grid2.at(3, 5);
    skull2->explode();
    g.ms(1400);
    std::vector<Cell> column;
    for (const auto& s : g.events("block", "dead"))
        if (s.text("source") == "skullBeam") column.push_back(cellOf(*s.target.as<Block>()));
    // Row 3, the Skull's own, is missing: the beam runs from the bottom up and passes over its
    // thrower.
    EXPECT_EQ(column, (std::vector<Cell>{{4, 5}, {2, 5}, {1, 5}}));
    ASSERT_EQ(g.deathsOf(skull2).size(), 1u);
    // The Skull died of the explode call, which named no source; a death by its own beam would
    // carry "skullBeam".
    EXPECT_FALSE(g.deathsOf(skull2)[0].fields.has("source"));
    EXPECT_TRUE(grid2.at(3, 4)->alive());
    (void)skull;
}

}  // namespace
}  // namespace iq
