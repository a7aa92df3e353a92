// The text format of the progress file "data.txt": entries ended by "~" (key=value, or a
// table key:items;), table items key=value followed by a grave accent or nested key:items;.
// Numbers are written with 14 significant digits. The reader never fails: what does not
// parse is left out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Value.hpp"

namespace iq::datafile {

// The five characters that structure the file; a stored text must hold none of them.
inline constexpr std::string_view SEPARATORS = "~;=:`";

bool holdsSeparator(std::string_view text);
// A number as the file writes it ("%.14g": 1e+15, 0.5, 7).
std::string numberText(double n);
// The number a text reads as (surrounding blanks allowed, decimal or 0x hexadecimal, finite
// only); nothing when it is no number.
std::optional<double> readNumber(std::string_view text);
// Value text to value: "true", "false", a number, else the text; nil for an empty text.
Value readValue(std::string_view text);

// The most bytes of a progress file that are read, and the most entries, items and tables
// one read makes; a real progress file holds a few hundred.
inline constexpr std::uint64_t MAX_FILE_BYTES = 1024 * 1024;
inline constexpr std::size_t MAX_NODES = 100000;

// Reads a whole file's text. Entries and items that hold a separator in their key or text,
// or that have no value, are left out, so that whatever is read can be written again. The
// read stops after maxNodes entries, items and tables, and says so in `cut`.
TablePtr read(std::string_view text, bool* cut = nullptr, std::size_t maxNodes = MAX_NODES);

// Writes a table; nothing, with a message in `error`, when a key or text value holds a
// separator, or a value cannot be stored (objects).
// `nodes` gets the entries, items and tables written, as read() counts them.
std::optional<std::string> write(const Table& t, std::string* error = nullptr,
                                 std::size_t* nodes = nullptr);

// The property the reader keeps for any input: reading gives a writable table, and writing
// it and reading again gives the same table and the same text. False with a reason when not.
bool checkRoundTrip(std::string_view input, std::string* why = nullptr);

}  // namespace iq::datafile
