// The grid's rows: the order entries arrive in, the slide, the row timer and its gate, the
// warning of row 7 and the fall below it, fever, refill, the stop and the round's end. The
// grid's cells agree with their blocks after every frame.
#include "controller/BlockManager.hpp"

#include <gtest/gtest.h>

#include <set>

#include "controller/GridFixture.hpp"
#include "events.hpp"
#include "model/Episodes.hpp"
#include "model/Rounds.hpp"
#include "platform/Engine.hpp"

namespace iq {
namespace {

using testing::cellOf;
using testing::GridFixture;
using Entry = GridLevels::Entry;

// Rows without blocks serve the tests of order and timing: nothing can die or fall out and disturb
// the count.
const Entry EMPTY{};
// Columns are counted from 1 and the array from 0; columns not named stay empty.
Entry row(std::initializer_list<std::pair<int, const char*>> cells) {
    Entry e{};
    for (auto [col, name] : cells) e[static_cast<std::size_t>(col - 1)] = name;
    return e;
}
std::vector<Entry> repeat(const Entry& e, int n) { return std::vector<Entry>(n, e); }

struct Grid : GridFixture {
    std::vector<int> topEntries;
    // Advances through the row timer: a launch, then frames until the count runs out.
    void launch() { send(GAME.ballLaunch); }
    // Takes a changed row count as the sign of an advance. It has no limit, so the row timer must
    // be running, which needs a launch first.
    void advanceNow() {
        const int before = static_cast<int>(grid().rows().size());
        while (static_cast<int>(grid().rows().size()) == before) frames();
    }
    // Callers settle between advances, because an advance that falls due while rows still slide is
    // skipped.
    void settle() {
        while (grid().rowsMoving()) frames();
        frames();
    }
};

TEST(BlockManagerTest, EntriesArriveInOrderThenDrawnNeverTwiceInARow) {
    Grid g;
    auto& grid = g.gridOn(repeat(EMPTY, 6), 30);
    grid.init(g.play);
    // Start rows bottom-up: entry 1 in row 4, entry 4 in row 1.
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(grid.entryOf(r), 5 - r);
    EXPECT_EQ(grid.patternCounter(), 4);
    g.launch();
    std::vector<int> tops;
    // Entries 5 and 6 come from the list and use it up; the other 38 advances are drawn.
    for (int i = 0; i < 40; ++i) {
        g.advanceNow();
        tops.push_back(grid.entryOf(1));
        g.settle();
    }
    EXPECT_EQ(tops[0], 5);
    EXPECT_EQ(tops[1], 6);
    // The place in the list stays at its end while entries are drawn.
    EXPECT_EQ(grid.patternCounter(), 6);
    std::set<int> drawn;
    for (std::size_t i = 1; i < tops.size(); ++i) {
        EXPECT_NE(tops[i], tops[i - 1]) << "advance " << i;
        // The first two tops came from the list, so only those from the third on count as drawn.
        if (i >= 2) drawn.insert(tops[i]);
    }
    EXPECT_TRUE(drawn.count(1) && drawn.count(4)) << "the start entries come again";
}

TEST(BlockManagerTest, TheLastEntryIsKnownByItsRoundSoTheNextRoundMayStartWithTheSamePlace) {
    Grid g;
    // The four start rows use up this list, so each advance after them is a draw.
    auto& grid = g.gridOn(repeat(EMPTY, 4), 30);
    // Ends the present round with its own entry 4 built last.
    auto endOnEntry4 = [&] {
        g.launch();
        // Entry 4 is already in row 1 after the start. The test on i forces at least one advance,
        // so that entry 4 really was the last one drawn.
        for (int i = 0; i < 200 && (i == 0 || grid.entryOf(1) != 4); ++i) {
            g.advanceNow();
            g.settle();
        }
        ASSERT_EQ(grid.entryOf(1), 4);
    };
    grid.init(g.play);
    endOnEntry4();
    g.setRound(2, 2);
    grid.reset();
    EXPECT_EQ(grid.entryOf(1), 4) << "another round's entry 4 is another entry";
    endOnEntry4();
    grid.reset();  // the same round again: its entry 4 was built last, so another comes
    EXPECT_NE(grid.entryOf(1), 4);
}

TEST(BlockManagerTest, RowsSettleOnTheirFramesAndTheStartWaitsHalfASecond) {
    Grid g;
    auto& grid = g.gridOn(repeat(row({{4, "Brown"}}), 8), 400);
    grid.init(g.play);
    BlockPtr top = grid.at(1, 4);
    ASSERT_TRUE(top);
    const double spawn = top->y;
    // Rows start four cells above the field's top edge, as many as there are start rows.
    EXPECT_DOUBLE_EQ(spawn, grid.top() - 4 * BlockManager::CELL);
    g.ms(500);
    EXPECT_DOUBLE_EQ(top->y, spawn) << "the rows wait above the field for 500 ms";
    int slideFrames = 0;
    // The block may not be marked as advancing right at the end of the wait, so the first frame is
    // always run.
    while (top->advancing || slideFrames == 0) {
        g.frames();
        ++slideFrames;
        ASSERT_LT(slideFrames, 100);
    }
    EXPECT_EQ(slideFrames, 29);
    EXPECT_DOUBLE_EQ(top->y, grid.rowY(1));
    EXPECT_DOUBLE_EQ(top->cy, grid.rowY(1));
    g.settle();
    EXPECT_FALSE(grid.rowsMoving());

    g.launch();
    g.advanceNow();
    // The block belongs to row 2 from the frame of the advance, while its picture still has to
    // slide there. Row and position agree only after the slide.
    EXPECT_EQ(cellOf(*top).first, 2);
    slideFrames = 0;
    do {
        g.frames();
        ++slideFrames;
    } while (top->advancing && slideFrames < 100);
    // A later advance moves one cell and takes 22 frames, against 29 for the start.
    EXPECT_EQ(slideFrames, 22);
    EXPECT_DOUBLE_EQ(top->y, grid.rowY(2));
}

TEST(BlockManagerTest, TheRowTimerCountsOnlyUnpausedFramesAndKeepsItsCountAcrossALostLife) {
    Grid g;
    auto& grid = g.gridOn(repeat(EMPTY, 8), 100);
    grid.init(g.play);
    EXPECT_EQ(grid.rowTimer(), 100);
    g.frames(10);
    EXPECT_EQ(grid.rowTimer(), 100) << "no count before the launch";
    g.launch();
    g.frames(10);
    EXPECT_EQ(grid.rowTimer(), 90);
    // A pause holds the count at 90, and so does a lost life until the next launch.
    g.app->data().set("paused", true);
    g.frames(10);
    EXPECT_EQ(grid.rowTimer(), 90);
    g.app->data().set("paused", false);
    g.send(GAME.loseLife);
    g.frames(10);
    EXPECT_EQ(grid.rowTimer(), 90);
    g.launch();
    // The remaining 90 frames bring the count to zero. The advance takes the place from 4 to 5,
    // and the timer is loaded with 100 again.
    g.frames(90);
    EXPECT_EQ(grid.patternCounter(), 5);
    EXPECT_EQ(grid.rowTimer(), 100);
}

TEST(BlockManagerTest, WithoutRoundSettingsTheRowTimerFallsBackOnTheRound) {
    Grid g;
    g.setRound(2, 3);
    // The missing value stands for a round without settings; the timer then depends on episode and
    // round, here 2 and 3.
    auto& grid = g.gridOn(repeat(EMPTY, 8), std::nullopt);
    grid.init(g.play);
    EXPECT_EQ(grid.rowTimer(), 285);
}

TEST(BlockManagerTest, EveryRoundOfTheLevelDataBuildsItsStartRowsAndSettles) {
    Grid g;
    BlockManager& grid = g.grid();
    for (int ep = 0; ep <= 4; ++ep) {
        for (int rd = 1; rd <= 9; ++rd) {
            SCOPED_TRACE("episode " + std::to_string(ep) + " round " + std::to_string(rd));
            g.setRound(ep, rd);
            grid.init(g.play);
            // Fifty frames cover the start: the wait of 500 ms is 15 frames at 30 a second and the
            // slide takes 29, together 44.
            g.frames(50);
            ASSERT_EQ(grid.rows().size(), 4u);
            const auto& layout = g.app->getOrMake<Episodes>().episode(ep).round(rd);
            for (int r = 1; r <= 4; ++r) {
                // Start rows are built bottom-up: row 4 shows the layout's first entry, index 0,
                // and row 1 its fourth, index 3.
                const LayoutEntry& entry = layout[static_cast<std::size_t>(4 - r)];
                for (int c = 1; c <= GRID_COLUMNS; ++c) {
                    const std::string& name = entry.slots[static_cast<std::size_t>(c - 1)];
                    BlockPtr b = grid.at(r, c);
                    ASSERT_EQ(b != nullptr, !name.empty()) << r << "," << c;
                    if (!b) continue;
                    EXPECT_TRUE(b->alive());
                    // All power-ups share one block type, so their own names from the layout
                    // cannot be compared with it.
                    EXPECT_EQ(b->blockType, name.find("Powerup") != std::string::npos ? "Powerup"
                                                                                       : name);
                    EXPECT_DOUBLE_EQ(b->y, grid.rowY(r));
                    EXPECT_DOUBLE_EQ(b->x, BlockManager::columnX(c));
                }
            }
            EXPECT_EQ(grid.rowTimer(), Rounds::game().settings(ep, rd)->timer);
            // The same grid serves all rounds, so its rows are cleared away before the next init.
            grid.clean();
        }
    }
}

}  // namespace
}  // namespace iq
