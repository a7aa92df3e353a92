// Headless captures at 640 x 960 of the grid in play: episode 1 round 1 once its four start
// rows have settled, and a warned bottom row shaking. The PNGs are written into
// <build>/grid-capture/ for review; each filled cell must show its block.
#include <gtest/gtest.h>

#include <filesystem>

#include "controller/BlockManager.hpp"
#include "controller/GridFixture.hpp"
#include "events.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "model/Episodes.hpp"
#include "platform/Engine.hpp"
#include "platform/Renderer.hpp"
#include "platform/Shapes.hpp"
#include "support/Harness.hpp"

namespace iq {
namespace {

using testing::GridFixture;
using testing::ScreenOptions;

constexpr platform::Color BACKDROP{29, 36, 48, 255};

std::filesystem::path captureFolder() {
    auto out = std::filesystem::path(IQ_BINARY_DIR) / "grid-capture";
    std::filesystem::create_directories(out);
    return out;
}

struct Field : GridFixture {
    Field() : GridFixture(ScreenOptions{.width = 640, .height = 960}) {
        auto back = display().newRect(engine->stage().root(), 0, 0, 320, 480, "tl");
        DisplayMethods::setFillColor(back, BACKDROP.r, BACKDROP.g, BACKDROP.b);
        engine->stage().root()->insertAt(1, back);
        setRound(1, 1);
    }
    // The mean colour of a cell's middle in a capture (content point -> 2 pixels).
    platform::Color cellColour(const test::Image& img, int r, int c) {
        const double x = BlockManager::columnX(c), y = grid().rowY(r);
        return img.average(static_cast<int>(2 * (x - 10)), static_cast<int>(2 * (y - 10)), 40, 40);
    }
    std::filesystem::path capture(const std::string& name) {
        const auto file = captureFolder() / name;
        EXPECT_TRUE(engine->renderer().captureNow(file)) << file;
        return file;
    }
};

TEST(GridCaptureTest, TheFirstRoundsStartRowsSettledAt2x) {
    Field f;
    BlockManager& grid = f.grid();
    grid.init(f.play);
    f.frames(50);
    ASSERT_FALSE(grid.rowsMoving());
    const auto img = test::loadPng(f.capture("episode1-round1@2x.png"));
    ASSERT_EQ(img.width, 640);
    const auto& layout = f.app->getOrMake<Episodes>().episode(1).round(1);
    int shown = 0;
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= GRID_COLUMNS; ++c) {
            const bool filled = !layout[static_cast<std::size_t>(4 - r)]
                                     .slots[static_cast<std::size_t>(c - 1)]
                                     .empty();
            const bool drawn = !test::colorNear(f.cellColour(img, r, c), BACKDROP, 12);
            EXPECT_EQ(drawn, filled) << "cell " << r << "," << c;
            shown += drawn;
        }
    EXPECT_GT(shown, 8);
}

TEST(GridCaptureTest, AWarnedRowShakesRedAt2x) {
    Field f;
    // The first round's own entries, arriving fast enough to reach row 7.
    std::vector<GridLevels::Entry> entries;
    for (const LayoutEntry& e : f.app->getOrMake<Episodes>().episode(1).round(1)) entries.push_back(e.slots);
    BlockManager& grid = f.gridOn(entries, 35);
    grid.init(f.play);
    f.frames(45);
    f.send(GAME.ballLaunch);
    while (grid.rows().size() < 7) f.frames();
    f.send(GAME.loseLife);  // no further rows
    f.ms(1500);             // the glow has faded in half-way; the blocks shake
    int warned = 0;
    for (int c = 1; c <= GRID_COLUMNS; ++c)
        if (BlockPtr b = grid.at(7, c); b && b->warned) {
            ++warned;
            EXPECT_LE(std::abs(b->x - BlockManager::columnX(c)), 1.0);
        }
    ASSERT_GT(warned, 0);
    const auto img = test::loadPng(f.capture("warning-row@2x.png"));
    for (int c = 1; c <= GRID_COLUMNS; ++c) {
        BlockPtr b = grid.at(7, c);
        if (!b || !b->warned) continue;
        const platform::Color col = f.cellColour(img, 7, c);
        EXPECT_GT(col.r, col.b + 20) << "column " << c << " glows red";
    }
}

}  // namespace
}  // namespace iq
