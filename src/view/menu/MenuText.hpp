// The interface-language texts the menu screens show (a key looked up in the store's
// `language`) and the store's font records the widgets write with.
#pragma once

#include "framework/u.hpp"
#include "model/Translations.hpp"
#include "platform/Value.hpp"

namespace iq {

// The store's font record under a key ("blackFont", "medFont", "handFont").
Value storeFont(App& app, const char* key);

}  // namespace iq
