// Colour strings as the game writes them: hexadecimal digits with an optional "#", case
// ignored; six digits are three pairs, three digits are doubled; fills may add an alpha pair.
#pragma once

#include <optional>
#include <string_view>

#include "platform/Paint.hpp"

namespace iq::colors {

// A text colour: "rrggbb" or "rgb" (no alpha: it stays 255). Nothing for other lengths or
// for digits that are not hexadecimal.
std::optional<platform::Color> parseTextColor(std::string_view text);

// A fill colour: six or more characters are "rrggbb" followed by an optional alpha pair
// (255 when absent or unreadable); exactly three are "rgb" with alpha 255. Nothing for other
// lengths or unreadable colour digits.
std::optional<platform::Color> parseFillColor(std::string_view text);

}  // namespace iq::colors
