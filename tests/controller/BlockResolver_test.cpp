// The grid's answers to block events: area effects with their neighbour orders and timings,
// clouds, beams and shocks, splits, spider and ghost moves, zombie conversions, and the
// cancelling of pending work by refills and stops. The grid's cells agree with their blocks
// after every frame.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "controller/BlockManager.hpp"
#include "controller/GridFixture.hpp"
#include "events.hpp"
#include "platform/Engine.hpp"
#include "platform/Stage.hpp"

namespace iq {
namespace {

using testing::cellOf;
using testing::GridFixture;
using testing::Sent;
using Entry = GridLevels::Entry;
using Cell = BlockManager::Cell;

// A row with the same block in each column, so that a block put in it has neighbours on both
// sides.
Entry full(const char* name) {
    Entry e{};
    e.fill(name);
    return e;
}
// Works on its own copy of the row, so the given one can be used again. An empty name clears a
// cell, which is how the split test makes its holes.
Entry with(Entry e, std::initializer_list<std::pair<int, const char*>> cells) {
    for (auto [col, name] : cells) e[static_cast<std::size_t>(col - 1)] = name;
    return e;
}

// Builds a chosen picture of rows, then plays the part of the blocks by sending their events, so
// that each answer of the grid can be tested without waiting for the block to ask for it.
struct Grid : GridFixture {
    // A grid whose start rows are the given rows, top first, followed by `more` entries.
    BlockManager& start(std::vector<Entry> top, std::vector<Entry> more = {}, int timer = 100000) {
        // Entries arrive bottom-up, so the rows are turned round: of four given rows the last
        // becomes entry 1 and lands in row 4, the first becomes entry 4 and lands in row 1.
        std::vector<Entry> entries(top.rbegin(), top.rend());
        entries.insert(entries.end(), more.begin(), more.end());
        auto& g = gridOn(entries, timer);
        g.init(play);
        settle();
        return g;
    }
    // The 40 extra frames are more than a second, so that nothing of the start is still going on
    // when a test begins.
    void settle() {
        for (int i = 0; i < 200 && grid().rowsMoving(); ++i) frames();
        frames(40);
    }
    void launch() { send(GAME.ballLaunch); }
    // The zombie at (2, 4) converting the Brown at (2, 5), a second into the conversion.
    std::pair<BlockPtr, BlockPtr> conversionUnderWay() {
        // The right neighbour is tried first, so the Brown is the victim although the Bricks in
        // row 3 touch the zombie too.
        auto& grid = start({Entry{}, with(Entry{}, {{4, "Zombie"}, {5, "Brown"}}), full("Brick"),
                            Entry{}});
        BlockPtr zombie = grid.at(2, 4), victim = grid.at(2, 5);
        sendBlock("zombify", zombie);
        ms(1000);
        return {zombie, victim};
    }
    // Goes through the app's manager as a block's own event would. The grid answers within the
    // call, so tests may check cells and overlays right after it.
    void sendBlock(const std::string& phase, const BlockPtr& target,
                   std::initializer_list<std::pair<const char*, Value>> fields = {}) {
        AppEvent e("block", phase, Value(target));
        for (const auto& [k, v] : fields) e.with(k, v);
        app->manager().dispatchEvent(e);
    }
    // The cells of the blocks whose deaths were sent, in order, and their sources.
    std::vector<Cell> deadCells(std::size_t from = 0) const {
        // The first `from` deaths are skipped, which lets a test leave out the centre's own.
        // Events without a block, such as the one for the cleared grid, are left out as well.
        std::vector<Cell> out;
        auto all = events("block", "dead");
        for (std::size_t i = from; i < all.size(); ++i)
            if (auto b = all[i].target.as<Block>()) out.push_back(cellOf(*b));
        return out;
    }
    // Effects such as the blast ring are added to the stage's root, so a higher count shows that
    // one has appeared.
    int stageChildren() { return engine->stage().root()->numChildren(); }
};

TEST(BlockResolverTest, AreaEffectsReachTheLivingNeighboursInTheirOrderAndTime) {
    struct Case {
        const char* phase;  // what the centre sends
        double delayMs;
        std::vector<Cell> order;  // of the deaths, for a centre at (2, 2)
        bool ring;
    };
    // The blast goes above, above right, above left, right, left, below right, below left, below.
    // The fire begins below and ends with the right and left neighbours.
    const std::vector<Cell> blast = {{1, 2}, {1, 3}, {1, 1}, {2, 3}, {2, 1}, {3, 3}, {3, 1}, {3, 2}};
    const std::vector<Cell> fire = {{3, 2}, {3, 3}, {3, 1}, {1, 2}, {1, 1}, {1, 3}, {2, 3}, {2, 1}};
    for (const Case& c : {Case{"bombArea", 100, blast, true}, Case{"burnArea", 75, fire, false},
                          Case{"shock", 0, {}, false}}) {
        SCOPED_TRACE(c.phase);
        Grid g;
        auto& grid = g.start({full("Brown"), full("Brown"), full("Brown"), Entry{}});
        BlockPtr centre = grid.at(2, 2);
        // The centre dies first and its death is counted in deadBefore, so the lists compared
        // later hold only neighbours.
        centre->explode();
        const std::size_t deadBefore = g.events("block", "dead").size();
        const int children = g.stageChildren();
        g.sendBlock(c.phase, centre, {{"source", Value("fireBall")}});
        if (c.order.empty()) {
            // A robot's shock: every living neighbour at once, nobody dies.
            for (auto [r, col] : blast) EXPECT_EQ(grid.at(r, col)->overlayKind(), "shock");
            // Column 4 is two away from the centre, outside the shock.
            EXPECT_EQ(grid.at(2, 4)->overlay, nullptr);
            continue;
        }
        // The delay is tested from both sides: for the bomb nothing has died after 60 ms and all
        // has after 140, for the fire the looks are at 35 and 115 ms.
        g.ms(c.delayMs - 40);
        EXPECT_EQ(g.events("block", "dead").size(), deadBefore);
        g.ms(80);
        // Fire only sets the neighbours alight after its delay; their deaths are sent when they
        // have burnt out.
        if (c.phase == std::string("burnArea")) g.ms(700);  // burning takes 650 ms
        EXPECT_EQ(g.deadCells(deadBefore), c.order);
        // The source given with the area event is handed on to each victim. The centre died before
        // that event, so it is left out.
        for (const Sent& s : g.events("block", "dead"))
            if (s.target.as<Block>() != centre) {
EXPECT_EQ(s.text("source"), "fireBall");
}
        // Only the blow-up draws a ring; the fire adds nothing to the stage's root.
        EXPECT_EQ(g.stageChildren() > children, c.ring);
    }
}

TEST(BlockResolverTest, ACornerBlowUpReachesOnlyTheNeighboursThatExist) {
    Grid g;
    auto& grid = g.start({full("Brown"), full("Brown"), Entry{}, Entry{}});
    BlockPtr corner = grid.at(1, 1);
    corner->explode();
    g.sendBlock("bombArea", corner);
    g.ms(150);
    // This is the blast order with the missing cells passed over: right, below right, below. The
    // first death is the corner's own and is skipped.
    EXPECT_EQ(g.deadCells(1), (std::vector<Cell>{{1, 2}, {2, 2}, {2, 1}}));
}

TEST(BlockResolverTest, ABombPowerupShowsItsRingAtOnceAndBlowsUpFourNeighbours) {
    Grid g;
    auto& grid = g.start(
        {full("Brown"), with(full("Brown"), {{2, "BombPowerup"}}), full("Brown"), Entry{}});
    BlockPtr bomb = grid.at(2, 2);
    ASSERT_EQ(bomb->powerupType, PowerupType::Bomb);
    const int children = g.stageChildren();
    // No area event is sent by hand here: the power-up's death alone sets off ring and blasts.
    bomb->explode();  // the power-up's own death
    EXPECT_GT(g.stageChildren(), children);
    g.ms(150);
    // Below, above, right, left: the corners are spared, unlike in the blow-up of a bombArea
    // event.
    EXPECT_EQ(g.deadCells(1), (std::vector<Cell>{{3, 2}, {1, 2}, {2, 3}, {2, 1}}));
    for (std::size_t i = 1; i < g.events("block", "dead").size(); ++i)
        EXPECT_EQ(g.events("block", "dead")[i].text("source"), "BombPowerup");
}

TEST(BlockResolverTest, CloudsAndBeamsTakeTheirSides) {
    Grid g;
    auto& grid = g.start({full("Brown"), full("Brown"), full("Brown"), full("Brown")});
    // The blocks are remembered by their first cells, because a dead block leaves the grid and
    // could not be asked for its state there.
    std::map<Cell, BlockPtr> at;
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= GRID_COLUMNS; ++c) at[{r, c}] = grid.at(r, c);
    BlockPtr uno = at[Cell(1, 4)];
    uno->direction = "right";
    uno->explode();
    g.sendBlock("unoCloud", uno);
    EXPECT_FALSE(at[Cell(1, 3)]->alive()) << "the cloud drifts right: the left one goes";
    EXPECT_TRUE(at[Cell(1, 5)]->alive());

    BlockPtr red = at[Cell(2, 4)];
    red->explode();
    g.sendBlock("redCloud", red);
    // The red cloud takes both sides and needs no direction.
    EXPECT_FALSE(at[Cell(2, 3)]->alive());
    EXPECT_FALSE(at[Cell(2, 5)]->alive());

    BlockPtr ogre = at[Cell(3, 4)];
    ogre->explode();
    const std::size_t before = g.events("block", "dead").size();
    g.sendBlock("ogreBeam", ogre);
    // The beam runs outwards from column 4 and reaches the edge last: column 1 still lives after
    // 380 ms and is hit by 430.
    g.ms(380);
    EXPECT_TRUE(at[Cell(3, 1)]->alive());
    g.ms(50);
    for (int c : {1, 2, 3, 5, 6, 7}) EXPECT_FALSE(at[Cell(3, c)]->alive()) << c;
    g.ms(700);
    // The deaths come in pairs, left before right, each pair one column further out.
    EXPECT_EQ(g.deadCells(before),
              (std::vector<Cell>{{3, 3}, {3, 5}, {3, 2}, {3, 6}, {3, 1}, {3, 7}}));

    BlockPtr skull = at[Cell(4, 6)];
    skull->explode();
    const std::size_t beforeSkull = g.events("block", "dead").size();
    g.sendBlock("skullBeam", skull);
    g.ms(1200);
    // The beam goes up column 6 from row 4. Cell (3, 6) already fell to the ogre's beam, so only
    // rows 2 and 1 have a block to lose.
    EXPECT_EQ(g.deadCells(beforeSkull), (std::vector<Cell>{{2, 6}, {1, 6}}));
}

TEST(BlockResolverTest, ASplitterSplitsIntoAsManySinglesAsThereAreCellsUpToThree) {
    struct Case {
        bool sevenRows;
        std::size_t singles;
        std::size_t rows;  // rows after the split
    };
    // Two empty cells besides the Splitter's own in rows 1 to 6: with seven rows two singles
    // jump; with four rows a fifth, empty one is added first and three jump.
    for (const Case& c : {Case{true, 2, 7}, Case{false, 3, 5}}) {
        SCOPED_TRACE(c.sevenRows);
        Grid g;
        const Entry brick = full("Brick");
        // The holes are at (1, 7) and (3, 2), and the Splitter is in row 4. Everything else is
        // Brick.
        std::vector<Entry> top = {with(brick, {{7, ""}}), brick, with(brick, {{2, ""}}),
                                  with(brick, {{4, "Splitter"}})};
        std::vector<Entry> more;
        if (c.sevenRows) {
            // Rows arrive on top: the start rows end up as rows 4 to 7.
            top = {with(brick, {{4, "Splitter"}}), brick, brick, brick};
            // Entry 5 is pushed down twice and ends in row 3, entry 7 stays in row 1. The holes
            // are again at (1, 7) and (3, 2) and the Splitter at (4, 4), so both cases differ only
            // in the rows below it.
            more = {with(brick, {{2, ""}}), brick, with(brick, {{7, ""}})};
        }
        auto& grid = g.start(top, more, c.sevenRows ? 30 : 100000);
        if (c.sevenRows) {
            g.launch();
            while (grid.rows().size() < 7) g.frames();
            g.send(GAME.loseLife);  // no more rows
            g.settle();
        }
        BlockPtr splitter = grid.at(4, 4);
        ASSERT_EQ(splitter->blockType, "Splitter");
        // The place is noted before the explosion, as the singles set out from there.
        const double sx = splitter->x, sy = splitter->y;
        splitter->explode();
        g.frames(2);
        // The added row goes to the bottom as row 5, so the Splitter's own cell is still (4, 4) in
        // both cases.
        EXPECT_EQ(grid.rows().size(), c.rows);
        std::vector<BlockPtr> singles;
        for (int r = 1; r <= static_cast<int>(grid.rows().size()); ++r)
            for (int col = 1; col <= GRID_COLUMNS; ++col)
                if (BlockPtr b = grid.at(r, col); b && b->blockType == "SplitterSingle")
                    singles.push_back(b);
        ASSERT_EQ(singles.size(), c.singles);
        // The gate is closed while singles jump. An advance now would move the rows under their
        // targets.
        EXPECT_FALSE(grid.gateOpen());
        for (const BlockPtr& b : singles) {
            EXPECT_TRUE(b->jumping);
            // A single owns its new cell at once, but its body is switched off until it lands, so
            // nothing can hit it on the way.
            EXPECT_FALSE(b->body()->isActive());
            EXPECT_NE(b->x, BlockManager::columnX(cellOf(*b).second)) << "on their way";
            EXPECT_LT(std::abs(b->x - sx) + std::abs(b->y - sy), 100) << "they start at the splitter";
        }
        if (c.sevenRows) {
            // Both empty cells of rows 1 to 6 took one.
            EXPECT_EQ(grid.at(1, 7)->blockType, "SplitterSingle");
            EXPECT_EQ(grid.at(3, 2)->blockType, "SplitterSingle");
        }
        EXPECT_EQ(grid.at(4, 4), nullptr) << "never into the splitter's own cell";
        // The jump is over after 220 ms; then position, body and cell have to agree again.
        g.ms(220);
        EXPECT_TRUE(grid.gateOpen());
        for (const BlockPtr& b : singles) {
            EXPECT_FALSE(b->jumping);
            EXPECT_TRUE(b->body()->isActive());
            EXPECT_DOUBLE_EQ(b->x, BlockManager::columnX(cellOf(*b).second));
            EXPECT_DOUBLE_EQ(b->y, grid.rowY(cellOf(*b).first));
            EXPECT_DOUBLE_EQ(b->cy, b->y);
        }
    }
}

TEST(BlockResolverTest, ALastSplitterStartsNoFeverTillItsSinglesAreGone) {
    Grid g;
    auto& grid = g.start({Entry{}, with(Entry{}, {{4, "Splitter"}}), Entry{}, Entry{}});
    grid.at(2, 4)->explode();
    // No block lives at this moment, but the split is still to come, so the grid must not count as
    // cleared.
    EXPECT_EQ(g.count("game", "feverMode"), 0u);
    g.ms(300);
    // The grid has far more than three free cells, so the split yields its full number.
    EXPECT_EQ(grid.aliveCount(), 3);
    for (int r = 1; r <= static_cast<int>(grid.rows().size()); ++r)
        for (int c = 1; c <= GRID_COLUMNS; ++c)
            if (BlockPtr b = grid.at(r, c); b && b->alive()) {
                EXPECT_NE(std::make_pair(r, c), std::make_pair(2, 4));
                // The third of these deaths clears the grid, and fever starts once.
                b->explode();
            }
    EXPECT_EQ(g.count("game", "feverMode"), 1u);
}

TEST(BlockResolverTest, ARefillOrAStopCancelsAPendingSplit) {
    for (bool refill : {true, false}) {
        SCOPED_TRACE(refill);
        Grid g;
        auto& grid = g.start({full("Brick"), with(Entry{}, {{4, "Splitter"}}), Entry{}, Entry{}});
        // The split does not happen within this call, which leaves room for the refill or the stop
        // to come first.
        grid.at(2, 4)->explode();
        if (refill)
            grid.refill(100000);
        else
            grid.roundComplete();
        g.ms(400);
        // The pool is searched rather than the rows, since a single left over from the split need
        // not be in a row.
        for (const BlockPtr& b : grid.pool())
            if (b->blockType == "SplitterSingle") {
EXPECT_TRUE(b->sleeping());
}
        // A cancelled split must open the gate again, or the row timer would wait for good.
        EXPECT_TRUE(grid.gateOpen());
    }
}

TEST(BlockResolverTest, SpidersHopToAnAdjoiningCellButNeverColumnOneAndGhostsNeverToTheCorner) {
    Grid g;
    // Row 1 empty but for the spider at (1, 2); the ghost alone in row 3.
    auto& grid = g.start({with(Entry{}, {{2, "Spider"}}), full("Brick"),
                          with(Entry{}, {{5, "Ghost"}}), full("Brick")});
    // Row 2 is solid Brick, so the spider can only move within row 1, from column 2 to column 7.
    BlockPtr spider = grid.at(1, 2), ghost = grid.at(3, 5);
    std::set<Cell> spiderCells, ghostCells;
    for (int i = 0; i < 60; ++i) {
        const Cell from = cellOf(*spider);
        g.sendBlock("findEmpty", spider, {{"type", Value("spider")}});
        // The cell changes within the call, while the picture takes 400 ms to follow.
        const Cell to = cellOf(*spider);
        // With no empty cell around it (the ghost may have taken the last) it stays.
        EXPECT_EQ(grid.gateOpen(), to == from);
        // During the hop the body is only a sensor: it still notices contacts but stops no ball.
        EXPECT_EQ(spider->body()->isSensor(), to != from);
        EXPECT_LE(std::abs(to.first - from.first), 1);
        EXPECT_LE(std::abs(to.second - from.second), 1);
        EXPECT_GT(to.second, 1);
        spiderCells.insert(to);
        // Waits a little longer than the hop of 400 ms, so the gate is open and the spider at rest
        // before the ghost moves.
        g.ms(420);
        EXPECT_TRUE(grid.gateOpen());
        EXPECT_FALSE(spider->body()->isSensor());
        EXPECT_DOUBLE_EQ(spider->x, BlockManager::columnX(to.second));

        g.sendBlock("findEmpty", ghost, {{"type", Value("ghost")}});
        ghostCells.insert(cellOf(*ghost));
        EXPECT_NE(cellOf(*ghost), Cell(1, 1));
        // The ghost is at its new place in the same call, without a hop and without closing the
        // gate for one.
        EXPECT_DOUBLE_EQ(ghost->x, BlockManager::columnX(cellOf(*ghost).second)) << "no travelling";
    }
    // The step checks would also pass for a block that never moved; the numbers of cells visited
    // rule that out.
    EXPECT_GT(spiderCells.size(), 3u);
    EXPECT_GT(ghostCells.size(), 5u);
    EXPECT_EQ(ghostCells.count({1, 1}), 0u);
}

TEST(BlockResolverTest, ABlockInRowSevenOrBelowStaysWhereItIs) {
    Grid g;
    auto& grid = g.start({full("Brick"), full("Brick"), full("Brick"), with(Entry{}, {{3, "Ghost"}})},
                         {full("Brick"), full("Brick"), full("Brick")}, 30);
    // The start puts the ghost in row 4, and three rows from the timer push it to row 7. The lost
    // life then stops the timer.
    g.launch();
    while (grid.rows().size() < 7) g.frames();
    g.send(GAME.loseLife);
    BlockPtr ghost = grid.at(7, 3);
    ASSERT_TRUE(ghost);
    g.sendBlock("findEmpty", ghost, {{"type", Value("ghost")}});
    EXPECT_EQ(grid.at(7, 3), ghost);
}

TEST(BlockResolverTest, TheRowTimerWaitsForAClosedGateAndAdvancesInTheFrameItOpens) {
    Grid g;
    auto& grid = g.start({with(Entry{}, {{3, "Spider"}}), Entry{}, Entry{}, Entry{}},
                         {Entry{}, Entry{}, Entry{}}, 10);
    BlockPtr spider = grid.at(1, 3);
    g.launch();
    // Five of the ten frames are counted before the hop, so the count runs out in the middle of
    // the 12 frames for which the gate is closed.
    g.frames(5);
    g.sendBlock("findEmpty", spider, {{"type", Value("spider")}});
    ASSERT_FALSE(grid.gateOpen());
    int closedFrames = 0;
    while (!grid.gateOpen()) {
        // The advance is due for part of this loop but must be held back as long as the gate is
        // closed.
        EXPECT_EQ(grid.patternCounter(), 4);
        g.frames();
        ++closedFrames;
        ASSERT_LT(closedFrames, 30);
    }
    EXPECT_NEAR(closedFrames, 12, 1);  // the 400 ms hop
    EXPECT_EQ(grid.patternCounter(), 5) << "the advance came in the frame the gate opened";
    // The timer is loaded again only with the advance itself, so it shows the full ten.
    EXPECT_EQ(grid.rowTimer(), 10);
}

TEST(BlockResolverTest, AnAdvanceDueDuringASlideIsSkippedButTheTimerStartsAgain) {
    Grid g;
    auto& grid = g.start({Entry{}, Entry{}, Entry{}, Entry{}}, {with(Entry{}, {{1, "Brown"}}),
                                                              with(Entry{}, {{1, "Brown"}})},
                         10);
    g.launch();
    while (grid.patternCounter() == 4) g.frames();
    ASSERT_TRUE(grid.rowsMoving());
    // A slide takes 22 frames and the timer only 10, so the next advance falls due in the middle
    // of the first slide.
    g.frames(10);
    EXPECT_TRUE(grid.rowsMoving());
    EXPECT_EQ(grid.patternCounter(), 5);
    // The skipped advance is not made up for: the timer is loaded afresh, and the place in the
    // list stays at 5.
    EXPECT_EQ(grid.rowTimer(), 10);
}

// --- zombies ------------------------------------------------------------------------------

TEST(BlockResolverTest, AZombieInfectsItsFirstEligibleNeighbourAndTakesItsCell) {
    struct Case {
        Entry row2;  // the zombie at (2, 4)
        Cell victim;
    };
    const Entry z = with(Entry{}, {{4, "Zombie"}});
    // The order is right, left, above. With a Brown on the right the Brick on the left is spared;
    // a power-up on the right is passed over for that Brick; with another Zombie on the right and
    // nothing on the left, the Brown above is taken.
    for (const Case& c : {Case{with(z, {{5, "Brown"}, {3, "Brick"}}), {2, 5}},
                          Case{with(z, {{5, "LifePowerup"}, {3, "Brick"}}), {2, 3}},
                          Case{with(z, {{5, "Zombie"}}), {1, 4}}}) {
        Grid g;
        auto& grid = g.start({with(Entry{}, {{4, "Brown"}}), c.row2, full("Brick"), Entry{}});
        BlockPtr zombie = grid.at(2, 4);
        BlockPtr victim = grid.at(c.victim.first, c.victim.second);
        // The victim is not turned into a Zombie itself: another block takes its cell. Its type is
        // kept to show that it stays the same.
        const std::string kind = victim->blockType;
        g.sendBlock("zombify", zombie);
        EXPECT_TRUE(victim->transforming);
        EXPECT_EQ(victim->overlayKind(), "zombify");
        // Both blocks hold a way to cancel, and both lose it when the conversion is given up.
        EXPECT_TRUE(victim->cancelZombie && zombie->cancelZombie);
        // A second call passes over the victim already under conversion.
        g.sendBlock("zombify", zombie);
        // The looks are at 4750, 4850 and 5150 ms: the victim still has its cell, then cancelling
        // is over and the gate is closed, then the new Zombie is in place.
        g.ms(4750);
        EXPECT_EQ(grid.at(c.victim.first, c.victim.second), victim);
        g.ms(100);
        EXPECT_FALSE(victim->cancelZombie) << "past the point of cancelling";
        EXPECT_FALSE(grid.gateOpen());
        g.ms(300);
        BlockPtr now = grid.at(c.victim.first, c.victim.second);
        ASSERT_TRUE(now);
        EXPECT_EQ(now->blockType, "Zombie");
        EXPECT_TRUE(now->alive());
        EXPECT_TRUE(victim->sleeping());
        EXPECT_FALSE(victim->transforming);
        EXPECT_TRUE(grid.gateOpen());
        EXPECT_TRUE(g.events("block", "dead").empty()) << "parked without a death";
        EXPECT_EQ(kind, victim->blockType);
    }
}

TEST(BlockResolverTest, AConversionWhoseVictimDiesOrIsParkedIsGivenUpAtOnce) {
    enum class End { Explodes, Burns, Parked };
    // No time passes between the victim's end and the checks, so the conversion has to be given up
    // in answer to the end itself, not by a later timer.
    for (End end : {End::Explodes, End::Burns, End::Parked}) {
        SCOPED_TRACE(static_cast<int>(end));
        Grid g;
        const auto [zombie, victim] = g.conversionUnderWay();
        BlockManager& grid = g.grid();
        ASSERT_TRUE(victim->transforming);
        switch (end) {
            case End::Explodes: victim->explode(); break;
            case End::Burns:
                victim->burn();
                // Burning takes 650 ms, about 20 frames, so 40 are enough. The loop stops at the
                // death so that the checks follow it directly.
                for (int i = 0; i < 40 && g.deaths().empty(); ++i) g.frames();
                ASSERT_EQ(g.deaths().size(), 1u) << "burnt out";
                break;
            // Parking sends no death, so the conversion must notice this end in another way.
            case End::Parked: victim->reset(); break;
        }
        EXPECT_FALSE(victim->transforming);
        EXPECT_FALSE(victim->cancelZombie);
        EXPECT_FALSE(zombie->cancelZombie) << "the zombie's blow-up has nothing left to cancel";
        // A conversion given up must not leave the gate closed, or no more rows would come.
        EXPECT_TRUE(grid.gateOpen());
    }
}

TEST(BlockResolverTest, AConversionIsCancelledOrAbandonedBeforeTheZombieTakesTheCell) {
    enum class End { Cancel, VictimDies, Refill, VictimDiesDuringTheCloud };
    for (End end : {End::Cancel, End::VictimDies, End::Refill, End::VictimDiesDuringTheCloud}) {
        SCOPED_TRACE(static_cast<int>(end));
        Grid g;
        const auto [zombie, victim] = g.conversionUnderWay();
        BlockManager& grid = g.grid();
        switch (end) {
            case End::Cancel: zombie->cancelZombie(); break;
            case End::VictimDies: victim->explode(); break;
            case End::Refill: grid.refill(100000); break;
            case End::VictimDiesDuringTheCloud:
                // With the second already spent this is 4900 ms: too late to cancel, but before
                // the new Zombie has the cell.
                g.ms(3900);
                victim->burn();
                break;
        }
        if (end == End::Cancel) {
            EXPECT_EQ(victim->overlay, nullptr) << "the bubbles go";
            EXPECT_FALSE(victim->transforming);
        }
        // Six seconds more go past the full length of a conversion, so any step still pending
        // would have happened.
        g.ms(6000);
        // Any Zombie besides the first could only come from the conversion. It may exist in the
        // pool but must be parked.
        for (const BlockPtr& b : grid.pool())
            if (b->blockType == "Zombie" && b != zombie) {
EXPECT_TRUE(b->sleeping());
}
        EXPECT_TRUE(grid.gateOpen());
        if (end == End::Cancel) {
            EXPECT_TRUE(victim->alive());
            // After cancelling, the Brown keeps both its life and its cell.
            EXPECT_EQ(grid.at(2, 5), victim);
            // It can be infected again later.
            g.sendBlock("zombify", zombie);
            EXPECT_TRUE(victim->transforming);
        }
        if (end == End::VictimDies || end == End::VictimDiesDuringTheCloud) {
            EXPECT_EQ(grid.at(2, 5), nullptr);
            // The parked block, placed again, stays what it is.
            victim->place(100, 100);
            // A step left over from the old conversion would act on the block now that it is in
            // use again, and this second gives it time to show.
            g.ms(1000);
            EXPECT_TRUE(victim->alive());
        }
    }
}

}  // namespace
}  // namespace iq
