// What the menu widgets and their pictures share: the sheet their parts come from and the
// `type` of a widget's layout descriptor.
#pragma once

#include <string>

#include "framework/core/Table.hpp"

namespace iq::menu {

inline constexpr const char* SHEET = "img/spritesGlobal";

// The descriptor's `type` (empty when absent).
inline std::string typeOf(const Table& d) {
    const Value t = d.get("type");
    return t.isNil() ? std::string() : t.toString();
}

}  // namespace iq::menu
