// Tables keyed by an enum keep their entries in the enum's order, so that an id indexes its
// entry; a table checks it once, at compile time.
#pragma once

#include <cstddef>

namespace iq {

template <class Table>
constexpr bool inIdOrder(const Table& table) {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (static_cast<std::size_t>(table[i].id) != i) return false;
    return true;
}

}  // namespace iq
