// The reactions of a block: fire, acid, shock, the infection steps, the warning shake with
// its hop and drop, and what each leaves on the block.
#include <gtest/gtest.h>

#include <algorithm>

#include "controller/Block.hpp"
#include "controller/BlockFactory.hpp"
#include "controller/GridFixture.hpp"
#include "platform/Engine.hpp"
#include "platform/Sprite.hpp"

namespace iq {
namespace {

using testing::GridFixture;
using testing::Sent;

TEST(BlockEffectsTest, ABurningBrickDiesAfter650msWithItsSourceAndIsParkedAfter1250) {
    GridFixture f;
    BlockPtr b = f.block("Brick");
    f.frames();
    const auto start = f.engine->clock().frame();
    b->burn("ogreBeam");
    EXPECT_FALSE(b->alive());
    EXPECT_EQ(b->overlayKind(), "burn");
    EXPECT_TRUE(b->body()->isActive()) << "switched off 1 ms later, outside the contact";
    f.frames(2);
    EXPECT_FALSE(b->body()->isActive());
    // A block that is already burning takes no second reaction. The one death below must still
    // name ogreBeam as its source.
    b->burn("again");
    b->explode("again");
    // Together with the two frames above this stays just short of 650 ms; the two frames that
    // follow pass it.
    f.ms(580);
    EXPECT_TRUE(f.deaths().empty());
    f.frames(2);
    ASSERT_EQ(f.deaths().size(), 1u);
    const Sent dead = f.deaths()[0];
    EXPECT_NEAR(static_cast<double>(dead.frame - start), 19.5, 1.0);  // 650 ms
    EXPECT_EQ(dead.text("source"), "ogreBeam");
    EXPECT_EQ(dead.text("blockType"), "Brick");
    EXPECT_TRUE(b->picture()->part("smoke")->isVisible);
    EXPECT_FALSE(b->sleeping());
    // The death is announced at 650 ms, but the block stays awake for its smoke until 1250. Going
    // to sleep must not report a second death.
    f.ms(610);
    EXPECT_TRUE(b->sleeping());
    EXPECT_EQ(f.deaths().size(), 1u);
}

TEST(BlockEffectsTest, AcidBlowsTheBlockUpAfter100msAndAnAreaInBetweenKillsItOnce) {
    // Runs once with the acid alone and once with a blast inside the 100 ms. In the second case
    // the blast names the source, and the acid's own timer must find the block already dead.
    for (bool areaInBetween : {false, true}) {
        SCOPED_TRACE(areaInBetween);
        GridFixture f;
        BlockPtr b = f.block("Brown");
        b->acidify();
        EXPECT_TRUE(b->alive()) << "still alive and counted while it dissolves";
        EXPECT_EQ(b->overlayKind(), "acidify");
        EXPECT_FALSE(b->listening());
        f.frames(1);
        if (areaInBetween) b->explode("Robot");
        f.ms(150);
        ASSERT_EQ(f.deaths().size(), 1u);
        EXPECT_EQ(f.deaths()[0].text("source"), areaInBetween ? "Robot" : "");
    }
}

TEST(BlockEffectsTest, AShockShowsForHalfASecondAndTheBlockKeepsItsHits) {
    GridFixture f;
    BlockPtr b = f.block("Brick");
    b->shock();
    EXPECT_EQ(b->overlayKind(), "shock");
    EXPECT_TRUE(f.engine->audio().isChannelPlaying(21));
    BlockPtr second = f.block("Brown", 60, 100);
    second->shock();
    EXPECT_TRUE(f.engine->audio().isChannelPlaying(20)) << "the second shock takes channel 20";
    // 450 ms and then 100 more fall on either side of the half second that the overlay lasts.
    f.ms(450);
    EXPECT_EQ(b->overlayKind(), "shock");
    f.ms(100);
    EXPECT_EQ(b->overlay, nullptr);
    EXPECT_TRUE(b->alive());
    // A shock is for show: it costs none of the four hits.
    EXPECT_EQ(b->hitsLeft(), 4);
}

TEST(BlockEffectsTest, InfectionShowsBubblesThenTheCloudAndIgnoresWarnedBlocks) {
    GridFixture f;
    auto b = std::dynamic_pointer_cast<InfectableBlock>(f.block("Brown"));
    ASSERT_TRUE(b);
    b->beginZombie();
    EXPECT_EQ(b->overlayKind(), "zombify");
    // A shock takes the overlay's place; zombify shows the infection again for its cloud.
    b->shock();
    // A block has one overlay at a time, so the infection must build its own again after the
    // shock, this time with the cloud instead of the bubbles.
    b->zombify();
    auto o = std::dynamic_pointer_cast<Picture>(b->overlay);
    ASSERT_TRUE(o);
    EXPECT_EQ(b->overlayKind(), "zombify");
    EXPECT_FALSE(o->part("bubbles")->isVisible);
    EXPECT_TRUE(o->part("cloud")->isVisible);
    EXPECT_TRUE(o->clip("cloud")->isPlaying());
    f.ms(250);
    // The cloud hides the block's picture, but the infection alone is no death.
    EXPECT_NEAR(b->picture()->part("block")->alpha, 0, 1e-9);
    EXPECT_TRUE(f.deaths().empty());

    auto warned = std::dynamic_pointer_cast<InfectableBlock>(f.block("Brown", 60, 100));
    warned->warning();
    warned->beginZombie();
    warned->zombify();
    // The warning came first and keeps the overlay; both infection steps leave it in place.
    EXPECT_EQ(warned->overlayKind(), "warn");
}

TEST(BlockEffectsTest, TheWarningShakesWithinAPixelFor300CountedFramesThenHopsAndDrops) {
    GridFixture f;
    BlockPtr b = f.block("Brown", 160, 320);
    f.frames();
    b->warning();
    EXPECT_TRUE(b->warned);
    EXPECT_EQ(b->overlayKind(), "warn");
    EXPECT_EQ(f.app->loop().size(), 1u) << "the embers run on the global list";
    double lo = b->x, hi = b->x;
    f.frames(100);
    f.app->data().set("paused", true);
    // Read while paused, to compare after 50 frames in which the shake must stand still.
    const int left = b->shakeLeft();
    f.frames(50);
    EXPECT_EQ(b->shakeLeft(), left) << "paused frames are not counted";
    f.app->data().set("paused", false);
    // 100 frames before the pause and 199 here make 299 of the 300, which leaves one.
    for (int i = 0; i < 199; ++i) {
        f.frames();
        lo = std::min(lo, b->x);
        hi = std::max(hi, b->x);
        // The block's cx has to follow the shaken picture in each frame and not stay at the
        // resting place.
        EXPECT_NEAR(b->cx, b->x, 1e-9);
    }
    EXPECT_GE(lo, 159);
    EXPECT_LE(hi, 161);
    EXPECT_EQ(b->shakeLeft(), 1);
    EXPECT_TRUE(f.deaths().empty());
    f.frames();  // the last shake frame: the hop starts
    const double before = b->y;
    // The death is sent at the end of the short hop, before the fall. Its type is penalty and it
    // has no source.
    f.ms(140);
    ASSERT_EQ(f.deaths().size(), 1u);
    EXPECT_EQ(f.deaths()[0].text("type"), "penalty");
    EXPECT_FALSE(f.deaths()[0].fields.has("source"));
    EXPECT_LT(b->y, before + 1) << "it hopped up first";
    // Time enough for the block to drop and be parked, after which the embers must have left the
    // global list as well.
    f.ms(3100);
    EXPECT_TRUE(b->sleeping());
    EXPECT_EQ(f.app->loop().size(), 0u);
}

TEST(BlockEffectsTest, AWarnedBlockDestroyedBeforeItsEndNeverFalls) {
    GridFixture f;
    BlockPtr b = f.block("Brick", 160, 320);
    b->warning();
    f.frames(100);
    b->explode();
    // The shake had 200 frames to go, so 400 more pass the moment at which the block would have
    // hopped. A shake that outlived the explosion would send a second death, of type penalty.
    f.frames(400);
    ASSERT_EQ(f.deaths().size(), 1u);
    EXPECT_EQ(f.deaths()[0].text("type"), "");
}

}  // namespace
}  // namespace iq
