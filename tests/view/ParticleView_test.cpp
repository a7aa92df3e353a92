// The effect overlays: which parts each kind has, how they are scaled, blended and started.
#include "view/ParticleView.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ViewFixture.hpp"

namespace iq {
namespace {

using testing::ViewFixture;

// Names are compared as sets, so the order partNames() gives does not matter here. The child count
// is checked apart from them because a child may have no name, as in ogreBeam with one child and
// an empty list. A kind without parts, such as sparkles or the empty string, must still give an
// object and not null.
TEST(ParticleViewTest, EachKindHasItsNamedParts) {
    ViewFixture f;
    struct Case {
        const char* kind;
        std::vector<std::string> parts;
        int children;
    };
    for (const Case& c : {Case{"shock", {"white", "electric"}, 2}, Case{"warn", {"red"}, 1},
                          Case{"acidify", {"green", "bubbles"}, 2}, Case{"skullBeam", {"beam"}, 1},
                          Case{"ogreBeam", {}, 1}, Case{"blueCloud", {"cloud"}, 1},
                          Case{"redCloud", {"cloud1", "cloud2"}, 2},
                          Case{"zombify", {"green", "cloud", "bubbles"}, 3},
                          Case{"sparkles", {}, 0}, Case{"", {}, 0}}) {
        SCOPED_TRACE(c.kind);
        auto p = f.particles().make(c.kind);
        ASSERT_TRUE(p);
        auto names = p->partNames();
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
                  std::set<std::string>(c.parts.begin(), c.parts.end()));
        EXPECT_EQ(p->numChildren(), c.children);
        // Back to front as listed.
        for (std::size_t i = 0; i + 1 < c.parts.size() && c.kind != std::string("zombify"); ++i)
            EXPECT_LT(p->indexOf(p->part(c.parts[i]).get()),
                      p->indexOf(p->part(c.parts[i + 1]).get()));
    }
    // The loop skips zombify, so its order is checked here pair by pair: green lies under cloud
    // and cloud under bubbles.
    auto z = f.particles().make("zombify");
    EXPECT_LT(z->indexOf(z->part("green").get()), z->indexOf(z->part("cloud").get()));
    EXPECT_LT(z->indexOf(z->part("cloud").get()), z->indexOf(z->part("bubbles").get()));
}

TEST(ParticleViewTest, GlowsAddLightAndOnlyTheBubblesRunAtOnce) {
    ViewFixture f;
    // The scale expectations below build on the sheet's own drawScale, read from the atlas so that
    // they do not depend on its value.
    auto sheetScale = f.atlas().open("img/spritesBlocks").sheet().drawScale;
    auto shock = f.particles().make("shock");
    EXPECT_EQ(shock->part("white")->blendMode, platform::BlendMode::Add);
    EXPECT_NEAR(shock->part("white")->xScale, 2.15 * sheetScale, 1e-12);
    auto electric = shock->clip("electric");
    EXPECT_NEAR(electric->xScale, 2.2 * sheetScale, 1e-12);
    EXPECT_FALSE(electric->isPlaying());
    EXPECT_EQ(electric->x, shock->part("white")->x);
    // The shock runs twice through its frames and stops.
    electric->play();
    const int frames = electric->frameCount();
    // Two runs of n frames show 2n pictures with 2n - 1 changes between them, the jump back to the
    // first frame included. With 5 frames that is 10 pictures and 9 changes. Looking after every
    // step works only while no step passes over a frame.
    int changes = 0, last = electric->currentFrame();
    for (int i = 0; i < 120; ++i) {
        f.step();
        if (electric->currentFrame() != last) ++changes;
        last = electric->currentFrame();
    }
    EXPECT_FALSE(electric->isPlaying());
    EXPECT_EQ(changes, 2 * frames - 1);

    auto warn = f.particles().make("warn")->part("red");
    EXPECT_NEAR(warn->width() * warn->xScale, 40, 1e-9);

    for (const char* kind : {"acidify", "zombify"}) {
        SCOPED_TRACE(kind);
        auto p = f.particles().make(kind);
        auto green = p->part("green");
        EXPECT_EQ(green->blendMode, platform::BlendMode::Add);
        auto bubbles = p->clip("bubbles");
        EXPECT_TRUE(bubbles->isPlaying());
        // Grown by a quarter of a scale step on each axis and risen above the glow.
        EXPECT_NEAR(bubbles->xScale, sheetScale + 0.25, 1e-12);
        EXPECT_NEAR(bubbles->y, green->y - 0.2 * green->height(), 1e-12);
    }
    auto cloud = f.particles().make("zombify")->clip("cloud");
    EXPECT_FALSE(cloud->isVisible);
    EXPECT_FALSE(cloud->isPlaying());
    // The loop goes over children, not names, so that ogreBeam's unnamed child is covered too.
    // Each child has to be a Sprite, since the cast gives null for anything else.
    for (const char* kind : {"skullBeam", "blueCloud", "redCloud", "ogreBeam"}) {
        auto p = f.particles().make(kind);
        for (const auto& c : p->children())
            EXPECT_FALSE(std::dynamic_pointer_cast<platform::Sprite>(c)->isPlaying()) << kind;
    }
}

TEST(ParticleViewTest, OverlaysLookTheSameWhicheverViewOpensTheSheetsFirst) {
    // Opening the sheets here first must not change the size of any block picture after.
    double firstWidth = 0, laterWidth = 0;
    {
        // This fixture makes a particle overlay first and ends with its scope; the second one
        // makes a block first. Equal results mean the order has no effect. Both variables hold an
        // xScale, not a width.
        ViewFixture f;
        firstWidth = f.particles().make("warn")->part("red")->xScale;
        laterWidth = f.blocks().make("Ghost")->group("block")->xScale;
    }
    ViewFixture g;
    EXPECT_DOUBLE_EQ(g.blocks().make("Ghost")->group("block")->xScale, laterWidth);
    EXPECT_DOUBLE_EQ(g.particles().make("warn")->part("red")->xScale, firstWidth);
}

}  // namespace
}  // namespace iq
