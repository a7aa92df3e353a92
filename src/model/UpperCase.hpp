// Upper-casing of interface texts for the labels that are shown in capitals (menu buttons).
// Works on UTF-8 and knows the letters of the game's Latin and Cyrillic languages; scripts
// without case (Chinese, Japanese, Korean) pass through unchanged.
#pragma once

#include <string>
#include <string_view>

namespace iq {

// The text in capitals: ASCII, Latin-1 and Latin Extended-A letters, Cyrillic; "ß" becomes
// "SS". Bytes that are not valid UTF-8 are copied as they are.
std::string toUpperCase(std::string_view utf8);

}  // namespace iq
