// The interface-language table of the run: read once from the resource folder on first use
// and kept in the App's registry, and the lookup of a text key in the store's `language`.
#pragma once

#include <string>
#include <string_view>

#include "framework/u.hpp"
#include "model/Translations.hpp"

namespace iq {

// The table of this App (an empty table, whose lookups give their keys, when the file is
// missing or broken).
const Translations& translationsOf(App& app);

// The text of the key in the store's language (English, then the key, when it is missing).
std::string translate(App& app, std::string_view key);

}  // namespace iq
