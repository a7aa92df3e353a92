/*
 * Writes scores through the game's formatter or plainly.
 */
#include "platform/Wording.hpp"

#include <cmath>

namespace iq::platform {

std::string Wording::digits(double n) const {
    if (number) return number(n);
    // 1200 gives 1200; 2.5 falls through to 2.500000.
    if (std::isfinite(n) && n == std::floor(n) && std::fabs(n) < 1e15)
        return std::to_string(static_cast<long long>(n));
    return std::to_string(n);
}

}  // namespace iq::platform
