// The picture of a ball: the kind's frame of the global sheet, the bomb ball's red dot and,
// for the power-up kinds, a plain ball over it that starts transparent.
#pragma once

#include <string_view>

#include "framework/display/Atlas.hpp"
#include "framework/u.hpp"
#include "view/Picture.hpp"

namespace iq {

class BallView : public Module {
public:
    explicit BallView(App& app, std::string key = "BallView");
    // One per App, kept in its registry.
    static BallView& of(App& app);

    // Parts: `ball` (the kind's frame), `dot` (bomb ball), `normalBall` (the power-up
    // kinds). The reference point is the centre. Throws AppError for an unknown kind.
    PicturePtr make(std::string_view kind = "ball") const;

    const AtlasSheet& sheet() const { return sheet_; }

private:
    AtlasSheet sheet_;
};

}  // namespace iq
