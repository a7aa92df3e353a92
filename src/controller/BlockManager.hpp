// The block grid of a round: seven columns into which rows of blocks arrive from the top on
// the row timer, the pool of blocks reused by kind, the warning of row 7 and the fall below
// it, fever when the grid is cleared in time, and the answers to the blocks' events (deaths,
// area effects, splits, moves and zombie conversions; BlockResolver.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "controller/Block.hpp"
#include "controller/GridScope.hpp"
#include "framework/events/AppEvent.hpp"
#include "framework/events/Manager.hpp"
#include "framework/u.hpp"
#include "framework/util/Loop.hpp"
#include "model/Rounds.hpp"
#include "platform/Group.hpp"
#include "platform/Timers.hpp"
#include "platform/Tweens.hpp"

namespace iq {

inline constexpr int GRID_COLUMNS = 7;
inline constexpr int WARNING_ROW = 7;

// Where the grid's rounds come from: a round's entries (seven slots, "" for an empty cell)
// and the round table that gives its row timers.
struct GridLevels {
    using Entry = std::array<std::string, GRID_COLUMNS>;
    std::function<std::vector<Entry>(int episode, int round)> entries;
    Rounds rounds = Rounds::game();
};

class BlockManager : public Module {
public:
    // One grid row: its cells, column 1 first, and the entry it was built from (0: none).
    struct Row {
        std::array<BlockPtr, GRID_COLUMNS> cells{};
        int entry = 0;
    };
    using Cell = std::pair<int, int>;  // row, column, from 1

    static constexpr int START_ROWS = 4;
    static constexpr double CELL = 45;
    static constexpr double START_MS = 500;
    static constexpr double VOICE_MS = 750;
    static constexpr double WARNING_MS = 200;
    static constexpr double REFILL_MS = 1250;
    static constexpr double FEVER_REFILL_MS = 500;
    static constexpr int FEVER_FRAMES = 300;
    static constexpr double SLIDE = 0.2;
    static constexpr double BURN_AREA_MS = 75;
    static constexpr double DESTROY_AREA_MS = 100;
    static constexpr double BEAM_MS = 400;
    static constexpr double SPLIT_MS = 1;
    static constexpr double JUMP_MS = 200;
    static constexpr double HOP_MS = 400;
    static constexpr double INFECT_MS = 4800;
    static constexpr double MOUTH_MS = 100;
    static constexpr double CLOUD_MS = 300;
    static constexpr double LOSE_FADE_MS = 200;

    BlockManager(App& app, std::string key);
    ~BlockManager() override;
    // One per App, made on first use and kept in the App's registry under "BlockManager".
    static BlockManager& of(App& app);

    // The level data the grid reads (the game's own unless a test gives other rounds).
    void setLevels(GridLevels levels) { levels_ = std::move(levels); }

    // --- lifecycle ----------------------------------------------------------------------
    // Starts the grid of a round in the play group: four start rows, the slide 500 ms later.
    void init(const platform::GroupPtr& group);
    // Stops the grid (round complete, a fall): no more block events, no advances.
    void roundComplete();
    // Parks every block and brings four new rows after the delay.
    void refill(double delayMs = REFILL_MS);
    // Stop, clean, then init with the same play group.
    void reset();
    // Ends the grid: every block cleaned, the pool emptied.
    void clean();

    // --- area effects -------------------------------------------------------------------
    void burnArea(std::optional<std::string> source, int row, int col);
    void destroyArea(std::optional<std::string> source, int row, int col,
                     std::optional<platform::Point> at = {});

    // --- reading --------------------------------------------------------------------------
    const std::vector<Row>& rows() const { return rows_; }
    const std::vector<BlockPtr>& pool() const { return pool_; }
    BlockPtr at(int row, int col) const;  // null for an empty or missing cell
    int aliveCount() const;
    double top() const;  // T: row r rests at T + 45 r
    static double columnX(int col) { return CELL * col - 21.5; }
    double rowY(int row) const { return top() + CELL * row; }
    int rowTimer() const { return rowTimer_; }
    int patternCounter() const { return counter_; }
    bool rowsMoving() const { return rowsMoving_; }
    bool gateOpen() const { return gateOpen_; }
    bool refilling() const { return refilling_; }
    bool roundTimeOver() const { return roundTimeOver_; }
    bool listeningToBlocks() const { return static_cast<bool>(blockListener_); }
    int feverLeft() const { return feverLeft_; }
    bool feverRunning() const { return static_cast<bool>(feverOp_); }
    bool rowTimerRunning() const { return static_cast<bool>(rowTimerOp_); }
    const std::optional<std::string>& dyingKind() const { return dyingKind_; }
    // The cell a block of the grid stands in, or last stood in before it left the rows;
    // (0, 0) for a block the grid never placed.
    Cell cellOf(const Block& b) const;
    // The entry a row was built from (0 for an empty row or a missing one).
    int entryOf(int row) const;
    // Whether every block in cell (r, c) is known to stand in (r, c), and in one cell only.
    bool invariantHolds(std::string* why = nullptr) const;

private:
    struct Conversion;
    struct LastEntry {
        int episode = -1, round = -1, entry = 0;
        bool operator==(const LastEntry&) const = default;
    };

    // --- rows ---------------------------------------------------------------------------
    BlockPtr makeBlock(const std::string& name, int row, int col, double x, double y);
    // Builds a row from entry p (1-based; 0 draws one) as row r; `fromAbove` for the start
    // and refill rows, which wait five rows above their place. A row that must hold blocks
    // (a forced one) draws again only among entries with blocks.
    Row buildRow(int entry, int row, bool fromAbove, bool needBlocks = false);
    int nextEntry();
    int drawEntry() const;
    void advance(bool forced = false);
    void startSlide();
    void slideFrame();
    void startRowTimer();
    void stopRowTimer();
    void loadRowTimer();
    void loadEarlyRowTimer();
    void earlyRow();
    void warnRow(const std::vector<std::pair<std::weak_ptr<Block>, std::uint64_t>>& blocks);
    void startFever();
    void feverFrame();
    void completeRound();
    void stop();
    void halt();
    // Ends the generation: its work is cancelled, and so are the conversions under way.
    void newGeneration();
    void listenBlocks();
    void unlistenBlocks();
    void onGame(const AppEvent& e);

    // --- warning sound ------------------------------------------------------------------
    void playWarningSound();
    void stopWarningSound();
    void pauseWarningSound();
    void resumeWarningSound();

    // --- the resolver (BlockResolver.cpp) -------------------------------------------------
    void onBlock(const AppEvent& e);
    void deathSteps(const BlockPtr& target, const AppEvent& e);
    void split(int row, int col, double x, double y);
    std::vector<Cell> emptyCells(std::optional<Cell> leaveOut);
    void findEmpty(const BlockPtr& target, const std::string& type);
    void startConversion(const BlockPtr& zombie);
    void convert(const std::shared_ptr<Conversion>& cv);
    void endConversion(const std::shared_ptr<Conversion>& cv, bool openGate);
    void abandonConversionsOf(const BlockPtr& victim);
    void cancelConversions();
    template <class F>
    void eachNeighbour(int row, int col, std::initializer_list<Cell> offsets, F&& fn);

    int episode() const;
    int round() const;
    bool fever() const;

    GridLevels levels_;
    platform::GroupPtr group_;
    std::vector<Row> rows_;
    std::vector<BlockPtr> pool_;
    std::unordered_map<const Block*, Cell> cells_;  // where each block of the pool stands
    std::vector<GridLevels::Entry> patterns_;
    int counter_ = 0;
    std::optional<LastEntry> last_;
    int rowTimer_ = 0;
    bool ballInPlay_ = false;
    bool roundTimeOver_ = false;
    bool rowsMoving_ = false;
    bool gateOpen_ = true;
    bool refilling_ = false;
    int feverLeft_ = 0;
    std::optional<std::string> dyingKind_;

    LoopOp slideOp_, feverOp_;  // in the round
    LoopOp rowTimerOp_;         // in the generation
    // The round: from `init` to `clean` (the start voice, beams, jumps and hops, the slide,
    // fever).
    GridScope round_{app(), {&slideOp_, &feverOp_}};
    // A generation of rows: ended by every refill, stop and clean (the start and refill
    // rows' timer, the row timer, the warning, area effects, splits, conversions' steps).
    GridScope generation_{app(), {&rowTimerOp_}};
    std::vector<std::shared_ptr<Conversion>> conversions_;
    platform::TimerHandle warningTimer_;  // the warning of the present row 7
    std::optional<int> warningChannel_;
    bool warningPaused_ = false;
    ListenerRef blockListener_, gameListener_;
};

}  // namespace iq
