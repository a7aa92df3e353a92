// The grid's passing effects: the blast ring, the fever flash and flames, the flame under a
// fallen block; each ends by itself, and a pause ends it early, leaving nothing behind.
#include <gtest/gtest.h>

#include "controller/ExplosionRing.hpp"
#include "controller/FeverFlame.hpp"
#include "controller/GridFixture.hpp"
#include "controller/WarningFlame.hpp"
#include "events.hpp"
#include "platform/Engine.hpp"
#include "platform/Image.hpp"

namespace iq {
namespace {

using testing::GridFixture;

struct Field : GridFixture {
    // Timers and tweens still alive in the engine. Each test takes the number before making its
    // effect and expects the same at the end, so one left running shows up as a difference.
    std::size_t pending() { return engine->timers().activeCount() + engine->tweens().activeCount(); }
};

TEST(GridEffectsTest, TheBlastRingGrowsInTwoWavesAndGoes) {
    // Both ways to end are run on a new field each: left alone to the end, then cut short by a
    // pause.
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused);
        Field f;
        const std::size_t before = f.pending();
        auto ring = ExplosionRing::make(*f.app, 100, 200);
        ASSERT_EQ(ring->numChildren(), 2);
        EXPECT_EQ(ring->parent(), f.engine->stage().root().get());
        EXPECT_DOUBLE_EQ(ring->x, 100);
        const double turn = std::abs(ring->rotation);
        // The turn is a whole number of degrees from 20 to 30, to either side, which is why the
        // sign is dropped first.
        EXPECT_TRUE(turn >= 20 && turn <= 30 && turn == std::floor(turn));
        auto first = ring->child(1), second = ring->child(2);
        EXPECT_DOUBLE_EQ(second->alpha, 0);
        const double scale = first->xScale;
        if (paused) {
            // ms rounds to whole frames: 150 becomes 5, about 167 ms, so the pause arrives before
            // the second wave has begun to show.
            f.ms(150);
            f.send(GAME.pause);
            f.ms(150);
            EXPECT_TRUE(ring->removed());
            EXPECT_DOUBLE_EQ(second->alpha, 0) << "the second wave never came";
        } else {
            f.ms(320);
            EXPECT_GT(second->alpha, 0.3);
            f.ms(500);
            // Both waves are measured against the first one's starting scale: it ends at 4 times
            // that size and the second at 6. The ring has to stay until the later wave is done.
            EXPECT_NEAR(first->xScale, 4 * scale, 1e-6);
            EXPECT_FALSE(ring->removed());
            f.ms(800);
            EXPECT_TRUE(ring->removed());
            // The shared pointer keeps the wave alive after its removal, so its final size can
            // still be read.
            EXPECT_NEAR(second->xScale, 6 * scale, 1e-6);
        }
        EXPECT_EQ(f.pending(), before);
        // The fixture listens to this category once. A second listener would mean that the ring
        // did not take its own off.
        EXPECT_EQ(f.app->manager().listenerCount("game"), 1u) << "only the fixture's";
    }
}

TEST(GridEffectsTest, FeverFlashesAndDropsAStripOfFlamesWiderThanTheScreen) {
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused);
        Field f;
        const std::size_t before = f.pending();
        auto strip = FeverFlame::make(*f.app, f.play);
        ASSERT_EQ(f.play->numChildren(), 2);
        auto flash = f.play->child(1);
        EXPECT_DOUBLE_EQ(flash->alpha, 0);
        EXPECT_GE(strip->contentBounds().w, 320 + 50);
        // The bottom edge lies at y = 0, so none of the strip is seen until it starts to fall.
        EXPECT_NEAR(strip->contentBounds().y + strip->contentBounds().h, 0, 1e-6)
            << "the strip waits just above the screen";
        f.ms(300);
        EXPECT_GT(flash->alpha, 0.8) << "faded in";
        if (paused) {
            f.send(GAME.pause);
            // The pause comes after the flash has faded in but before the strip moves, so both
            // must go and the strip's y must still be 0.
            f.ms(150);
            EXPECT_TRUE(strip->removed());
            EXPECT_TRUE(flash->removed());
            EXPECT_NEAR(strip->y, 0, 1e-6) << "it never fell";
        } else {
            f.ms(400);
            EXPECT_TRUE(flash->removed());
            EXPECT_GT(strip->y, 0);
            f.ms(400);
            EXPECT_TRUE(strip->removed());
        }
        // Extra frames let closing timers and tweens run out before the count is compared.
        f.ms(500);
        EXPECT_EQ(f.pending(), before);
        EXPECT_EQ(f.app->manager().listenerCount("game"), 1u);
    }
}

TEST(GridEffectsTest, AWarningFlameRisesAfterItsWaitThenShrinksAway) {
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused);
        Field f;
        const std::size_t before = f.pending();
        auto flame = WarningFlame::make(*f.app, 150);
        ASSERT_TRUE(flame);
        EXPECT_DOUBLE_EQ(flame->x, 150);
        EXPECT_DOUBLE_EQ(flame->y, 485);
        EXPECT_DOUBLE_EQ(flame->alpha, 0);
        // 1700 ms are 51 frames, still inside the wait; the next 18 frames carry the flame past it
        // and into view.
        f.ms(1700);
        EXPECT_DOUBLE_EQ(flame->alpha, 0);
        f.ms(600);
        EXPECT_GT(flame->alpha, 0.5);
        if (paused) {
            f.send(GAME.pause);
            // 130 ms round to 4 frames, against the 12 given to the flame that shrinks away by
            // itself, so the pause has to remove it sooner.
            f.ms(130);
            EXPECT_TRUE(flame->removed());
        } else {
            f.ms(400);
            EXPECT_TRUE(flame->removed());
        }
        EXPECT_EQ(f.pending(), before);
    }
}

}  // namespace
}  // namespace iq
