// The interface-language texts the menu screens show: a key looked up in the store's
// `language`, and the store's font records the widgets write with.
#pragma once

#include <string>
#include <string_view>

#include "framework/u.hpp"
#include "platform/Value.hpp"

namespace iq {

// The text of key in the store's language (English, then the key itself, when missing).
std::string interfaceText(App& app, std::string_view key);

// The store's font record under a key ("blackFont", "medFont", "handFont").
Value storeFont(App& app, const char* key);

}  // namespace iq
