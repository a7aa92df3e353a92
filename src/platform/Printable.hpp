// Text from outside (file contents, file names, keys read from a file) made safe to print on
// a terminal or a console: control bytes and bytes that are no valid UTF-8 are shown as
// "\xNN" escapes, so no file can move the cursor, change colours or retitle the terminal.
#pragma once

#include <string>
#include <string_view>

namespace iq::platform {

std::string printable(std::string_view text);

// The same for a message of several lines: each line is made printable and the line breaks
// between them stay line breaks.
std::string printableLines(std::string_view text);

}  // namespace iq::platform
