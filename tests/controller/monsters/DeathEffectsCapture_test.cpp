// Headless captures at 640 x 960 of the cloud, beam and shock kinds in action, written into
// <build>/monster-capture/ for review: a Red's cloud puffing to both sides, an Ogre's beam
// across its row and a Robot's shock over its neighbours. Each must show its effect where
// it belongs.
#include <gtest/gtest.h>

#include <filesystem>

#include "controller/monsters/MonsterFixture.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "platform/Renderer.hpp"
#include "platform/Stage.hpp"
#include "support/Harness.hpp"

namespace iq {
namespace {

using testing::full;
using testing::MonsterField;
using testing::ScreenOptions;
using testing::with;

constexpr platform::Color BACKDROP{29, 36, 48, 255};

struct Field : MonsterField {
    Field() : MonsterField(ScreenOptions{.width = 640, .height = 960}) {
        auto back = display().newRect(engine->stage().root(), 0, 0, 320, 480, "tl");
        DisplayMethods::setFillColor(back, BACKDROP.r, BACKDROP.g, BACKDROP.b);
        engine->stage().root()->insertAt(1, back);
    }
    test::Image capture(const std::string& name) {
        auto out = std::filesystem::path(IQ_BINARY_DIR) / "monster-capture";
        std::filesystem::create_directories(out);
        EXPECT_TRUE(engine->renderer().captureNow(out / name));
        return test::loadPng(out / name);
    }
    // The mean colour of a content rectangle in a 2x capture.
    static platform::Color area(const test::Image& img, double x, double y, double w, double h) {
        return img.average(static_cast<int>(2 * x), static_cast<int>(2 * y), static_cast<int>(2 * w),
                           static_cast<int>(2 * h));
    }
};

TEST(DeathEffectsCaptureTest, ARedCloudPuffsOverBothSides) {
    Field f;
    // The Red alone in its row: the cloud shows over the empty cells beside it.
    auto& grid = f.start({full("Brown"), with(testing::Entry{}, {{4, "Red"}}), full("Brown"),
                          testing::Entry{}});
    BlockPtr red = grid.at(2, 4);
    red->explode();
    f.ms(230);
    const auto img = f.capture("red-cloud@2x.png");
    ASSERT_EQ(img.width, 640);
    const double y = grid.rowY(2) - 10;
    for (int c : {3, 5})
        EXPECT_FALSE(test::colorNear(f.area(img, BlockManager::columnX(c) - 10, y, 20, 20), BACKDROP, 20))
            << "cloud over column " << c;
    EXPECT_TRUE(test::colorNear(f.area(img, BlockManager::columnX(1) - 10, y, 20, 20), BACKDROP, 12));
}

TEST(DeathEffectsCaptureTest, AnOgreBeamCrossesItsRow) {
    Field f;
    auto& grid = f.start({full("Brown"), with(testing::Entry{}, {{2, "Ogre"}}), full("Brown"),
                          testing::Entry{}});
    BlockPtr ogre = grid.at(2, 2);
    ogre->explode();
    f.ms(420);
    const auto img = f.capture("ogre-beam@2x.png");
    const double y = grid.rowY(2) - 5;
    for (int c : {1, 4, 7})
        EXPECT_FALSE(test::colorNear(f.area(img, BlockManager::columnX(c) - 10, y, 20, 10), BACKDROP, 20))
            << "beam over column " << c;
    // A thin beam: the gaps between the rows above and below stay dark.
    for (double gap : {grid.rowY(1) - 30, grid.rowY(3) + 30})
        EXPECT_TRUE(test::colorNear(f.area(img, 150, gap, 20, 6), BACKDROP, 12)) << gap;
}

TEST(DeathEffectsCaptureTest, ARobotShockLightsItsNeighbours) {
    Field f;
    auto& grid = f.start({full("Brown"), with(full("Brown"), {{4, "Robot"}}), full("Brown"),
                          testing::Entry{}});
    BlockPtr robot = grid.at(2, 4);
    const auto before = f.capture("robot-before@2x.png");
    robot->explode();
    f.frames(4);
    const auto img = f.capture("robot-shock@2x.png");
    int lit = 0;
    for (int r = 1; r <= 3; ++r)
        for (int c = 3; c <= 5; ++c) {
            const double x = BlockManager::columnX(c) - 15, y = grid.rowY(r) - 15;
            const auto a = f.area(before, x, y, 30, 30), b = f.area(img, x, y, 30, 30);
            lit += (b.r + b.g + b.b) > (a.r + a.g + a.b) + 15;
        }
    EXPECT_EQ(lit, 9) << "the Robot and its eight neighbours glow";
    const auto far = f.area(img, BlockManager::columnX(1) - 15, grid.rowY(2) - 15, 30, 30);
    const auto farBefore = f.area(before, BlockManager::columnX(1) - 15, grid.rowY(2) - 15, 30, 30);
    EXPECT_TRUE(test::colorNear(far, farBefore, 6));
}

}  // namespace
}  // namespace iq
