// The plain kinds of the level data: Brick (four hits, cracks), Brown, FaceMask (only a hit
// on its upper part kills it; plain balls glance off its bottom strip), Splitter and the
// SplitterSingle the grid makes when a Splitter dies.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "controller/Block.hpp"

namespace iq {

// The definition of a plain kind; nullopt-like empty kind for any other name.
BlockDef plainBlockDef(std::string_view kind);
bool isPlainKind(std::string_view kind);

class Brick : public InfectableBlock {
public:
    Brick(App& app, BlockDef def) : InfectableBlock(app, std::move(def)) {}
    // The crack stage shown (1 to 4).
    int crackFrame() const;

protected:
    void damage(const BallTouch& ball) override;
    void onReset() override;
    platform::Point burnAt() const override;
    void placeWarnOverlay(platform::DisplayObject& o) const override;
};

class FaceMask : public InfectableBlock {
public:
    FaceMask(App& app, BlockDef def) : InfectableBlock(app, std::move(def)) {}

protected:
    void damage(const BallTouch& ball) override;
};

// Seven rays of light where a ball glanced off a mask's strip, on the top level of the
// stage; they fly 30 outwards and fade in 500 ms. Returns the burst's group.
platform::GroupPtr sparkBurst(App& app, const Block& block, const BallTouch& ball);

// Makes a plain kind, parked.
BlockPtr makePlainBlock(App& app, std::string_view kind);

}  // namespace iq
