// How the 320x480 content area fits screens of other sizes: scale, screen origin and the
// mapping between window pixels and content points.
#include "platform/Letterbox.hpp"

#include <gtest/gtest.h>

#include "platform/Engine.hpp"
#include "platform/Renderer.hpp"

namespace iq::platform {
namespace {

struct ScreenCase {
    int w, h;
    double scale, originX, originY;
};

class LetterboxTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(LetterboxTest, HeadlessRendererReportsTheFit) {
    const ScreenCase c = GetParam();
    EngineOptions o;
    o.headless = true;
    o.width = c.w;
    o.height = c.h;
    Engine e(o);
    Renderer& r = e.renderer();
    EXPECT_EQ(r.pixelWidth(), c.w);
    EXPECT_EQ(r.pixelHeight(), c.h);
    EXPECT_NEAR(r.contentScale(), c.scale, 1e-4);
    EXPECT_NEAR(r.screenOriginX(), c.originX, 1e-3);
    EXPECT_NEAR(r.screenOriginY(), c.originY, 1e-3);

    // The window's corners are the visible screen's corners in content points.
    Point tl = r.windowToContent(0, 0);
    EXPECT_NEAR(tl.x, c.originX, 1e-3);
    EXPECT_NEAR(tl.y, c.originY, 1e-3);
    Point br = r.windowToContent(c.w, c.h);
    EXPECT_NEAR(br.x, 320 - c.originX, 1e-3);
    EXPECT_NEAR(br.y, 480 - c.originY, 1e-3);
    // The content centre is the window centre, and the two mappings undo each other.
    Point mid = r.contentToWindow(160, 240);
    EXPECT_NEAR(mid.x, c.w / 2.0, 1e-6);
    EXPECT_NEAR(mid.y, c.h / 2.0, 1e-6);
    Point back = r.windowToContent(r.contentToWindow(17.25, 401.5).x,
                                   r.contentToWindow(17.25, 401.5).y);
    EXPECT_NEAR(back.x, 17.25, 1e-9);
    EXPECT_NEAR(back.y, 401.5, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Screens, LetterboxTest,
                         ::testing::Values(ScreenCase{320, 480, 1.0, 0, 0},
                                           ScreenCase{640, 960, 0.5, 0, 0},
                                           ScreenCase{480, 854, 2.0 / 3.0, 0, -44.6667},
                                           ScreenCase{768, 1024, 0.46875, -20, 0}));

TEST(Letterbox, DegenerateScreenGivesTheIdentity) {
    Letterbox l = Letterbox::fit(0, 0);
    EXPECT_EQ(l.pixelsPerPoint, 1);
    EXPECT_EQ(l.offsetX, 0);
}

}  // namespace
}  // namespace iq::platform
