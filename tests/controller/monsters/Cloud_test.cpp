// Red and Uno: their hits and looks, the death cloud with its timeline, the cloud reaching
// the neighbours through the real resolver (a Red beside a Red passes it on), the Uno's
// side, and a dying Uno that takes nothing more.
#include "controller/monsters/Cloud.hpp"

#include <gtest/gtest.h>

#include "controller/monsters/MonsterFixture.hpp"
#include "platform/Sprite.hpp"

namespace iq {
namespace {

using testing::Cell;
using testing::full;
using testing::KindField;
using testing::with;

TEST(CloudKindsTest, ARedLosesAPairOfEyesAtEachHitItSurvivesAndWobbles) {
    KindField f;
    auto red = f.block<Red>("Red");
    f.frames();
    // The home positions are read before the first hit because later checks are offsets from them.
    // The same part pointers serve again after reuse, when place() must have brought the eyes
    // back.
    auto upper = red->picture()->part("upperEyes");
    auto lower = red->picture()->part("lowerEyes");
    const double ux = upper->x, uy = upper->y, lx = lower->x;
    // A ball below: the eyes fly 10 up (away from it) while they fade; the block goes up 5.
    f.hit(red, "ball", 0, 40);
    EXPECT_TRUE(f.playing("sfx/red1.mp3"));
    f.frames(2);
    EXPECT_NE(red->rotation, 0) << "the wobble runs";
    f.ms(100);
    EXPECT_EQ(red->hitsLeft(), 2);
    EXPECT_NEAR(upper->y, uy - 10, 1e-6);
    EXPECT_NEAR(upper->x, ux, 1e-6);
    EXPECT_EQ(upper->alpha, 0);
    EXPECT_EQ(lower->alpha, 1);
    EXPECT_NEAR(red->gy, red->cy - 5, 1.0);
    // Two frames, 100 ms and now 400 ms have passed since the hit, about 567 ms at three frames
    // per 100 ms. That is beyond the 6 x 60 = 360 ms of the wobble, so rotation and recoil must
    // both be over.
    f.ms(400);
    EXPECT_EQ(red->rotation, 0) << "six 60 ms turns, back to straight";
    EXPECT_NEAR(red->y, 200, 1e-9);
    // A ball on its right: the lower eyes go 10 to the left.
    f.hit(red, "ball", 40, 0);
    EXPECT_TRUE(f.playing("sfx/red2.mp3"));
    f.ms(150);
    EXPECT_EQ(red->hitsLeft(), 1);
    EXPECT_NEAR(lower->x, lx - 10, 1e-6);
    EXPECT_EQ(lower->alpha, 0);
    EXPECT_EQ(f.count("block", "dead"), 0u);
    // Silences what the second hit left playing, so a sound found next comes from the third.
    f.quiet();
    f.hit(red);
    EXPECT_TRUE(f.playing("sfx/red3.mp3"));
    f.run(2);
    EXPECT_FALSE(red->alive()) << "the third hit kills";
    EXPECT_FALSE(f.heardIt("sfx/explode.mp3")) << "its kill makes no sound of its own";
    EXPECT_EQ(red->overlayKind(), "redCloud");

    // Back from the pool: both pairs home at full alpha, three hits.
    f.ms(900);
    EXPECT_TRUE(red->sleeping());
    red->place(100, 100);
    EXPECT_EQ(red->hitsLeft(), 3);
    EXPECT_NEAR(upper->x, ux, 1e-9);
    EXPECT_NEAR(upper->y, uy, 1e-9);
    EXPECT_EQ(upper->alpha, 1);
    EXPECT_EQ(lower->alpha, 1);
    EXPECT_EQ(red->overlay, nullptr);
}

TEST(CloudKindsTest, AResolvedCloudBlowsUpTheNeighboursThenTheCloudKindDies) {
    struct Case {
        const char* kind;
        int col;
        const char* direction;  // for an Uno
        std::vector<Cell> blown;  // blown up by the cloud, in order
        const char* source;
        const char* eventType;
    };
    // Column 4 has a neighbour on both sides, while columns 1 and 7 are the ends of the row and
    // leave the Red one cell to blow up. An Uno takes a single side: "right" at column 4 blows up
    // column 3 and "left" column 5, so its direction does not name the side that is hit.
    for (const Case& c : {Case{"Red", 4, "", {{2, 3}, {2, 5}}, "redCloud", "Red"},
                          Case{"Red", 1, "", {{2, 2}}, "redCloud", "Red"},
                          Case{"Red", 7, "", {{2, 6}}, "redCloud", "Red"},
                          Case{"Uno", 4, "right", {{2, 3}}, "unoCloud", "uno"},
                          Case{"Uno", 4, "left", {{2, 5}}, "unoCloud", "uno"}}) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.col) + " " + c.direction);
        KindField f;
        auto& grid = f.start({full("Brown"), with(full("Brown"), {{c.col, c.kind}}),
                              full("Brown"), testing::Entry{}});
        BlockPtr cloud = grid.at(2, c.col);
        ASSERT_EQ(cloud->blockType, c.kind);
        // A new Uno may come with either direction, so the case fixes it before the hit. An empty
        // string leaves the Red as it is.
        if (*c.direction) cloud->direction = c.direction;
        // One contact of this ball has to kill even a three-hit Red, since the wait below ends on
        // the cloud's overlay and has no frame limit.
        f.hit(cloud, "strongBall");
        while (cloud->overlayKind() != (std::string(c.kind) == "Red" ? "redCloud" : "blueCloud"))
            f.frames();  // the kill's 1 ms step starts the cloud
        // Times count from the frame the overlay is first seen, not from the hit: the cloud
        // resolves about 3 frames later and its block dies about 9 frames later, each give or take
        // one.
        const auto began = f.frame();
        f.ms(60);
        EXPECT_EQ(f.count("block", "dead"), 0u) << "nothing before 100 ms";
        f.ms(80);
        // The Uno goes by several names: its overlay is "blueCloud", its event and the source of
        // the deaths it causes are "unoCloud", and its own death says "uno" although blockType is
        // "Uno".
        const auto cloudEvents = f.events("block", std::string(c.kind) == "Red" ? "redCloud" : "unoCloud");
        ASSERT_EQ(cloudEvents.size(), 1u);
        EXPECT_FALSE(cloudEvents[0].fields.has("blockType"));
        EXPECT_NEAR(cloudEvents[0].frame - began, 3, 1);
        EXPECT_EQ(f.deadCells(), c.blown);
        for (const auto& s : f.events("block", "dead")) EXPECT_EQ(s.text("source"), c.source);
        EXPECT_TRUE(f.deathsOf(cloud).empty());
        // Brings the total to about 340 ms, just past the 300 ms at which the block itself dies.
        // Its death comes after its neighbours' and carries no source.
        f.ms(200);
        ASSERT_EQ(f.deathsOf(cloud).size(), 1u);
        EXPECT_NEAR(f.deathsOf(cloud)[0].frame - began, 9, 1) << "300 ms after the cloud began";
        EXPECT_EQ(f.deathsOf(cloud)[0].text("blockType"), c.eventType);
        EXPECT_FALSE(f.deathsOf(cloud)[0].fields.has("source"));
        EXPECT_EQ(grid.at(2, c.col), nullptr);
        f.ms(600);
        EXPECT_EQ(f.deathsOf(cloud).size(), 1u);
        EXPECT_TRUE(cloud->sleeping());
    }
}

TEST(CloudKindsTest, ARedBesideARedPassesTheCloudOn) {
    KindField f;
    auto& grid = f.start({full("Brown"), with(full("Brown"), {{3, "Red"}, {4, "Red"}}),
                          full("Brown"), testing::Entry{}});
    // Both pointers are taken while the blocks stand in the grid, as the cells are emptied when
    // they die.
    BlockPtr first = grid.at(2, 3), second = grid.at(2, 4);
    first->explode();
    f.ms(150);
    // The first cloud blows up (2, 2) and starts the second Red's cloud.
    EXPECT_EQ(f.deadCells(), (std::vector<Cell>{{2, 2}}));
    EXPECT_FALSE(second->alive());
    EXPECT_EQ(second->overlayKind(), "redCloud");
    f.ms(100);
    EXPECT_EQ(f.deadCells(), (std::vector<Cell>{{2, 2}, {2, 5}})) << "100 ms later, its far side";
    f.ms(300);
    EXPECT_EQ(f.deathsOf(first).size(), 1u);
    EXPECT_EQ(f.deathsOf(second).size(), 1u);
    EXPECT_EQ(f.deathsOf(second)[0].text("source"), "redCloud");
    // The Browns at columns 2 and 5 died of the clouds but did not pass them on, so the next cells
    // out still stand.
    EXPECT_TRUE(grid.at(2, 1)->alive());
    EXPECT_TRUE(grid.at(2, 6)->alive());
}

TEST(CloudKindsTest, AnUnoCracksAtItsFirstHitAndLooksAwayFromItsCloud) {
    KindField f;
    int rights = 0;
    for (int i = 0; i < 20; ++i) {
        auto uno = f.block<Uno>("Uno", 60 + 10 * i, 200);
        auto clip = uno->picture()->clip("clip");
        auto pupil = uno->picture()->part("pupil");
        ASSERT_EQ(clip->currentFrame(), 1);
        ASSERT_TRUE(uno->direction == "right" || uno->direction == "left");
        rights += uno->direction == "right";
        // Looking away from the side its cloud drifts to.
        EXPECT_EQ(pupil->x < clip->x, uno->direction == "right");
        if (i == 0) {
            f.hit(uno);
            EXPECT_EQ(clip->currentFrame(), 2);
            EXPECT_EQ(uno->hitsLeft(), 1);
            EXPECT_NE(uno->gy, uno->cy) << "a survived hit bumps";
            f.hit(uno);
            f.frames(2);
            // An Uno in its cloud is dying and still alive, whereas a Red in the same state
            // already answers false to alive(). Code that asks for alive() alone treats the two
            // kinds differently.
            EXPECT_TRUE(uno->dying());
            EXPECT_TRUE(uno->alive()) << "alive for the grid in its cloud";
        }
    }
    // Guards against a direction that is fixed or badly skewed. With an even choice, 3 or fewer or
    // 17 or more out of 20 would turn up about 0.26 percent of the time.
    EXPECT_GT(rights, 3);
    EXPECT_LT(rights, 17);
}

TEST(CloudKindsTest, ADyingUnoTakesNoOtherEffectAndDiesOnce) {
    KindField f;
    auto uno = f.block<Uno>("Uno");
    uno->explode("bombBall");
    // The first pass strikes right after the kill and the second two frames later. In both, the
    // first cause must hold: the overlay stays the cloud and the death names "bombBall", not
    // "ogreBeam" or "Robot".
    for (int i = 0; i < 2; ++i) {
        uno->shock();
        uno->burn("ogreBeam");
        uno->acidify();
        uno->beginZombie();
        uno->zombify();
        uno->explode("Robot");
        f.frames(2);
    }
    EXPECT_EQ(uno->overlayKind(), "blueCloud");
    f.ms(400);
    ASSERT_EQ(f.deathsOf(uno).size(), 1u);
    EXPECT_EQ(f.deathsOf(uno)[0].text("source"), "bombBall");
    EXPECT_EQ(f.count("block", "unoCloud"), 1u);
}

TEST(CloudKindsTest, BurntCloudKindsSendNoCloudAndAShakingRedCanBeInfected) {
    for (const char* kind : {"Red", "Uno"}) {
        SCOPED_TRACE(kind);
        KindField f;
        BlockPtr b = f.block(kind);
        b->burn("fireBall");
        f.ms(600);
        // Burning takes between 600 and 700 ms, about twice as long as dying in a cloud, so a
        // death seen here would mean the wrong path was taken.
        EXPECT_TRUE(f.deathsOf(b).empty());
        f.ms(100);
        ASSERT_EQ(f.deathsOf(b).size(), 1u);
        EXPECT_EQ(f.deathsOf(b)[0].text("source"), "fireBall");
        EXPECT_EQ(f.count("block", "redCloud") + f.count("block", "unoCloud"), 0u);
    }
    KindField f;
    auto red = f.block<Red>("Red");
    auto uno = f.block<Uno>("Uno", 100, 200);
    red->warning();
    uno->warning();
    EXPECT_GT(red->shakeLeft(), 0);
    // No frame runs between warning and infection, so the shake is still on. The Red swaps its
    // overlay for "zombify", while the Uno keeps "warn".
    red->beginZombie();
    uno->beginZombie();
    EXPECT_EQ(red->overlayKind(), "zombify");
    EXPECT_EQ(uno->overlayKind(), "warn") << "a warned Uno is not infected";
}

}  // namespace
}  // namespace iq
