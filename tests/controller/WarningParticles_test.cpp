// The warning embers: one a frame around a warned block, drawn into it while fading; none
// while play is paused; the stream ends when the block dies, hides or goes.
#include "controller/WarningParticles.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/core/Data.hpp"
#include "framework/display/DisplayFixture.hpp"
#include "platform/Shapes.hpp"

namespace iq {
namespace {

// Every test starts a stream on one rectangle, steps the engine frame by frame and judges the
// stream from outside, by the circles in the stage root and the number of entries in the app's
// loop. Embers are told from the block by type alone, so nothing else in the root may be a circle.
// The tests steer the stream through the paused setting, the block itself and the alive flag,
// which the callback reads by reference and which must therefore outlive the stream.
struct Warned : testing::DisplayFixture {
    Warned() {
        block = display().newRect(root(), 140, 200, 40, 40, "c");
        app->data().set("paused", false);
    }
    const platform::GroupPtr& root() { return engine->stage().root(); }
    // Looks at direct children of the root and hands out shared pointers, so an ember taken here
    // can still be examined after it has left the stage.
    std::vector<std::shared_ptr<platform::Circle>> embers() {
        std::vector<std::shared_ptr<platform::Circle>> out;
        for (const auto& c : root()->children())
            if (auto dot = std::dynamic_pointer_cast<platform::Circle>(c)) out.push_back(dot);
        return out;
    }
    std::shared_ptr<platform::Rectangle> block;
    bool alive = true;
};

TEST(WarningParticlesTest, OneEmberAFrameFlowsIntoTheBlockAndFades) {
    Warned w;
    WarningParticles::begin(*w.app, w.block, [&] { return w.alive; });
    w.step();
    auto first = w.embers();
    ASSERT_EQ(first.size(), 1u);
    const auto dot = first[0];
    EXPECT_LE(std::abs(dot->x - 140), 25);
    EXPECT_LE(std::abs(dot->y - 200), 25);
    EXPECT_GE(dot->radius(), 1);
    EXPECT_LE(dot->radius(), 5);
    EXPECT_EQ(dot->radius(), std::floor(dot->radius()));
    EXPECT_GE(dot->fill.r, 200);
    EXPECT_LE(dot->fill.g, 150);
    EXPECT_GE(dot->fill.g, 20);
    EXPECT_LE(dot->fill.b, 20);
    // The starting alpha is 100 on a scale of 255, about 0.392, not yet faded after one step.
    EXPECT_NEAR(dot->alpha, 100.0 / 255.0, 1e-9);
    w.step(9);
    EXPECT_EQ(w.embers().size(), 10u);
    // About a second's worth glow around the block at a time; each ends on the block.
    w.step(25);
    // After 1 + 9 + 25 = 35 frames about 30 embers remain, so the earliest have finished; one
    // either way allows for the frame on which an ember ends.
    EXPECT_LE(w.embers().size(), 31u);
    EXPECT_GE(w.embers().size(), 29u);
    EXPECT_TRUE(dot->removed());
    EXPECT_NEAR(dot->x, 140, 1e-9);
    EXPECT_NEAR(dot->y, 200, 1e-9);
    EXPECT_NEAR(dot->alpha, 0, 1e-9);
}

TEST(WarningParticlesTest, PausedPlayMakesNoEmbersButKeepsTheStream) {
    Warned w;
    auto op = WarningParticles::begin(*w.app, w.block, [&] { return w.alive; });
    w.app->data().set("paused", true);
    w.step(5);
    EXPECT_TRUE(w.embers().empty());
    // The one entry left is the stream itself: a pause skips making embers but does not unlist it.
    EXPECT_EQ(w.app->loop().size(), 1u);
    w.app->data().set("paused", false);
    w.step();
    EXPECT_EQ(w.embers().size(), 1u);
}

TEST(WarningParticlesTest, TheStreamEndsWithTheBlockAndEmbersOnTheirWayFinish) {
    enum class End { Dies, Hides, Removed, Released };
    for (End end : {End::Dies, End::Hides, End::Removed, End::Released}) {
        SCOPED_TRACE(static_cast<int>(end));
        Warned w;
        WarningParticles::begin(*w.app, w.block, [&] { return w.alive; });
        w.step(3);
        ASSERT_EQ(w.embers().size(), 3u);
        // Counted with three embers in flight, so a drop of exactly one later means that the
        // stream left and nothing else did.
        const std::size_t listed = w.app->loop().size();
        switch (end) {
            case End::Dies:
                w.alive = false;
                break;
            case End::Hides:
                w.block->isVisible = false;
                break;
            case End::Removed:
                w.block->removeSelf();
                break;
            case End::Released:
                w.block->removeSelf();
                w.block.reset();
                break;
        }
        w.step();
        EXPECT_EQ(w.embers().size(), 3u);  // none new, the old ones still flying
        EXPECT_EQ(w.app->loop().size(), listed - 1);
        // With the step before it this makes 31 frames, just past an ember's life of about 30.
        w.step(30);
        EXPECT_TRUE(w.embers().empty());
    }
}

}  // namespace
}  // namespace iq
