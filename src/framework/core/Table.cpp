/*
 * Finds, joins and counts table values in plain linear passes, comparing them with Value's own
 * equality.
 */
#include "framework/core/Table.hpp"

namespace iq {

std::optional<Table::Key> search(const Table& t, const Value& v) {
    std::optional<Table::Key> found;
    t.forEach([&](const Table::Key& k, const Value& x) {
        // The walk goes on after a match; testing found first keeps a later equal value from
        // replacing the first key.
        if (!found && x == v) found = k;
    });
    return found;
}

TablePtr copy(std::initializer_list<TablePtr> lists) {
    auto out = Table::make();
    for (const auto& l : lists)
        if (l)
            for (auto& v : l->listValues()) out->push(std::move(v));
    return out;
}

int instances(const Table& list, const Value& v) {
    int n = 0;
    for (const auto& x : list.listValues())
        if (x == v) ++n;
    return n;
}

}  // namespace iq
