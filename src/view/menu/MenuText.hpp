// What the menu looks share: the interface-language texts (a key looked up in the store's
// `language`), the store's font records the widgets write with, and required sheet frames.
#pragma once

#include <memory>
#include <string>

#include "framework/display/Atlas.hpp"
#include "framework/u.hpp"
#include "model/Translations.hpp"
#include "platform/Value.hpp"

namespace iq {

// The store's font record under a key ("blackFont", "medFont", "handFont").
Value storeFont(App& app, const char* key);

// A still of the sheet that must exist; throws "The sprite name: NAME was not found!".
std::shared_ptr<platform::Image> requireStill(const AtlasSheet& sheet, const std::string& name);

}  // namespace iq
