// The grid in play: the warning of row 7 and the fall below it, fever and its end, the
// refill, the round time running out, early rows and the round's completion. The grid's
// cells agree with their blocks after every frame.
#include <gtest/gtest.h>

#include "controller/BlockManager.hpp"
#include "controller/GridFixture.hpp"
#include "events.hpp"
#include "platform/Engine.hpp"

namespace iq {
namespace {

using testing::GridFixture;
using testing::Sent;
using Entry = GridLevels::Entry;

// Columns are counted from 1, as in grid.at, so column 1 is stored at index 0. Columns not named
// stay empty. A column of 0 would become a huge index after the cast.
Entry row(std::initializer_list<std::pair<int, const char*>> cells) {
    Entry e{};
    for (auto [col, name] : cells) e[static_cast<std::size_t>(col - 1)] = name;
    return e;
}

// Steps a grid from one advance to the next and kills its blocks on demand. A launch has to come
// before advanceNow, because the row timer does not count until then.
struct Grid : GridFixture {
    void launch() { send(GAME.ballLaunch); }
    // Watches both the list place and the number of rows, since either may stand still: the place
    // stops at the end of the list, and the row count can be the same again once a row has left.
    void advanceNow() {
        const auto before = grid().patternCounter();
        const auto rows = grid().rows().size();
        // The limit turns a stopped row timer into a failure instead of an endless loop. FAIL only
        // leaves this helper, so the calling test carries on.
        for (int i = 0; i < 2000; ++i) {
            if (grid().patternCounter() != before || grid().rows().size() != rows) return;
            frames();
        }
        FAIL() << "no advance came";
    }
    // One further frame runs in any case, even if no row was moving at the call.
    void settle() {
        for (int i = 0; i < 200 && grid().rowsMoving(); ++i) frames();
        frames();
    }
    // The row count is read again on each pass, because the death of the last living block can
    // empty the rows at once, in the middle of these loops.
    void killAll() {
        for (int r = 1; r <= static_cast<int>(grid().rows().size()); ++r)
            for (int c = 1; c <= GRID_COLUMNS; ++c)
                if (BlockPtr b = grid().at(r, c); b && b->alive()) b->explode();
    }
    // Kills living blocks, from the top, until n are left.
    void killDownTo(int n) {
        // The living are counted again before each kill, so the loops run on without effect once n
        // is reached, and a grid that already has n or fewer is left alone.
        for (int r = 1; r <= static_cast<int>(grid().rows().size()); ++r)
            for (int c = 1; c <= GRID_COLUMNS; ++c)
                if (BlockPtr b = grid().at(r, c); b && b->alive() && grid().aliveCount() > n)
                    b->explode();
    }
};

TEST(BlockGridPlayTest, RowSevenIsWarnedAfter200msAndARowPushedToEightFallsAndRestarts) {
    Grid g;
    auto& grid = g.gridOn(std::vector<Entry>(8, row({{1, "Brown"}, {5, "Brick"}})), 40);
    grid.init(g.play);
    g.settle();
    g.launch();
    // Four start rows and three advances make seven rows, which puts entry 1, the lowest start
    // row, in row 7.
    for (int i = 0; i < 3; ++i) {
        g.advanceNow();
        g.settle();
    }
    ASSERT_EQ(grid.rows().size(), 7u);
    BlockPtr warnedBrown = grid.at(7, 1);
    EXPECT_TRUE(warnedBrown->warned) << "warned 200 ms after the advance";
    EXPECT_TRUE(grid.at(7, 5)->warned);
    EXPECT_FALSE(grid.at(6, 1)->warned);

    // The eighth row is entry 8 at the top. It pushes entry 1 from row 7 to row 8.
    g.advanceNow();
    // The push to row 8 is answered at once: the first fall restarts the round.
    ASSERT_EQ(g.count("game", "restartRound"), 1u);
    // The event's value is a table counted from 1, and its first item is the block that fell
    // first. Column 1 falls before column 5, hence the Brown.
    const Sent restart = g.events("game", "restartRound")[0];
    auto list = restart.fields.get("value").asTable();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->length(), 2u);
    EXPECT_EQ(list->get(1).as<Block>(), warnedBrown);
    // The grid stops listening at the first fall, which is why the Brick's death from the same row
    // brings no second restart.
    EXPECT_FALSE(grid.listeningToBlocks());
    EXPECT_FALSE(grid.rowTimerRunning());
    // Both blocks of the row fell; only the first fall was answered.
    EXPECT_EQ(g.events("block", "dead").size(), 2u);
    for (const auto& r : grid.rows())
        for (const BlockPtr& b : r.cells)
            if (b) {
                EXPECT_FALSE(b->listening()) << "balls hit nothing until the round is made anew";
            }
    g.frames(100);
    EXPECT_TRUE(warnedBrown->sleeping()) << "parked at the end of its fall";
}

TEST(BlockGridPlayTest, ARowOfPowerupsPushedBelowFallsWithoutARestart) {
    Grid g;
    std::vector<Entry> entries(8, row({{3, "Brick"}}));
    entries[0] = row({{2, "LifePowerup"}, {6, "LinePowerup"}});  // ends in row 4
    auto& grid = g.gridOn(entries, 40);
    grid.init(g.play);
    g.settle();
    g.launch();
    // Four advances carry the row from 4 to 8, one further than the warning.
    for (int i = 0; i < 4; ++i) {
        g.advanceNow();
        g.settle();
    }
    EXPECT_EQ(g.count("game", "restartRound"), 0u);
    EXPECT_EQ(g.events("block", "dead").size(), 2u);
    // Unlike the fall of a Brown, this one leaves the grid at work: it still answers block events.
    EXPECT_TRUE(grid.listeningToBlocks());
    // Row 8 held no living block any more: it left the list.
    EXPECT_EQ(grid.rows().size(), 7u);
}

TEST(BlockGridPlayTest, APowerupFallingAsTheLastBlockAfterTheRoundTimeCompletesTheRound) {
    // Both runs see the same fall. Only the round time decides what the empty grid leads to.
    for (bool timeOver : {true, false}) {
        SCOPED_TRACE(timeOver);
        Grid g;
        // The later entries hold no blocks, so the power-up stays the only one in the grid through
        // all four advances.
        std::vector<Entry> entries(8, Entry{});
        entries[0] = row({{2, "LifePowerup"}});  // the last row of the start, row 4
        auto& grid = g.gridOn(entries, 40);
        grid.init(g.play);
        g.settle();
        g.launch();
        if (timeOver) g.send(GAME.roundTime);
        for (int i = 0; i < 4; ++i) {
            g.advanceNow();
            g.settle();
        }
        // A block that falls out is reported with the type penalty, and this is the first death of
        // the test.
        EXPECT_EQ(g.events("block", "dead")[0].text("type"), "penalty");
        EXPECT_EQ(g.count("game", "restartRound"), 0u);
        // The empty grid counts as for any last block: the round completes, or fever starts.
        EXPECT_EQ(g.count("game", "roundComplete"), timeOver ? 1u : 0u);
        EXPECT_EQ(g.count("game", "feverMode"), timeOver ? 0u : 1u);
    }
}

TEST(BlockGridPlayTest, ClearingTheGridStartsFeverAndARefillFromTheNextEntries) {
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        Grid g;
        g.app->data().set("feverShown", shown);
        auto& grid = g.gridOn(std::vector<Entry>(10, row({{2, "Brown"}})), 300);
        grid.init(g.play);
        g.settle();
        g.launch();
        g.killAll();
        const auto all = g.events("block", "dead");
        // Four Browns die, one in each start row. The fifth event is the grid's own and names no
        // block, hence the nil target below.
        ASSERT_EQ(all.size(), 5u);
        EXPECT_EQ(all.back().text("type"), "allBlocksDead");
        EXPECT_TRUE(all.back().target.isNil());
        EXPECT_TRUE(g.app->data().get("fever").asBool());
        EXPECT_EQ(g.count("ball", "fever"), 1u);
        EXPECT_EQ(g.count("game", "feverMode"), 1u);
        // The info event for fever goes out only while feverShown is not yet set.
        EXPECT_EQ(g.count("info", "fever"), shown ? 0u : 1u);
        EXPECT_TRUE(grid.refilling());
        EXPECT_TRUE(grid.rows().empty());
        // The refill after the first clearing comes between 1200 and 1300 ms, so the rows are
        // looked at on both sides of it.
        g.ms(1200);
        EXPECT_TRUE(grid.rows().empty());
        g.ms(100);
        ASSERT_EQ(grid.rows().size(), 4u);
        // A refill numbers its rows the other way round from the start: row 1 takes entry 5 and
        // row 4 takes entry 8, while at the start row 4 took entry 1.
        for (int r = 1; r <= 4; ++r) EXPECT_EQ(grid.entryOf(r), 4 + r) << "top-down";
        EXPECT_TRUE(grid.rowTimerRunning());
        // Cleared again during fever: a refill after 500 ms, no second fever.
        g.settle();
        g.killAll();
        EXPECT_EQ(g.count("game", "feverMode"), 1u);
        g.ms(520);
        EXPECT_EQ(grid.rows().size(), 4u);
        // Entries 9 and 10 are the last of the list. Rows 3 and 4 get drawn entries, so they are
        // not checked.
        EXPECT_EQ(grid.entryOf(1), 9);
        EXPECT_EQ(grid.entryOf(2), 10);
    }
}

TEST(BlockGridPlayTest, FeverEndsAfter300FramesWithAnEarlyRowOnlyWhenFiveOrFewerAreAlive) {
    for (int left : {6, 5}) {
        SCOPED_TRACE(left);
        Grid g;
        // The row timer of 1000 frames outlasts the 300 frames of fever, so an advance seen here
        // can only come from the end of fever.
        auto& grid = g.gridOn(std::vector<Entry>(12, row({{2, "Brown"}, {4, "Brown"}})), 1000);
        grid.init(g.play);
        g.settle();
        g.launch();
        g.killAll();
        ASSERT_TRUE(grid.feverRunning());
        g.ms(1300);
        g.settle();
        // The refill brings four rows of two Browns, eight in all. Two or three of them die, which
        // leaves six or five on either side of the limit.
        g.killDownTo(left);
        const int counter = grid.patternCounter();
        while (grid.feverRunning()) g.frames();
        EXPECT_FALSE(g.app->data().get("fever").asBool());
        EXPECT_EQ(g.count("fever", "time"), 1u);
        // The place in the list shows whether a row came: it moves by one with five alive and
        // stays with six.
        EXPECT_EQ(grid.patternCounter(), left <= 5 ? counter + 1 : counter);
        EXPECT_EQ(grid.rowTimer(), left <= 5 ? 1000 : grid.rowTimer());
    }
}

TEST(BlockGridPlayTest, ALostLifeEndsFeverSilently) {
    Grid g;
    auto& grid = g.gridOn(std::vector<Entry>(12, row({{2, "Brown"}})), 1000);
    grid.init(g.play);
    g.settle();
    g.launch();
    g.killAll();
    g.send(GAME.loseLife);
    EXPECT_FALSE(grid.feverRunning());
    EXPECT_FALSE(g.app->data().get("fever").asBool());
    // 400 frames go past the 300 that fever would have lasted, so an end by time that was still
    // pending would show up here.
    g.frames(400);
    EXPECT_EQ(g.count("fever", "time"), 0u);
}

TEST(BlockGridPlayTest, AfterTheRoundTimeRowsComeEmptyAndTheLastDeathCompletesTheRound) {
    Grid g;
    auto& grid = g.gridOn(std::vector<Entry>(8, row({{2, "Brown"}})), 40);
    grid.init(g.play);
    g.settle();
    g.launch();
    g.send(GAME.roundTime);
    // The Browns still live, so the end of the round time alone does not complete the round.
    EXPECT_EQ(g.count("game", "roundComplete"), 0u);
    g.advanceNow();
    EXPECT_EQ(grid.patternCounter(), 5) << "the place in the list moves on";
    // Entry 5 has a Brown in column 2, but the row is built without it and reports entry 0.
    EXPECT_EQ(grid.entryOf(1), 0);
    EXPECT_EQ(grid.at(1, 2), nullptr);
    g.settle();
    g.killAll();
    EXPECT_EQ(g.count("game", "roundComplete"), 1u);
    EXPECT_EQ(g.count("game", "feverMode"), 0u);
}

TEST(BlockGridPlayTest, AnEmptyGridCompletesTheRoundWhenTheTimeRunsOutOrALifeIsLost) {
    struct Case {
        bool fever;
        bool loseLifeAfter;
        std::size_t completions;
    };
    // Without fever the round time completes the empty round at once. During fever it does not,
    // and the lost life, which ends the fever, completes it then.
    for (const Case& c : {Case{false, false, 1}, Case{true, false, 0}, Case{true, true, 1}}) {
        // The trace reads as two digits, so "10" is the case with fever and no lost life.
        SCOPED_TRACE(std::to_string(c.fever) + std::to_string(c.loseLifeAfter));
        Grid g;
        auto& grid = g.gridOn(std::vector<Entry>(8, Entry{}), 40);
        grid.init(g.play);
        // The flag is set by hand in the app data, so the case needs no clearing of a grid first.
        g.app->data().set("fever", c.fever);
        g.send(GAME.roundTime);
        if (c.loseLifeAfter) g.send(GAME.loseLife);
        EXPECT_EQ(g.count("game", "roundComplete"), c.completions);
    }
}

TEST(BlockGridPlayTest, InTheFirstRoundADeathLeavingTwoBringsARowAtOnceAndAForcedRowIsNeverEmpty) {
    Grid g;
    g.setRound(1, 1);
    std::vector<Entry> entries(8, row({{3, "Brown"}}));
    entries[5] = Entry{};  // entry 6 holds no block: the forced row takes entry 1
    auto& grid = g.gridOn(entries, 60);
    grid.init(g.play);
    g.settle();
    g.launch();
    g.advanceNow();  // entry 5
    g.settle();
    g.send(GAME.loseLife);  // the row timer stands still from here
    // Five Browns live after the advance. Going down to three must not bring a row yet; the next
    // death, which leaves two, does.
    g.killDownTo(3);
    EXPECT_EQ(grid.patternCounter(), 5);
    g.killDownTo(2);
    EXPECT_EQ(grid.patternCounter(), 6);
    // The place moves on to 6 although the row is built from entry 1, so place and entry differ
    // here.
    EXPECT_EQ(grid.entryOf(1), 1);
    EXPECT_EQ(grid.rowTimer(), 60) << "reloaded";
    // After the round time, no early row.
    g.settle();
    g.send(GAME.roundTime);
    // The forced row added a Brown, so three live again and the kills pass through two once more,
    // this time without a new row.
    g.killDownTo(1);
    EXPECT_EQ(grid.patternCounter(), 6);
}

TEST(BlockGridPlayTest, ARefillParksABurningBlockWhichThenSendsNoDeath) {
    Grid g;
    auto& grid = g.gridOn(std::vector<Entry>(8, Entry{}), 1000);
    std::vector<Entry> entries(8, Entry{});
    entries[3] = row({{1, "Brown"}, {2, "Brown"}});  // row 1 at the start
    g.gridOn(entries, 1000);
    grid.init(g.play);
    g.settle();
    BlockPtr burning = grid.at(1, 1);
    // A burning block no longer counts as living, although its death has not been sent yet.
    burning->burn();
    grid.at(1, 2)->explode();  // the last living block: fever and a refill
    EXPECT_TRUE(burning->sleeping());
    // Two seconds are longer than a block burns, so a death still on its way would have been sent
    // by now.
    g.ms(2000);
    std::size_t fromTheBurning = 0;
    for (const Sent& s : g.events("block", "dead"))
        if (s.target.as<Block>() == burning) ++fromTheBurning;
    EXPECT_EQ(fromTheBurning, 0u);
}

TEST(BlockGridPlayTest, RowsBuiltDuringFeverLeaveOutTheFourBallPowerups) {
    Grid g;
    std::vector<Entry> entries(10, row({{1, "Brown"}}));
    // The index starts at 4, so the four start rows have only Browns and the refill takes entries
    // 5 to 8, which are all of the mixed kind.
    for (int k = 4; k < 10; ++k)
        entries[static_cast<std::size_t>(k)] =
            row({{1, "StrongBallPowerup"}, {2, "PointsBallPowerup"}, {3, "AcidBallPowerup"},
                 {4, "BombBallPowerup"}, {5, "TimedPointsBallPowerup"}, {6, "MysteryPowerup"},
                 {7, "Brown"}});
    auto& grid = g.gridOn(entries, 1000);
    grid.init(g.play);
    g.settle();
    g.launch();
    g.killAll();
    g.ms(1300);
    ASSERT_EQ(grid.rows().size(), 4u);
    for (int c = 1; c <= 4; ++c) EXPECT_EQ(grid.at(1, c), nullptr) << c;
    // The ball power-up in column 5 is not one of the four left out; it is built like the others.
    for (int c = 5; c <= 7; ++c) EXPECT_NE(grid.at(1, c), nullptr) << c;
}

TEST(BlockGridPlayTest, LoseFadesTheBlocksOutAndParksThem) {
    Grid g;
    auto& grid = g.gridOn(std::vector<Entry>(8, row({{1, "Brown"}})), 1000);
    grid.init(g.play);
    g.settle();
    g.send(GAME.lose);
    EXPECT_FALSE(grid.listeningToBlocks());
    // The blocks are not parked at once: 250 ms cover the fading.
    g.ms(250);
    for (const auto& r : grid.rows())
        for (const BlockPtr& b : r.cells)
            if (b) {
                EXPECT_TRUE(b->sleeping());
            }
    // Parking is no death. If these blocks sent one, the lost game could be taken for a cleared
    // grid.
    EXPECT_TRUE(g.events("block", "dead").empty());
    g.send(GAME.replay);
    EXPECT_TRUE(grid.listeningToBlocks());
}

TEST(BlockGridPlayTest, TheNextRoundReusesParkedBlocksOfTheSameKind) {
    Grid g;
    auto& grid = g.gridOn(std::vector<Entry>(8, row({{1, "Brown"}, {2, "LifePowerup"}})), 1000);
    grid.init(g.play);
    g.settle();
    grid.at(1, 1)->explode();
    g.ms(400);
    const std::size_t made = grid.pool().size();
    // The refill parks the blocks still in the rows, so together with the one that exploded all
    // four Browns are free for reuse.
    grid.refill(0);
    g.frames(2);
    // Four rows again: the parked Browns serve, every power-up is new.
    EXPECT_EQ(grid.pool().size(), made + 4);
}

}  // namespace
}  // namespace iq
