/*
 * Derives the scale figures once in the constructor, publishes them as globals, and keeps the
 * threshold rules in static functions that need no instance. Sheets and loose images have separate
 * thresholds, so one scale can give them different suffixes.
 */
#include "framework/display/ContentScale.hpp"

#include <cmath>

#include "framework/core/AppError.hpp"
#include "platform/Engine.hpp"
#include "platform/Renderer.hpp"

namespace iq {

namespace {
// Products such as 0.6 x 10000 come out a hair above the whole number; they must not be
// rounded up to the next step.
constexpr double ROUNDING_SLACK = 1e-7;
}  // namespace

ContentScale::ContentScale(App& app, std::string key) : Module(app, std::move(key)) {
    scale_ = app.engine().renderer().contentScale();
    adjusted_ = adjustedScaleFor(scale_);
    suffix_ = suffixFor(scale_);
    Table& g = app.globals();
    g.set("scale", scale_);
    g.set("adjustedScale", adjusted_);
    g.set("suffix", suffix_);
    g.set("magicWidth", MAGIC_WIDTH);
    g.set("magicHeight", MAGIC_HEIGHT);
}

double ContentScale::adjustedScaleFor(double scale) {
    // 0.33333 becomes 3333.3, is raised to 3334 and gives 0.3334.
    return std::ceil(scale * 10000 - ROUNDING_SLACK) / 10000;
}

std::string ContentScale::suffixFor(double scale) {
    if (scale >= 1) return "";
    if (scale > 0.5) return "@1_5";
    if (scale >= 0.3) return "@2";
    return "@4";
}

std::string ContentScale::fileSuffixFor(const std::string& suffix) {
    return suffix == "@4" ? "@2" : suffix;
}

double ContentScale::fileScaleFor(const std::string& suffix, double adjustedScale) {
    return suffix == "@4" ? 0.5 : adjustedScale;
}

std::string ContentScale::imageSuffixFor(double scale) {
    // Written as a negation so that NaN leaves here too, along with zero and negative scales,
    // before the division.
    if (!(scale > 0)) return "";
    const double factor = 1 / scale;
    // At 0.55 the factor is about 1.82 and gives "@2", while suffixFor(0.55) gives "@1_5".
    if (factor >= 1.8 - ROUNDING_SLACK) return "@2";
    if (factor >= 1.4 - ROUNDING_SLACK) return "@1_5";
    return "";
}

}  // namespace iq
