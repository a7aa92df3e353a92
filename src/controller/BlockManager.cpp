/*
 * Holds the grid as two records that must change together: `rows_` tells which block stands in a
 * cell, `cells_` in which cell a block stands. `init` builds the start rows above the screen;
 * later the row timer or an early row calls `advance`, which raises the row numbers, puts a new
 * row at the front and lets the frame-by-frame slide carry the blocks to the places their cells
 * name. Work tied to the present rows is scheduled in `generation_`, work that may outlast them in
 * `round_`. A refill replaces the rows and ends the generation, and `clean` ends both scopes
 * before the pool is emptied.
 */
#include "controller/BlockManager.hpp"

#include <algorithm>

#include "config.hpp"
#include "controller/BlockFactory.hpp"
#include "controller/FeverFlame.hpp"
#include "events.hpp"
#include "framework/core/Constants.hpp"
#include "framework/core/Data.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/util/Audio.hpp"
#include "framework/util/Inventory.hpp"
#include "model/Episodes.hpp"
#include "model/Powerups.hpp"
#include "model/Rounds.hpp"
#include "platform/Engine.hpp"

namespace iq {

BlockManager::BlockManager(App& app, std::string key) : Module(app, std::move(key)) {
    // The game's own level data: the episode's layout of the round and the round table.
    App* a = &app;
    levels_.entries = [a](int episode, int round) {
        std::vector<GridLevels::Entry> out;
        for (const LayoutEntry& e : a->getOrMake<Episodes>().episode(episode).round(round))
            out.push_back(e.slots);
        return out;
    };
}

// The grid goes with its App, after the loop and the bus: their lists go with them, and the
// scopes cancel the timers and tweens still pending.
BlockManager::~BlockManager() = default;

BlockManager& BlockManager::of(App& app) {
    return app.getOrMake<BlockManager>("BlockManager");
}

int BlockManager::episode() const {
    return static_cast<int>(app().inventory().number("episode"));
}
int BlockManager::round() const { return static_cast<int>(app().inventory().number("round")); }
bool BlockManager::fever() const { return app().data().get("fever").asBool(); }

double BlockManager::top() const {
    const double screenTop = app().constants().get("screenTop").asNumber(0);
    const double hud = GameConstants::of(app()).hudHeight;
    return screenTop + hud - 22.5 + 3;
}

// Rows and columns count from 1, the containers from 0. The null for a cell outside the grid is
// relied on by the neighbour loops, which ask for row 0 or column 8 without a test of their own.
BlockPtr BlockManager::at(int row, int col) const {
    if (row < 1 || row > static_cast<int>(rows_.size()) || col < 1 || col > GRID_COLUMNS)
        return nullptr;
    return rows_[static_cast<std::size_t>(row - 1)].cells[static_cast<std::size_t>(col - 1)];
}

// Counts cells, not the pool, so parked blocks are left out and the count is 0 while a refill
// waits for its rows.
int BlockManager::aliveCount() const {
    int n = 0;
    for (const Row& r : rows_)
        for (const BlockPtr& b : r.cells)
            if (b && b->alive()) ++n;
    return n;
}

BlockManager::Cell BlockManager::cellOf(const Block& b) const {
    // The keys are raw pointers kept valid by `pool_`, which holds its blocks until `clean`
    // empties both, so an entry outlives the block's stay in the rows.
    auto it = cells_.find(&b);
    return it == cells_.end() ? Cell{0, 0} : it->second;
}

int BlockManager::entryOf(int row) const {
    if (row < 1 || row > static_cast<int>(rows_.size())) return 0;
    return rows_[static_cast<std::size_t>(row - 1)].entry;
}

bool BlockManager::invariantHolds(std::string* why) const {
    std::vector<const Block*> seen;
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        for (std::size_t c = 0; c < GRID_COLUMNS; ++c) {
            const Block* b = rows_[r].cells[c].get();
            if (!b) continue;
            const int row = static_cast<int>(r) + 1, col = static_cast<int>(c) + 1;
            std::string fault;
            const auto [r2, c2] = cellOf(*b);
            if (r2 != row || c2 != col)
                fault = "block in (" + std::to_string(row) + ", " + std::to_string(col) +
                        ") is known at (" + std::to_string(r2) + ", " + std::to_string(c2) + ")";
            else if (std::find(seen.begin(), seen.end(), b) != seen.end())
                fault = "a block stands in two cells, one of them (" + std::to_string(row) +
                        ", " + std::to_string(col) + ")";
            if (!fault.empty()) {
                if (why) *why = fault;
                return false;
            }
            seen.push_back(b);
        }
    }
    return true;
}

// --- making blocks and rows ---------------------------------------------------------------

BlockPtr BlockManager::makeBlock(const std::string& name, int row, int col, double x, double y) {
    BlockPtr block;
    // A parked block is reused only when its `blockType` equals the name. Power-ups carry the
    // shared type "Powerup", so one laid under a longer name is made new.
    for (const BlockPtr& b : pool_) {
        if (b->sleeping() && b->blockType == name) {
            block = b;
            break;
        }
    }
    if (!block) {
        block = BlockFactory::of(app()).make(name);
        pool_.push_back(block);
    }
    // Only this half of the record is written here; each caller puts the returned block into
    // `rows_` itself, at the same row and column.
    cells_[block.get()] = {row, col};
    block->place(x, y);
    block->cx = x;
    block->cy = y;
    // If still set from an earlier use, the flag would make `startConversion` pass this block
    // over.
    block->transforming = false;
    return block;
}

// Entry numbers start at 1, so 0 is free to mean that the round has no entries.
int BlockManager::drawEntry() const {
    const auto n = static_cast<long long>(patterns_.size());
    return n == 0 ? 0 : static_cast<int>(app().engine().random().range(1, n));
}

// Goes through the entries in order and then draws at random. With 6 entries and the counter at 4
// after `init`, the calls give 5, 6 and from then on draws, the counter staying at 6.
int BlockManager::nextEntry() {
    const int n = static_cast<int>(patterns_.size());
    ++counter_;
    if (counter_ > n) {
        counter_ = n;
        return drawEntry();
    }
    return counter_;
}

BlockManager::Row BlockManager::buildRow(int entry, int row, bool fromAbove, bool needBlocks) {
    Row cells{};
    // After the round time new rows come empty, which lets the grid be cleared for good, except in
    // fever. `last_` is left as it was.
    if (roundTimeOver_ && !fever()) return cells;
    const int n = static_cast<int>(patterns_.size());
    if (n == 0) return cells;
    // An entry outside 1 to n becomes a draw: in a round of 3 entries, `init` asks for entry 4 and
    // gets a random one.
    int p = entry >= 1 && entry <= n ? entry : drawEntry();
    // The same entry never comes twice in a row, also not across rounds and restarts; the
    // entry is known by its episode, round and place in the round.
    const int ep = episode(), rd = round();
    auto same = [&](int k) { return last_ && *last_ == LastEntry{ep, rd, k}; };
    auto empty = [&](int k) {
        const auto& slots = patterns_[static_cast<std::size_t>(k - 1)];
        return std::all_of(slots.begin(), slots.end(), [](const std::string& x) { return x.empty(); });
    };
    // A forced row that has to draw again draws among the entries with blocks.
    bool choice = false;
    // Guards the loop below against running forever. With two entries, the last row built from 1
    // and entry 2 empty, no draw could pass both tests, so the empty entry is then allowed.
    for (int k = 1; k <= n; ++k) choice = choice || (!same(k) && !empty(k));
    const bool skipEmpty = needBlocks && choice;
    // A single entry has to repeat, so it skips the loop. The entry asked for is kept even when
    // empty; only a draw that replaces it must have blocks.
    if (n > 1)
        while (same(p) || (skipEmpty && p != entry && empty(p))) p = drawEntry();
    last_ = LastEntry{ep, rd, p};
    cells.entry = p;

    // Rows rest at top() + 45 * row. A start row 4 waits at top() - 45 for its place at top() +
    // 180, which is 225 lower; an advancing row 1 starts at top(), one cell above its place.
    const double y = fromAbove ? top() - CELL * (5 - row) : top() + CELL * (row - 1);
    const bool feverOn = fever();
    const GridLevels::Entry& slots = patterns_[static_cast<std::size_t>(p - 1)];
    for (int c = 1; c <= GRID_COLUMNS; ++c) {
        const std::string& name = slots[static_cast<std::size_t>(c - 1)];
        if (name.empty()) continue;
        // The level data's own names: a timed or mystery glass is laid as usual.
        if (const PowerupEffect* p = findPowerup(name); feverOn && p && p->outInFever) continue;
        BlockPtr b = makeBlock(name, row, c, columnX(c), y);
        b->advancing = true;
        if (b->blockType == "Powerup") b->startTimer();
        cells.cells[static_cast<std::size_t>(c - 1)] = b;
        if (group_) group_->insertAt(1, b);
    }
    return cells;
}

// --- start, slide, row timer, advance -----------------------------------------------------

void BlockManager::init(const platform::GroupPtr& group) {
    group_ = group;
    const int ep = episode(), rd = round();
    listenBlocks();
    if (!gameListener_)
        gameListener_ =
            app().manager().addEventListener(GAME, [this](const AppEvent& e) { onGame(e); });
    // The start rows take entries 1 to 4 by number, so `nextEntry` has to go on from 5.
    counter_ = START_ROWS;
    roundTimeOver_ = false;
    patterns_ = levels_.entries(ep, rd);
    // Must come before the rows are built, because `buildRow` leaves some power-ups out while
    // fever is on.
    app().data().set("fever", false);
    rows_.clear();
    // Entry 1 goes to row 4 and entry 4 to row 1, the order they would have if they had come down
    // one after another.
    for (int i = 1; i <= START_ROWS; ++i) rows_.push_back(buildRow(START_ROWS + 1 - i, i, true));
    loadRowTimer();
    generation_.after(START_MS, [this] { startSlide(); });
    round_.after(VOICE_MS, [this] {
        const auto n = app().engine().random().range(1, 16);
        Audio::of(app()).playSFX("sfx/monstersStart" + std::to_string(n) + ".mp3");
    });
}

void BlockManager::loadRowTimer() {
    rowTimer_ = levels_.rounds.rowTimer(episode(), round());
}

void BlockManager::loadEarlyRowTimer() {
    // A round without an early timer keeps the count that is already running.
    if (auto t = levels_.rounds.earlyRowTimer(episode(), round())) rowTimer_ = *t;
}

void BlockManager::startSlide() {
    round_.start(slideOp_, [this](const platform::FrameEvent&) { slideFrame(); });
}

void BlockManager::slideFrame() {
    const double T = top();
    bool moving = false;
    for (int r = static_cast<int>(rows_.size()); r >= 1; --r) {
        for (int c = 1; c <= GRID_COLUMNS; ++c) {
            BlockPtr b = at(r, c);
            // Jumping blocks are moved by their own tween and falling ones are past their place,
            // so neither is pulled to its cell nor keeps the slide going.
            if (!b || b->sleeping() || b->jumping || b->falling()) continue;
            const double place = T + CELL * cellOf(*b).first;
            // Each frame covers a fifth of the distance left: 9 of the first 45, then 7.2. Once
            // less than 0.5 is left the step is under 0.1 and the block snaps to its place; a
            // block already below its place gives a negative step and snaps at once.
            const double step = (place - b->y) * SLIDE;
            if (step < 0.1) {
                b->y = place;
                b->cy = place;
                b->advancing = false;
            } else {
                b->y += step;
                b->advancing = true;
                moving = true;
            }
        }
    }
    if (!moving) {
        round_.stop(slideOp_);
        // Lets the next `advance` through and releases conversions that wait for the rows to stand
        // still. An empty grid gets here on its first frame.
        rowsMoving_ = false;
    }
}

void BlockManager::startRowTimer() {
    generation_.start(rowTimerOp_, [this](const platform::FrameEvent&) {
        if (app().data().get("paused").asBool()) return;
        --rowTimer_;
        // With the gate shut the count runs on below 0, and the row comes on the first unpaused
        // frame after it opens. The timer is reloaded even if `advance` then returns because the
        // rows still move.
        if (rowTimer_ <= 0 && gateOpen_) {
            loadRowTimer();
            advance();
        }
    });
}

void BlockManager::stopRowTimer() { generation_.stop(rowTimerOp_); }

void BlockManager::earlyRow() {
    // Set before the advance, so the shorter or longer count holds even when the rows are already
    // moving and no row is added.
    loadEarlyRowTimer();
    advance(true);
}

void BlockManager::advance(bool forced) {
    if (rowsMoving_) return;
    rowsMoving_ = true;
    int entry = nextEntry();
    // An early row should bring blocks, so an empty entry gives way to entry 1; `buildRow` may
    // still replace that if it was the last one used.
    if (forced && entry >= 1 && entry <= static_cast<int>(patterns_.size())) {
        const auto& slots = patterns_[static_cast<std::size_t>(entry - 1)];
        if (std::all_of(slots.begin(), slots.end(), [](const std::string& s) { return s.empty(); }))
            entry = 1;
    }
    // The numbers go up by one here because the insertion below pushes each row one place back.
    // `slideFrame` and `at` rely on both having happened.
    for (Row& r : rows_)
        for (BlockPtr& b : r.cells)
            if (b && !b->sleeping()) {
                cells_[b.get()].first += 1;
                b->advancing = true;
            }
    // The insert position may be taken before `buildRow` runs, so `buildRow` must not change
    // `rows_`.
    rows_.insert(rows_.begin(), buildRow(entry, 1, false, forced));
    startSlide();

    const std::uint64_t gen = generation_.number();
    for (int r = static_cast<int>(rows_.size()); r >= 1; --r) {
        // A drop can run listeners that remove rows or start a new generation. The size is
        // therefore read again on each pass, and the remaining rows are left alone once the
        // generation number has changed.
        if (r > static_cast<int>(rows_.size()) || gen != generation_.number()) continue;
        if (r > WARNING_ROW) {
            stopWarningSound();
            for (int c = 1; c <= GRID_COLUMNS; ++c) {
                BlockPtr b = at(r, c);
                if (b && b->alive()) b->drop();
            }
        } else if (r == WARNING_ROW) {
            std::vector<std::pair<std::weak_ptr<Block>, std::uint64_t>> row7;
            for (int c = 1; c <= GRID_COLUMNS; ++c)
                if (BlockPtr b = at(r, c)) row7.emplace_back(b, b->life());
            // Only the present row 7 may warn, so a warning still pending for an earlier one is
            // dropped. The life numbers let `warnRow` tell these blocks from reused ones.
            warningTimer_.cancel();
            warningTimer_ = generation_.after(WARNING_MS, [this, row7] { warnRow(row7); });
        }
    }
}

void BlockManager::warnRow(
    const std::vector<std::pair<std::weak_ptr<Block>, std::uint64_t>>& blocks) {
    bool first = true;
    for (const auto& [weak, life] : blocks) {
        BlockPtr b = weak.lock();
        // In the 200 ms since the advance a block may have died, been reused from the pool or
        // moved to another row; none of these should warn.
        if (!b || !b->alive() || b->life() != life || cellOf(*b).first != WARNING_ROW)
            continue;
        b->warning();
        if (first) playWarningSound();
        first = false;
    }
}

// --- warning sound ------------------------------------------------------------------------

void BlockManager::playWarningSound() {
    Audio& audio = Audio::of(app());
    if (warningChannel_ && audio.isChannelActive(*warningChannel_)) return;
    warningChannel_ = audio.playSFX("sfx/warning.mp3");
    warningPaused_ = false;
}

void BlockManager::stopWarningSound() {
    if (warningChannel_) {
        Audio& audio = Audio::of(app());
        if (audio.isChannelActive(*warningChannel_)) audio.stop(*warningChannel_);
    }
    warningChannel_.reset();
    warningPaused_ = false;
}

void BlockManager::pauseWarningSound() {
    if (!warningChannel_ || warningPaused_) return;
    Audio& audio = Audio::of(app());
    // The flag is set only for a sound that was really playing, so `resumeWarningSound` restarts
    // nothing that had already ended.
    if (audio.isChannelPlaying(*warningChannel_)) {
        audio.pause(*warningChannel_);
        warningPaused_ = true;
    }
}

void BlockManager::resumeWarningSound() {
    if (!warningChannel_ || !warningPaused_) return;
    Audio::of(app()).resume(*warningChannel_);
    warningPaused_ = false;
}

// --- fever, refill, completion ------------------------------------------------------------

void BlockManager::startFever() {
    // No target is set on this event, and `onBlock` ignores events without a block as target, so
    // announcing the empty grid does not count as another death.
    AppEvent all(BLOCK.dead);
    all.with(FIELD.type, Value("allBlocksDead"));
    app().manager().dispatchEvent(all);
    // Clearing the grid during fever brings new rows after 500 ms instead of 1250, but the fever
    // frames keep running down and are not refilled.
    if (fever()) {
        refill(FEVER_REFILL_MS);
        return;
    }
    app().data().set("fever", true);
    if (group_) FeverFlame::make(app(), group_);
    app().manager().dispatchEvent(AppEvent(BALL.fever));
    app().manager().dispatchEvent(AppEvent(GAME.feverMode));
    feverLeft_ = FEVER_FRAMES;
    round_.stop(feverOp_);
    round_.start(feverOp_, [this](const platform::FrameEvent&) { feverFrame(); });
    refill();
    if (!app().data().get("feverShown").asBool())
        app().manager().dispatchEvent(AppEvent(INFO.fever));
}

void BlockManager::feverFrame() {
    if (--feverLeft_ > 0) return;
    app().data().set("fever", false);
    round_.stop(feverOp_);
    app().manager().dispatchEvent(AppEvent(FEVER.time));
    // With the flag already off, the early row is built as a normal one. It is left out after the
    // round time, when it would be empty, and during a refill, whose rows are on their way.
    if (aliveCount() <= 5 && !roundTimeOver_ && !refilling_) earlyRow();
}

void BlockManager::halt() {
    refilling_ = false;
    rowsMoving_ = false;
    // Whoever shut the gate may be cancelled together with the rows and never open it, which would
    // hold the row timer back for good.
    gateOpen_ = true;
    round_.stop(slideOp_);
}

void BlockManager::newGeneration() {
    // The scope cancels timers, but the flags and hooks that conversions set on their blocks lie
    // outside it and are cleared by the second call.
    generation_.reset();
    cancelConversions();
}

void BlockManager::refill(double delayMs) {
    halt();
    newGeneration();
    // Has to follow `halt`, which clears the flag.
    refilling_ = true;
    stopWarningSound();
    // The rows are taken out first, so anything a block's reset sets off finds an empty grid and
    // not half-parked rows.
    auto rows = std::exchange(rows_, {});
    for (const Row& r : rows)
        for (const BlockPtr& b : r.cells)
            if (b) b->reset();
    // A second refill or a stop within the delay cancels this step, so two sets of rows never
    // arrive. Entries go on from the counter and are not begun again at 1.
    generation_.after(delayMs, [this] {
        rows_.clear();
        for (int i = 1; i <= START_ROWS; ++i) {
            const int entry = nextEntry();
            rows_.push_back(buildRow(entry, i, true));
        }
        loadRowTimer();
        startSlide();
        // `newGeneration` ended the row timer. Without a ball in play it stays off until the
        // launch starts it.
        if (ballInPlay_) startRowTimer();
        refilling_ = false;
    });
}

void BlockManager::completeRound() { app().manager().dispatchEvent(AppEvent(GAME.roundComplete)); }

void BlockManager::listenBlocks() {
    if (blockListener_) return;
    blockListener_ =
        app().manager().addEventListener(BLOCK, [this](const AppEvent& e) { onBlock(e); });
}

void BlockManager::unlistenBlocks() {
    if (blockListener_) app().manager().removeEventListener(BLOCK, blockListener_);
    blockListener_ = nullptr;
}

// The game listener and the blocks stay, so a replay can listen to the blocks again through
// `onGame`.
void BlockManager::stop() {
    unlistenBlocks();
    newGeneration();
    // Rows on their way down still reach their places.
    if (!rowsMoving_) round_.stop(slideOp_);
}

void BlockManager::roundComplete() { stop(); }

void BlockManager::reset() {
    const platform::GroupPtr group = group_;
    stop();
    clean();
    init(group);
}

void BlockManager::clean() {
    stopRowTimer();
    round_.stop(feverOp_);
    stopWarningSound();
    unlistenBlocks();
    if (gameListener_) app().manager().removeEventListener(GAME, gameListener_);
    gameListener_ = nullptr;
    app().data().set("fever", false);
    halt();
    newGeneration();
    round_.reset();
    // Timers and tweens are cancelled by now, so none of them can reach a block being cleaned.
    // `last_` is kept on purpose of the no-repeat rule, which also holds over a restart.
    for (const BlockPtr& b : pool_) b->clean();
    pool_.clear();
    cells_.clear();
    rows_.clear();
    patterns_.clear();
    ballInPlay_ = false;
    roundTimeOver_ = false;
    dyingKind_.reset();
}

// --- game events ----------------------------------------------------------------------------

void BlockManager::onGame(const AppEvent& e) {
    if (e.is(GAME.ballLaunch)) {
        ballInPlay_ = true;
        startRowTimer();
        resumeWarningSound();
    } else if (e.is(GAME.loseLife)) {
        app().data().set("fever", false);
        round_.stop(feverOp_);
        // Fever may have held the end of the round back. With it off, rows built after the round
        // time are empty, so a grid that is empty now has nothing more to come.
        if (aliveCount() == 0 && roundTimeOver_) completeRound();
        ballInPlay_ = false;
        stopRowTimer();
        pauseWarningSound();
    } else if (e.is(GAME.pause)) {
        pauseWarningSound();
    } else if (e.is(GAME.resume)) {
        resumeWarningSound();
    } else if (e.is(GAME.replay)) {
        listenBlocks();
    } else if (e.is(GAME.lose)) {
        stop();
        DisplayMethods& dm = DisplayMethods::of(app());
        for (const Row& r : rows_)
            for (const BlockPtr& b : r.cells) {
                if (!b || b->sleeping()) continue;
                // The fade can outlast the block's present use; the life number keeps its end from
                // parking a block that has been reused.
                std::weak_ptr<Block> weak = b;
                const std::uint64_t life = b->life();
                dm.fadeOut(b, LOSE_FADE_MS, [weak, life] {
                    if (auto k = weak.lock(); k && k->life() == life && !k->cleaned()) k->reset();
                });
            }
        stopWarningSound();
    } else if (e.is(GAME.roundTime)) {
        roundTimeOver_ = true;
        // In fever an empty grid may be waiting for a refill, so the round is not completed here.
        if (aliveCount() == 0 && !fever()) completeRound();
    }
}

}  // namespace iq
