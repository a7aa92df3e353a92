// The mascot's timeline on the mode select screen (peek in, meow, duck away, come back), its
// fixed frowning pose at an episode's end, a clean that leaves nothing behind, and the
// mouth that stays open when no meow can end.
#include "controller/MrRedez.hpp"

#include <gtest/gtest.h>

#include "framework/core/Data.hpp"
#include "support/MenuFixture.hpp"

namespace iq {
namespace {

using testing::MenuFixture;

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
    EXPECT_FALSE(near(v, cat->hiddenPlace(cat->pose()))) << "coming in again";
    cat->clean();
    f.h.step(7);
    EXPECT_FALSE(v.onStage());
}

TEST(MrRedez, HiddenPlacesLieBeyondTheScreenEdges) {
    MenuFixture f;
    auto cat = MrRedez::make(f.app(), "modeSelect");
    const platform::Rect b = cat->view()->localBounds();
    for (int pose : {1, 2, 3}) {
        const platform::Point s = cat->shownPlace(pose), hdn = cat->hiddenPlace(pose);
        if (pose == 2) {
            EXPECT_DOUBLE_EQ(hdn.x, s.x + b.h);
            EXPECT_DOUBLE_EQ(hdn.y, s.y);
        } else {
            EXPECT_DOUBLE_EQ(hdn.y, s.y + b.h);
            EXPECT_DOUBLE_EQ(hdn.x, s.x + (pose == 1 ? 0.1 : -0.1) * b.w);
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
    EXPECT_TRUE(view->x != x0 || view->y != y0) << "moving from where it was";
    f.h.step(5);
    EXPECT_FALSE(view->onStage());
    const double x = view->x;
    f.h.step(120);
    EXPECT_EQ(view->x, x) << "no peek after the clean";
    EXPECT_FALSE(cat->clean().isActive()) << "a second clean does nothing";
}

TEST(MrRedez, WithSoundEffectsOffTheMouthStaysOpen) {
    MenuFixture f;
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
    f.h.step(200);
    EXPECT_TRUE(near(*cat->view(), cat->shownPlace(3)));
    EXPECT_TRUE(cat->view()->frown->isVisible);
}

}  // namespace
}  // namespace iq
