// Easing curves for tweens: each maps the normalised time t in [0, 1] to the share of the
// way travelled (0 at the start, 1 at the end; bounce and the like may leave [0, 1] between).
#pragma once

#include <optional>
#include <string_view>

namespace iq::platform {

using EasingFn = double (*)(double t);

namespace easing {

double linear(double t);
double inQuad(double t);
double outQuad(double t);
double inOutQuad(double t);
double inExpo(double t);
double outExpo(double t);
double outBounce(double t);

// The curve of a name as layouts write it ("linear", "inQuad", "outQuad", "inOutQuad",
// "inExpo", "outExpo", "outBounce"); nothing for an unknown name.
std::optional<EasingFn> byName(std::string_view name);

}  // namespace easing
}  // namespace iq::platform
