// A headless display at a chosen screen size with the block and particle views ready, and
// measures of parts in the coordinates of the group that holds them.
#pragma once

#include <ostream>
#include <string>

#include "framework/display/DisplayFixture.hpp"
#include "platform/Geometry.hpp"
#include "view/BlockView.hpp"
#include "view/ParticleView.hpp"

namespace iq::testing {

struct ViewFixture : DisplayFixture {
    explicit ViewFixture(ScreenOptions o = {}) : DisplayFixture(o) {}
    BlockView& blocks() { return app->getOrMake<BlockView>(); }
    ParticleView& particles() { return app->getOrMake<ParticleView>(); }
};

// Bounds of an object in its parent's coordinates.
inline platform::Rect boundsInParent(const platform::DisplayObject& o) {
    return o.localTransform().mapRect(o.localBounds());
}

inline void PrintTo(const ScreenOptions& o, std::ostream* os) {
    *os << o.width << "x" << o.height;
}

}  // namespace iq::testing
