// The grid's answers to the blocks' events: a death clears its cell and may start fever,
// complete the round, split a Splitter or bring a row early; area effects, clouds, beams
// and shocks reach the neighbours; spiders and ghosts move to empty cells; a zombie
// converts a neighbour. Listeners run inside the operation that sent the event, and the
// effects they start send further events, so every step looks the cells up again.
#include <algorithm>

#include "controller/BlockFactory.hpp"
#include "controller/BlockManager.hpp"
#include "controller/ExplosionRing.hpp"
#include "events.hpp"
#include "framework/core/Data.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/Transition.hpp"
#include "framework/util/Audio.hpp"
#include "framework/util/Inventory.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Stage.hpp"

namespace iq {

namespace {

using Cell = BlockManager::Cell;

// Neighbour orders of the effects, as (row, column) offsets.
constexpr std::initializer_list<Cell> BLAST_ORDER = {{-1, 0}, {-1, 1}, {-1, -1}, {0, 1},
                                                     {0, -1}, {1, 1},  {1, -1},  {1, 0}};
constexpr std::initializer_list<Cell> BURN_ORDER = {{1, 0},   {1, 1},  {1, -1}, {-1, 0},
                                                    {-1, -1}, {-1, 1}, {0, 1},  {0, -1}};
constexpr std::initializer_list<Cell> BOMB_POWERUP_ORDER = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
// The order decides the victim, since the first neighbour that can be infected is taken: right,
// left, above, below.
constexpr std::initializer_list<Cell> ZOMBIE_ORDER = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};

// A missing field and one that is not text both give nullopt, which stays distinct from an empty
// text.
std::optional<std::string> textField(const AppEvent& e, const char* key) {
    Value v = e.get(key);
    if (v.isText()) return v.asText();
    return std::nullopt;
}

void ringAtFront(App& app, double x, double y) {
    auto ring = ExplosionRing::make(app, x, y);
    // The ring goes into the stage's root and not the play group, so the group's blocks are not
    // drawn over it and it does not belong to the grid.
    if (ring) Display::of(app).stage().root()->insert(ring);
}

}  // namespace

// A zombie's conversion of one neighbour, from the infection to the zombie taking the cell.
struct BlockManager::Conversion {
    // Weak, so that a conversion keeps no block alive. The life numbers beside them tell the
    // infected block from the same object reused out of the pool.
    std::weak_ptr<Block> victim, zombie;
    std::uint64_t victimLife = 0, zombieLife = 0;
    std::uint64_t generation = 0;
    bool isMouth = false;
    bool committed = false;  // past the point where it can be cancelled
    // Makes the ending happen once, however many hooks, timers and cancellations lead to it.
    bool done = false;
    platform::TimerHandle timer;
    LoopOp wait;
};

// Looks each cell up just before its call, because `fn` can kill or move blocks and so change what
// the next offsets find. Offsets that leave the grid give null and are skipped.
template <class F>
void BlockManager::eachNeighbour(int row, int col, std::initializer_list<Cell> offsets, F&& fn) {
    for (const auto& [dr, dc] : offsets) {
        BlockPtr b = at(row + dr, col + dc);
        if (b && b->alive()) fn(b);
    }
}

// --- area effects ---------------------------------------------------------------------------

void BlockManager::burnArea(std::optional<std::string> source, int row, int col) {
    // The cell is fixed at the call: if the rows advance within the 75 ms, the burn still reaches
    // the neighbours of the old row and column. A refill or stop cancels it.
    generation_.after(BURN_AREA_MS, [this, source, row, col] {
        eachNeighbour(row, col, BURN_ORDER, [&](const BlockPtr& b) { b->burn(source); });
    });
}

void BlockManager::destroyArea(std::optional<std::string> source, int row, int col,
                               std::optional<platform::Point> where) {
    generation_.after(DESTROY_AREA_MS, [this, source, row, col, where] {
        Block::playOnFreeChannel(app(), "sfx/explode.mp3");
        eachNeighbour(row, col, BLAST_ORDER, [&](const BlockPtr& b) { b->explode(source); });
        // The ring is drawn only for callers that pass a point; the Robot's death passes none.
        if (where) ringAtFront(app(), where->x, where->y);
    });
}

// --- the listener -----------------------------------------------------------------------------

void BlockManager::onBlock(const AppEvent& e) {
    BlockPtr target = e.target.as<Block>();
    if (!target) return;
    const auto [r, c] = cellOf(*target);
    if (e.is(BLOCK.dead) || e.is(BLOCK.expired)) {
        deathSteps(target, e);
    } else if (e.is(BLOCK.burnArea)) {
        burnArea(textField(e, "source"), r, c);
    } else if (e.is(BLOCK.bombArea)) {
        destroyArea(textField(e, "source"), r, c, platform::Point{target->x, target->y});
    } else if (e.is(BLOCK.shock)) {
        eachNeighbour(r, c, BLAST_ORDER, [](const BlockPtr& b) { b->shock(); });
    } else if (e.is(BLOCK.redCloud)) {
        Block::playOnFreeChannel(app(), "sfx/explode.mp3");
        for (int dc : {-1, 1})
            if (BlockPtr b = at(r, c + dc); b && b->alive()) b->explode("redCloud");
    } else if (e.is(BLOCK.unoCloud)) {
        Block::playOnFreeChannel(app(), "sfx/explode.mp3");
        const int dc = target->direction == "right" ? -1 : 1;
        if (BlockPtr b = at(r, c + dc); b && b->alive()) b->explode("unoCloud");
    } else if (e.is(BLOCK.ogreBeam)) {
        std::weak_ptr<Block> ogre = target;
        // The rows may advance during the 400 ms, so the ogre's present cell is used, and the old
        // one only if the block is gone. The beam spreads outwards in pairs and spares the ogre's
        // own cell: from column 3 it tries 2 and 4, then 1 and 5, then 6 and 7, the cells off the
        // grid being null.
        round_.after(BEAM_MS, [this, ogre, r, c] {
            const BlockPtr o = ogre.lock();
            const auto [row, col] = o ? cellOf(*o) : Cell{r, c};
            for (int d = 1; d <= GRID_COLUMNS; ++d)
                for (int side : {col - d, col + d})
                    if (BlockPtr b = at(row, side); b && b->alive()) b->burn("ogreBeam");
        });
    } else if (e.is(BLOCK.skullBeam)) {
        std::weak_ptr<Block> skull = target;
        // Only the column is taken from the skull, as the beam runs through all rows from the
        // bottom up, the skull's own cell included. Invisible blocks are passed over.
        round_.after(BEAM_MS, [this, skull, c] {
            const BlockPtr s = skull.lock();
            const int col = s ? cellOf(*s).second : c;
            for (int row = static_cast<int>(rows_.size()); row >= 1; --row)
                if (BlockPtr b = at(row, col); b && b->alive() && b->isVisible)
                    b->burn("skullBeam");
        });
    } else if (e.is(BLOCK.zombify)) {
        startConversion(target);
    } else if (e.is(BLOCK.findEmpty)) {
        findEmpty(target, textField(e, "type").value_or(""));
    }
}

// --- deaths ---------------------------------------------------------------------------------

void BlockManager::deathSteps(const BlockPtr& target, const AppEvent& e) {
    // A conversion of this block not yet under way goes with its life.
    abandonConversionsOf(target);
    const std::string kind = target->blockType;
    // An event sent below can bring about another death before this one is finished, so the outer
    // kind is kept and put back at the end.
    const std::optional<std::string> outer = dyingKind_;
    dyingKind_ = kind;
    const auto [r, c] = cellOf(*target);
    const bool fall = textField(e, "type") == std::optional<std::string>("penalty");
    // An empty timed glass only frees its cell: no blast, no split.
    const bool empty = e.is(BLOCK.expired);
    const bool powerup = kind == "Powerup";
    // A block that falls costs the round a restart; a power-up that falls only leaves its cell.
    const bool restart = fall && !powerup;

    std::vector<BlockPtr> fallenRow;
    // Collected before the last row can be removed below, since the restart event carries these
    // blocks.
    if (restart)
        for (int col = 1; col <= GRID_COLUMNS; ++col)
            if (BlockPtr b = at(r, col)) fallenRow.push_back(b);

    // A bottom row with nobody alive is dropped from the list once a death happens at row 7 or
    // lower, so that `rows_` does not keep growing, and its warning ends with it.
    if (r >= WARNING_ROW && !rows_.empty()) {
        const Row& last = rows_.back();
        const bool anyAlive = std::any_of(last.cells.begin(), last.cells.end(),
                                          [](const BlockPtr& b) { return b && b->alive(); });
        if (!anyAlive) {
            stopWarningSound();
            rows_.pop_back();
        }
    }
    // `at` is asked again because the row may just have been removed or the cell may already
    // belong to another block. On a restart the fallen block keeps its cell.
    if (!restart && at(r, c) == target)
        rows_[static_cast<std::size_t>(r - 1)].cells[static_cast<std::size_t>(c - 1)] = nullptr;

    if (restart) {
        // Comes before the event, so that no row, blast or conversion of this generation is still
        // pending when the restart is handled.
        stop();
        stopWarningSound();
        auto list = Table::make();
        for (const BlockPtr& b : fallenRow) list->push(Value(b));
        AppEvent again(GAME.restartRound);
        again.with(FIELD.value, Value(list));
        app().manager().dispatchEvent(again);
        for (const Row& row : rows_)
            for (const BlockPtr& b : row.cells)
                if (b) b->stopContacts();
    } else if (!fall && !empty) {
        if (kind == "Robot") {
            destroyArea("Robot", r, c);
        } else if (powerup && target->powerupType == PowerupType::Bomb) {
            ringAtFront(app(), target->x, target->y);
            // Unlike the Robot's blast this one reaches only the four sides, and its ring shows at
            // once while the hits follow 100 ms later.
            generation_.after(DESTROY_AREA_MS, [this, r, c] {
                Block::playOnFreeChannel(app(), "sfx/explode.mp3");
                eachNeighbour(r, c, BOMB_POWERUP_ORDER,
                              [](const BlockPtr& b) { b->explode("BombPowerup"); });
            });
        } else if (kind == "Splitter") {
            Block::playOnFreeChannel(app(), "sfx/splitter.mp3");
            // Copied now, because the dying block may be parked or moved before the split runs.
            const double x = target->x, y = target->y;
            generation_.after(SPLIT_MS, [this, r, c, x, y] { split(r, c, x, y); });
        }
    }

    // A power-up's fall empties the grid like any other death of a last block.
    const int alive = aliveCount();
    // A Splitter that dies last does not clear the grid: its singles arrive a moment later.
    // Otherwise an empty grid means fever while the round time lasts and the end of the round
    // after it.
    if (alive == 0 && kind != "Splitter" && !restart) {
        if (roundTimeOver_)
            completeRound();
        else
            startFever();
    } else if (alive <= 2 && episode() == 1 && round() == 1 && !roundTimeOver_) {
        earlyRow();
    }
    dyingKind_ = outer;
}

// --- splits and moves -------------------------------------------------------------------------

std::vector<Cell> BlockManager::emptyCells(std::optional<Cell> leaveOut) {
    // With no cell given, (1, 1) is the one left out.
    const Cell skip = leaveOut.value_or(Cell{1, 1});
    std::vector<Cell> out;
    // The scan stops at row 6, so gaps in the warning row are not offered.
    const int last = std::min<int>(static_cast<int>(rows_.size()), WARNING_ROW - 1);
    for (int r = 1; r <= last; ++r)
        for (int c = 1; c <= GRID_COLUMNS; ++c)
            if (!at(r, c) && Cell{r, c} != skip) out.emplace_back(r, c);
    // Can lengthen the grid and is therefore more than a query. With four full rows nothing is
    // found, so an empty row 5 is appended and its seven cells are offered; with seven rows or
    // more the list stays short.
    if (out.size() < 3 && rows_.size() < static_cast<std::size_t>(WARNING_ROW)) {
        rows_.push_back(Row{});
        const int r = static_cast<int>(rows_.size());
        for (int c = 1; c <= GRID_COLUMNS; ++c) out.emplace_back(r, c);
    }
    return out;
}

void BlockManager::split(int row, int col, double x, double y) {
    // Holds the row timer's advance back while the singles fly to places computed for the present
    // rows.
    gateOpen_ = false;
    std::vector<Cell> cells = emptyCells(Cell{row, col});
    const int n = std::min<int>(3, static_cast<int>(cells.size()));
    // With nowhere to jump, nothing will open the gate again.
    if (n == 0) gateOpen_ = true;
    for (int i = 0; i < n; ++i) {
        const auto k = app().engine().random().range(1, static_cast<long long>(cells.size()));
        const Cell cell = cells[static_cast<std::size_t>(k - 1)];
        // Taken out of the list so that two singles cannot land in one cell.
        cells.erase(cells.begin() + (k - 1));
        const auto [r, c] = cell;
        BlockPtr single = makeBlock("SplitterSingle", r, c, x, y);
        if (group_) group_->insert(single);
        // The single belongs to its new cell at once but starts at the Splitter's position. Its
        // body is off and `jumping` keeps `slideFrame` from pulling it while the tween moves it.
        single->body()->setActive(false);
        single->jumping = true;
        // Filled before the landing, so the single already counts as alive and no other move can
        // choose the cell.
        rows_[static_cast<std::size_t>(r - 1)].cells[static_cast<std::size_t>(c - 1)] = single;
        platform::TweenParams p;
        p.set(platform::Prop::X, columnX(c)).set(platform::Prop::Y, rowY(r));
        p.time = JUMP_MS;
        p.easing = platform::easing::inQuad;
        std::weak_ptr<Block> weak = single;
        const std::uint64_t life = single->life();
        p.onComplete = [this, weak, life](const platform::DisplayPtr&) {
            BlockPtr b = weak.lock();
            // The tween may end after the block was parked, reused or cleaned; it must not touch
            // the new use.
            if (!b || b->life() != life || b->cleaned()) return;
            b->cx = b->x;
            b->cy = b->y;
            if (b->alive()) b->body()->setActive(true);
            gateOpen_ = true;
            b->jumping = false;
        };
        // Tracked in the round and not the generation, so `clean` ends a jump but a refill alone
        // does not.
        round_.track(Transition::of(app()).to(single, std::move(p)));
    }
}

void BlockManager::findEmpty(const BlockPtr& target, const std::string& type) {
    const auto [r, c] = cellOf(*target);
    if (r >= WARNING_ROW || at(r, c) != target) return;
    std::vector<Cell> cells = emptyCells(std::nullopt);
    const bool spider = type == "spider";
    // A spider reaches only the cells around it and never column 1: from (3, 2) that leaves rows 2
    // to 4 in columns 2 and 3. Other types may go to any cell in the list.
    if (spider)
        std::erase_if(cells, [&](const Cell& k) {
            return std::abs(k.first - r) > 1 || std::abs(k.second - c) > 1 || k.second <= 1;
        });
    if (cells.empty()) return;
    const auto k = app().engine().random().range(1, static_cast<long long>(cells.size()));
    const auto [r2, c2] = cells[static_cast<std::size_t>(k - 1)];
    double y = rowY(r2);
    // While the rows stand still, the first block found in the new row gives the height, so the
    // newcomer lines up with it; in a moving or empty row the resting height is used.
    if (!rowsMoving_)
        for (int col = 1; col <= GRID_COLUMNS; ++col)
            if (BlockPtr b = at(r2, col)) {
                y = b->cy;
                break;
            }
    const double fromX = target->x, fromY = target->y;
    cells_[target.get()] = {r2, c2};
    target->place(columnX(c2), y);
    // The new cell is filled before the old one is emptied, so the block is never missing from the
    // rows; for that moment it stands in both.
    rows_[static_cast<std::size_t>(r2 - 1)].cells[static_cast<std::size_t>(c2 - 1)] = target;
    target->cy = y;
    if (at(r, c) == target)
        rows_[static_cast<std::size_t>(r - 1)].cells[static_cast<std::size_t>(c - 1)] = nullptr;
    // Other types have arrived at this point, as `place` moved them at once. Only the spider is
    // seen crossing.
    if (!spider) return;
    gateOpen_ = false;
    target->body()->setSensor(true);
    if (app().engine().random().range(1, 4) == 4)
        Block::playOnFreeChannel(app(), "sfx/spider.mp3");
    const double toX = target->x, toY = target->y;
    // `place` has already put the spider at its goal, so it is set back for the tween to have a
    // way to go.
    target->x = fromX;
    target->y = fromY;
    platform::TweenParams p;
    p.set(platform::Prop::X, toX).set(platform::Prop::Y, toY);
    p.time = HOP_MS;
    p.easing = platform::easing::inOutQuad;
    std::weak_ptr<Block> weak = target;
    const std::uint64_t life = target->life();
    p.onComplete = [this, weak, life](const platform::DisplayPtr&) {
        BlockPtr b = weak.lock();
        if (b && b->life() == life && !b->cleaned()) b->body()->setSensor(false);
        // Opened whatever became of the spider, or the row timer would wait on a block that is
        // gone.
        gateOpen_ = true;
    };
    round_.track(Transition::of(app()).to(target, std::move(p)));
}

// --- zombie conversions -----------------------------------------------------------------------

void BlockManager::startConversion(const BlockPtr& z) {
    std::shared_ptr<InfectableBlock> victim;
    for (const auto& [dr, dc] : ZOMBIE_ORDER) {
        BlockPtr b = at(cellOf(*z).first + dr, cellOf(*z).second + dc);
        // A block already being converted is skipped, so two zombies cannot share a victim.
        if (!b || !b->alive() || b->transforming || b->blockType == "Powerup" ||
            b->blockType == "Zombie")
            continue;
        if (auto inf = std::dynamic_pointer_cast<InfectableBlock>(b)) {
            victim = inf;
            break;
        }
    }
    if (!victim) return;
    auto cv = std::make_shared<Conversion>();
    cv->victim = victim;
    cv->zombie = z;
    cv->victimLife = victim->life();
    cv->zombieLife = z->life();
    cv->generation = generation_.number();
    cv->isMouth = victim->blockType == "Mouth";
    // This list is the owner. The hooks stored on the blocks hold the conversion weakly and find
    // nothing once it has been ended and erased.
    conversions_.push_back(cv);
    victim->transforming = true;

    std::weak_ptr<Conversion> weakCv = cv;
    // Works only until `convert` commits. The life check keeps the overlay of a reused block from
    // being removed.
    auto cancel = [this, weakCv] {
        auto c = weakCv.lock();
        if (!c || c->committed || c->done) return;
        if (auto v = c->victim.lock(); v && v->life() == c->victimLife)
            v->removeOverlayOf("zombify");
        endConversion(c, true);
    };
    // Both blocks get the same function, so either of them can call the conversion off.
    victim->cancelZombie = cancel;
    z->cancelZombie = cancel;
    // A victim parked before the zombie takes its cell is not converted.
    victim->parkedHook = [this, weakCv] {
        if (auto c = weakCv.lock(); c && !c->committed) endConversion(c, false);
    };

    // Still the victim's life, in the grid of its start, and not given up.
    auto current = [this, weakCv]() -> std::shared_ptr<Conversion> {
        auto c = weakCv.lock();
        // A conversion of an earlier generation was already ended by `cancelConversions`, so there
        // is nothing left to end here. A victim that died or was reused ends it now.
        if (!c || c->done || c->generation != generation_.number()) return nullptr;
        auto v = c->victim.lock();
        if (!v || v->life() != c->victimLife || !v->alive() || v->cleaned()) {
            endConversion(c, false);
            return nullptr;
        }
        return c;
    };
    auto infect = [this, current] {
        auto c = current();
        if (!c) return;
        auto v = std::dynamic_pointer_cast<InfectableBlock>(c->victim.lock());
        v->beginZombie();
        Audio::of(app()).playSFX("sfx/zombify.mp3");
        // The step asks `current` again after 4800 ms, because the check made before the wait says
        // nothing about the block by then.
        c->timer = generation_.after(INFECT_MS, [this, current] {
            auto k = current();
            if (!k) return;
            // Wait for the first frame in which the rows stand still.
            generation_.start(k->wait, [this, current](const platform::FrameEvent&) {
                if (rowsMoving_) return;
                if (auto m = current()) convert(m);
            });
        });
    };
    // A Mouth spits first and is infected 100 ms later; other victims are infected at once.
    if (cv->isMouth) {
        victim->spit();
        cv->timer = generation_.after(MOUTH_MS, infect);
    } else {
        infect();
    }
}

void BlockManager::convert(const std::shared_ptr<Conversion>& cv) {
    generation_.stop(cv->wait);
    // Keeps the timer from moving the rows during the 300 ms of the cloud, so the zombie can take
    // the victim's cell and height.
    gateOpen_ = false;
    cv->committed = true;
    // Not null, because the only caller has just checked the victim through `current`.
    auto v = std::dynamic_pointer_cast<InfectableBlock>(cv->victim.lock());
    v->cancelZombie = nullptr;
    v->parkedHook = nullptr;
    if (auto z = cv->zombie.lock(); z && z->life() == cv->zombieLife) z->cancelZombie = nullptr;
    v->zombify();
    cv->timer = generation_.after(CLOUD_MS, [this, cv] {
        if (cv->generation != generation_.number() || cv->done) return;
        BlockPtr victim = cv->victim.lock();
        // The victim must still be the block of its cell, in its life and alive.
        if (!victim || victim->life() != cv->victimLife || !victim->alive() ||
            at(cellOf(*victim).first, cellOf(*victim).second) != victim) {
            endConversion(cv, true);
            return;
        }
        if (cv->isMouth) victim->spit();
        const auto [r, c] = cellOf(*victim);
        BlockPtr zombie = makeBlock("Zombie", r, c, victim->x, victim->y);
        zombie->cy = victim->cy;
        // The zombie takes the cell before the victim is parked. The cell is never empty in
        // between, and a late event of the victim no longer finds it there.
        rows_[static_cast<std::size_t>(r - 1)].cells[static_cast<std::size_t>(c - 1)] = zombie;
        if (group_) group_->insert(zombie);
        victim->reset();
        endConversion(cv, true);
    });
}

void BlockManager::endConversion(const std::shared_ptr<Conversion>& cv, bool openGate) {
    if (cv->done) return;
    cv->done = true;
    cv->timer.cancel();
    generation_.stop(cv->wait);
    // A reused block may already be part of another conversion, whose flag and hooks must stay.
    if (auto v = cv->victim.lock(); v && v->life() == cv->victimLife) {
        v->transforming = false;
        v->cancelZombie = nullptr;
        v->parkedHook = nullptr;
    }
    if (auto z = cv->zombie.lock(); z && z->life() == cv->zombieLife) z->cancelZombie = nullptr;
    // Callers pass false where this conversion had not shut the gate, or where `halt` opens it.
    if (openGate) gateOpen_ = true;
    std::erase(conversions_, cv);
}

void BlockManager::abandonConversionsOf(const BlockPtr& victim) {
    // `endConversion` erases from `conversions_`, so the loop runs over a copy, which also keeps
    // each conversion alive during its own ending.
    auto all = conversions_;
    for (const auto& cv : all)
        if (!cv->committed && cv->victim.lock() == victim && victim->life() == cv->victimLife)
            endConversion(cv, false);
}

void BlockManager::cancelConversions() {
    auto all = conversions_;
    for (const auto& cv : all) endConversion(cv, false);
    conversions_.clear();
}

}  // namespace iq
