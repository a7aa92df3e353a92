// The play-field scene's walls: the side walls stand a little further out on a tablet, and
// the tablet is recognised by the device model however the system spells it.
#include "scene/episode.hpp"

#include <gtest/gtest.h>

#include "framework/display/Display.hpp"
#include "framework/display/DisplayFixture.hpp"

namespace iq {
namespace {

TEST(EpisodeScene, SideWallsStandFiveOutOnATabletAndOneOutElsewhere) {
    struct Case {
        const char* model;
        double d;
    };
    for (const Case& c : {Case{"iPad", 5}, Case{"ipad", 5}, Case{"iPhone", 1}, Case{"Pixel", 1},
                          Case{"Kindle Fire", 1}}) {
        SCOPED_TRACE(c.model);
        testing::DisplayFixture f({.model = c.model});
        EpisodeScene scene(*f.app);
        const SceneLayout l = scene.layout();
        const ScreenMetrics& m = Display::of(*f.app).metrics();
        const TablePtr left = l->get(2).asTable(), right = l->get(3).asTable();
        ASSERT_TRUE(left && right);
        EXPECT_EQ(left->get("position").textOr(""), "left");
        EXPECT_DOUBLE_EQ(left->get("x").asNumber(0), m.screenLeft - c.d - m.screenX - 4);
        EXPECT_DOUBLE_EQ(right->get("x").asNumber(0), m.screenRight + c.d + m.screenX + 4);
    }
}

}  // namespace
}  // namespace iq
