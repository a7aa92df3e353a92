// Text helpers of the framework (the `String` extension).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/u.hpp"

namespace iq {

// Splits at every occurrence of the separator text: a separator at the very start gives no
// empty first piece, one at the end no empty last piece, two in a row an empty piece between
// them; an empty text gives no pieces. An empty separator gives the text itself.
std::vector<std::string> split(std::string_view text, std::string_view separator = " ");

class StringModule : public Module {
public:
    using Module::Module;
};

}  // namespace iq
