// The glow that streams into a warned block: one small ember a frame is born a little way
// off the block on the top level of the stage and drawn into it while it fades.
#pragma once

#include <functional>
#include <memory>

#include "framework/u.hpp"
#include "framework/util/Loop.hpp"
#include "platform/DisplayObject.hpp"

namespace iq {

class WarningParticles {
public:
    static constexpr double PARTICLE_MS = 1000;
    static constexpr int SPREAD = 25;  // largest offset of a new ember, each axis
    static constexpr double PARTICLE_ALPHA = 100.0 / 255.0;

    // Starts the stream on the global list of Loop (pause and slow motion do not touch it)
    // and returns its operation, which the block keeps as its `warnParticle`. The stream
    // holds the block weakly; while the store's `paused` is true it makes nothing, and it
    // takes itself off the list once the block is no longer alive, hidden or removed.
    static LoopOp begin(App& app, const platform::DisplayPtr& block, std::function<bool()> alive);

    // One ember at (x, y) of the content area, drawn in 1000 ms to the block's position of
    // that moment, fading out, then removed. Radius and colour from the game's Random.
    static platform::DisplayPtr emit(App& app, double x, double y, double toX, double toY);
};

}  // namespace iq
