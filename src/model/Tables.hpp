// The compiled-in tables keyed by an enum (ball kinds, power-ups): their entries stand in the
// enum's order, so that an id indexes its entry (checked once, at compile time), and a name
// the game reads is looked up in one of their text fields.
#pragma once

#include <cstddef>
#include <string_view>

namespace iq {

template <class Table>
constexpr bool inIdOrder(const Table& table) {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (static_cast<std::size_t>(table[i].id) != i) return false;
    return true;
}

// The first entry whose `field` is `text`; nullptr for none.
template <class Table, class Entry>
constexpr const Entry* findEntry(const Table& table, std::string_view Entry::*field,
                                 std::string_view text) {
    for (const Entry& e : table)
        if (e.*field == text) return &e;
    return nullptr;
}

}  // namespace iq
