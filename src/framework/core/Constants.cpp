/*
 * Stores each constant once and throws on a second value.
 */
#include "framework/core/Constants.hpp"

#include "framework/core/AppError.hpp"

namespace iq {

void ConstantTable::set(const std::string& name, Value v) {
    // Tested first, so nil never throws, even for a taken name.
    if (v.isNil()) return;
    if (values_.has(name))
        throw AppError("Attempting to change constant " + name + " from " +
                       values_.get(name).toString() + " to " + v.toString());
    values_.set(name, std::move(v));
}

}  // namespace iq
