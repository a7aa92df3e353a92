/*
 * Changes named counters according to what is already stored: add and remove read the entry first,
 * then branch on whether it is truthy and whether it is a flag. Both finish in announce, which
 * reads the entry again, so listeners get the resulting value and not the amount passed in. The
 * score changes go through add and are announced the same way.
 */
#include "framework/util/Inventory.hpp"

#include <algorithm>

#include "framework/core/AppError.hpp"
#include "framework/events/Manager.hpp"

namespace iq {

void Inventory::add(const std::string& key, std::optional<double> quantity, bool overwrite) {
    Value current = counters_.get(key);
    if (current.truthy()) {
        if (overwrite)
            counters_.set(key, quantity ? Value(*quantity) : Value());
        else if (current.isBool())
            counters_.set(key, true);
        else if (!quantity)
            throw AppError("Inventory: add to " + key + " needs a quantity");
        else
            counters_.set(key, current.asNumber() + *quantity);
    } else {
        counters_.set(key, quantity ? Value(*quantity) : Value(true));
    }
    // Not reached when a number is added to without a quantity: the throw leaves both the counter
    // and the bus untouched.
    announce(key, "added");
}

// With 3 stored, removing 5 gives max(0, -2), so 0 is stored.
void Inventory::remove(const std::string& key, std::optional<double> quantity) {
    Value current = counters_.get(key);
    if (current.truthy()) {
        if (current.isBool())
            counters_.set(key, false);
        else if (quantity)
            counters_.set(key, std::max(0.0, current.asNumber() - *quantity));
        else
            counters_.set(key, 0);
    }
    announce(key, "removed");
}

Value Inventory::get(const std::string& key) const {
    Value v = counters_.get(key);
    return v.truthy() ? v : Value(0);
}

void Inventory::score(std::optional<double> amount, bool overwrite) {
    if (!amount)
        add("score", 1);
    else
        add("score", amount, overwrite);
}

void Inventory::announce(const std::string& key, const char* what) {
    AppEvent e("inventory", "", Value(key));
    e.with("value", what);
    e.with("quantity", counters_.get(key));
    app().manager().dispatchEvent(e);
}

}  // namespace iq
