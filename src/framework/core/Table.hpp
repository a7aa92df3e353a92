// List and table helpers of the framework (the `Table` extension).
#pragma once

#include <initializer_list>
#include <optional>

#include "framework/u.hpp"
#include "platform/Value.hpp"

namespace iq {

// The first key, in table order, whose value equals v; nothing when none does.
std::optional<Table::Key> search(const Table& t, const Value& v);
// A new list of elements 1..n of each given list, lists in order (nulls are skipped).
TablePtr copy(std::initializer_list<TablePtr> lists);
// How many elements 1..n of the list equal v.
int instances(const Table& list, const Value& v);

class TableModule : public Module {
public:
    using Module::Module;
};

}  // namespace iq
