// The bumper's picture: five tiles of the global sheet's "bumper" frame in a row, each
// overlapping the next by half a point, scaled evenly to the screen's width.
#pragma once

#include <memory>

#include "framework/u.hpp"
#include "view/Picture.hpp"

namespace iq {

class BumperView {
public:
    static constexpr int TILES = 5;
    // The row; its uniform scale is also kept in props as `xs`. Parts: `tile1` .. `tile5`.
    static PicturePtr make(App& app);
    // Builds the row into a picture made elsewhere (the bumper itself).
    static void build(App& app, Picture& into);
};

}  // namespace iq
