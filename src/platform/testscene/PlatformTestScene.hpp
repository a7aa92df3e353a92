// A scene that shows one of each kind of display object, for checking the renderer by eye
// and in picture tests: shapes, gradients, a rotated image, sprite frames, Latin and CJK
// text, additive glow and a masked image. Everything it draws is made in code.
#pragma once

#include "platform/Group.hpp"

namespace iq::platform {

class Engine;

inline constexpr const char* LATIN_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* CJK_FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Builds the scene on the engine's stage and returns its group.
GroupPtr buildPlatformTestScene(Engine& engine);

}  // namespace iq::platform
