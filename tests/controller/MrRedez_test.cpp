// The mascot's timeline on the mode select screen (peek in, meow, duck away, come back), its
// fixed frowning pose at an episode's end, a clean that leaves nothing behind, and the
// mouth that stays open when no meow can end.
#include "controller/MrRedez.hpp"

#include <gtest/gtest.h>

#include "framework/core/Data.hpp"
#include "framework/display/Display.hpp"
#include "support/MenuFixture.hpp"

namespace iq {
namespace {

using testing::MenuFixture;

// Steps the mascot's timeline frame by frame and compares the view's position with the hidden and
// shown places that the mascot itself reports for a pose. The timeline starts at make and advances
// with the steps, at about 33.3 ms each, so 31 of them pass the 1000 ms arrival. Two places count
// as equal when both coordinates differ by less than 0.01. Each test builds its own fixture, so no
// mascot or setting carries over to the next.
bool near(const platform::DisplayObject& o, platform::Point p) {
    return std::abs(o.x - p.x) < 0.01 && std::abs(o.y - p.y) < 0.01;
}

TEST(MrRedez, PeeksMeowsDucksAndComesBackInAnotherPose) {
    MenuFixture f;
    auto cat = MrRedez::make(f.app(), "modeSelect");
    const auto& v = *cat->view();
    const int pose = cat->pose();
    EXPECT_DOUBLE_EQ(v.rotation, MrRedez::poseRotation(pose));
    EXPECT_TRUE(near(v, cat->hiddenPlace(pose))) << "waits out of sight";
    f.h.step(31);  // 1000 ms after it was made: arrived
    EXPECT_TRUE(near(v, cat->shownPlace(pose)));
    EXPECT_TRUE(v.mouth->isVisible);
    f.h.step(25);  // 1833 ms: meowing
    EXPECT_TRUE(v.mouthOpen->isVisible);
    EXPECT_FALSE(v.mouth->isVisible);
    EXPECT_TRUE(near(v, cat->shownPlace(pose))) << "ducks only after 500 ms";
    f.h.step(21);  // 2533 ms
    EXPECT_TRUE(near(v, cat->hiddenPlace(pose)));
    f.h.step(60 + 21 + 10);  // 4566 + 700 ms into the next peek
    // The pose is read again because the second peek may use another one; the hidden place of the
    // first pose would prove nothing here.
    EXPECT_FALSE(near(v, cat->hiddenPlace(cat->pose()))) << "coming in again";
    cat->clean();
    f.h.step(7);
    EXPECT_FALSE(v.onStage());
}

TEST(MrRedez, HiddenPlacesLieBeyondTheScreenEdgesAndShownOnesPeekIn) {
    MenuFixture f;
    auto cat = MrRedez::make(f.app(), "modeSelect");
    auto& v = *cat->view();
    const ScreenMetrics& m = Display::of(f.app()).metrics();
    for (int pose : {1, 2, 3}) {
        SCOPED_TRACE(pose);
        // The rotation has to be set before the bounds are read, since a turned view covers
        // another box. No frame is stepped in this test, so the timeline cannot move the view
        // between the readings.
        v.rotation = MrRedez::poseRotation(pose);
        const platform::Point hdn = cat->hiddenPlace(pose), shown = cat->shownPlace(pose);
        v.x = hdn.x;
        v.y = hdn.y;
        const platform::Rect h = v.contentBounds();
        v.x = shown.x;
        v.y = shown.y;
        const platform::Rect s = v.contentBounds();
        // Pose 2 comes in from the right edge, the others from the bottom edge.
        if (pose == 2) {
            EXPECT_GE(h.x, m.screenRight) << "out of sight beyond the right edge";
            EXPECT_LT(s.x, m.screenRight - s.w / 2) << "shown: well in";
            EXPECT_GT(s.x + s.w, m.screenRight) << "shown: still cut by its edge";
            EXPECT_GT(s.y, m.screenTop);
            EXPECT_LT(s.y + s.h, m.screenBottom);
        } else {
            EXPECT_GE(h.y, m.screenBottom) << "out of sight below the bottom edge";
            EXPECT_LT(s.y, m.screenBottom - s.h / 2) << "shown: well in";
            EXPECT_GT(s.y + s.h, m.screenBottom) << "shown: still cut by its edge";
            EXPECT_GT(s.x, m.screenLeft);
            EXPECT_LT(s.x + s.w, m.screenRight);
        }
    }
}

TEST(MrRedez, CleanDuringThePeekSlidesOutFromWhereItIsAndLeavesNothing) {
    MenuFixture f;
    auto cat = MrRedez::make(f.app(), "modeSelect");
    f.h.step(25);  // half-way in
    const auto view = cat->view();
    const double x0 = view->x, y0 = view->y;
    auto out = cat->clean();
    EXPECT_TRUE(out.isActive());
    f.h.step(2);
    // Either coordinate will do: pose 2 slides along x, while poses 1 and 3 come from the bottom
    // edge.
    EXPECT_TRUE(view->x != x0 || view->y != y0) << "moving from where it was";
    f.h.step(5);
    EXPECT_FALSE(view->onStage());
    const double x = view->x;
    // 120 frames are 4 seconds, long enough for a timeline that was still running to move the view
    // again.
    f.h.step(120);
    EXPECT_EQ(view->x, x) << "no peek after the clean";
    EXPECT_FALSE(cat->clean().isActive()) << "a second clean does nothing";
}

TEST(MrRedez, WithSoundEffectsOffTheMouthStaysOpen) {
    MenuFixture f;
    // Switched off before make, so the whole timeline runs without sound effects.
    f.app().data().set("sfx", Value(false));
    auto cat = MrRedez::make(f.app(), "modeSelect");
    f.h.step(120);
    EXPECT_TRUE(cat->view()->mouthOpen->isVisible);
    EXPECT_FALSE(cat->view()->mouth->isVisible);
}

TEST(MrRedez, AtAnEpisodesEndItFrownsInPoseThreeAndStays) {
    MenuFixture f;
    auto cat = MrRedez::make(f.app(), "roundComplete");
    EXPECT_EQ(cat->pose(), 3);
    EXPECT_TRUE(cat->view()->frown->isVisible);
    EXPECT_FALSE(cat->view()->mouth->isVisible);
    // 200 frames are about 6.7 seconds, well past the moment when the mode select timeline has
    // ducked and started its next peek.
    f.h.step(200);
    EXPECT_TRUE(near(*cat->view(), cat->shownPlace(3)));
    EXPECT_TRUE(cat->view()->frown->isVisible);
}

}  // namespace
}  // namespace iq
