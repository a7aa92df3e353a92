/*
 * Walks a collection once and cleans the elements that can be cleaned; the table itself is left
 * unchanged.
 */
#include "helpers/util/CollectionHelper.hpp"

#include <variant>

#include "helpers/LayoutClass.hpp"

namespace iq {

void CollectionHelper::clean(const Table& collection) {
    for (const auto& [key, value] : collection.entries()) {
        // Number keys fail get_if and never match.
        if (const auto* name = std::get_if<std::string>(&key); name && *name == KEEP_KEY) continue;
        if (auto c = std::dynamic_pointer_cast<Cleanable>(value.asObject())) c->clean();
    }
}

}  // namespace iq
