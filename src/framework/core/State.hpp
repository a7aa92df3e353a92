// The in-memory registry that screens hand values through (an episode's star result, the
// lives at the start of a round). Nothing here is saved.
#pragma once

#include <string>

#include "platform/Value.hpp"

namespace iq {

class State {
public:
    // Stores any value; nil removes the entry.
    void set(const std::string& name, Value v) { values_.set(name, std::move(v)); }
    Value get(const std::string& name) const { return values_.get(name); }
    const Table& all() const { return values_; }

private:
    Table values_;
};

}  // namespace iq
