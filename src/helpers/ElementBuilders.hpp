// The builders of the renderer's typed elements ("text", "rect", "image") with
// their defaults, and the copy of a descriptor's fields onto the built object.
#pragma once

#include "framework/u.hpp"
#include "platform/DisplayObject.hpp"
#include "platform/Value.hpp"

namespace iq {

inline constexpr double DEFAULT_TEXT_SIZE = 24;
inline constexpr const char* DEFAULT_ELEMENT_ANCHOR = "tl";

// Builds the element of a descriptor without `class` at (0, 0), without a
// parent. Throws AppError for an unknown type, a sheet frame that does not
// exist or an unreadable image.
platform::DisplayPtr buildTypedElement(App& app, const Table& descriptor);

// Every field of the descriptor onto the object: position, alpha, rotation,
// scale, visibility, and a text's text and size as property writes; `name` also
// names the object; every other field (type, rp, color ...) goes into the
// object's props.
void copyDescriptor(platform::DisplayObject& obj, const Table& descriptor);

}  // namespace iq
