// What a ball knows of the bodies it touches: the contact mark every touchable body carries
// and what a block tells about itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "controller/Block.hpp"
#include "framework/events/AppEvent.hpp"
#include "platform/DisplayObject.hpp"

namespace iq {

// The facts of a touched body a ball reacts to.
struct ContactFacts {
    bool isBlock = false;
    std::string blockType;    // blocks: the kind as the grid names it
    std::optional<PowerupType> powerupType;  // power-up blocks: which one
    std::string position;     // walls: the side
};

ContactFacts contactFacts(platform::DisplayObject& other);

// The contact mark: lines, walls, the sensor, bumpers and blocks keep it in a typed field;
// anything else in its props under "touched".
// The acid ball's touch: the block dissolves.
void acidifyBlock(platform::DisplayObject& block);

bool isTouched(platform::DisplayObject& other);
void setTouched(platform::DisplayObject& other, bool on);

}  // namespace iq
