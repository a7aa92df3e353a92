// The stage: the root group of the display tree on the 320x480 content area, the sprite
// clock, and hit testing for touch routing.
#pragma once

#include <memory>
#include <vector>

#include "platform/Clock.hpp"
#include "platform/Group.hpp"
#include "platform/Letterbox.hpp"

namespace iq::platform {

class Engine;
class SpriteDriver;

class Stage {
public:
    explicit Stage(Engine& e);
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    const GroupPtr& root() const { return root_; }
    double contentWidth() const { return CONTENT_WIDTH; }
    double contentHeight() const { return CONTENT_HEIGHT; }
    double contentCenterX() const { return CONTENT_WIDTH / 2; }
    double contentCenterY() const { return CONTENT_HEIGHT / 2; }

    // Step 6 of a frame. Removed objects are already out of the tree and go when their
    // last holder lets go; kept as the hook for deferred destruction.
    void releaseRemoved() {}

    // The objects with touch listeners under a content point, top-most first; a group comes
    // after the hit objects inside it. Hidden or fully transparent objects (and what they
    // hold) are passed over unless isHitTestable is set; a mask hides its object's hidden
    // parts from touches too.
    std::vector<DisplayPtr> objectsAt(double cx, double cy) const;

    // The clock of the sprites, for Sprite::make.
    const std::shared_ptr<SpriteDriver>& sprites() const { return sprites_; }

private:
    Engine& engine_;
    GroupPtr root_;
    std::shared_ptr<SpriteDriver> sprites_;
};

}  // namespace iq::platform
