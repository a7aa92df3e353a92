// Tidying a scene's collection when its screen goes: every element that can
// clean itself does, except the shared backdrop keyed "bg", which stays from
// one menu screen to the next.
#pragma once

#include "platform/Value.hpp"

namespace iq {

class CollectionHelper {
public:
    static constexpr const char* KEEP_KEY = "bg";
    // Calls `clean` of every element that offers it (see Cleanable), "bg"
    // excepted.
    static void clean(const Table& collection);
    static void clean(const TablePtr& collection) {
        if (collection) clean(*collection);
    }
};

}  // namespace iq
