// The content-scale globals: how many content points one device pixel covers, that figure
// rounded up for drawing sheet frames, and the sheet and image suffixes chosen from it.
#pragma once

#include <string>

#include "framework/u.hpp"

namespace iq {

class ContentScale : public Module {
public:
    // Reads the platform's content scale and sets the globals `scale`, `adjustedScale`,
    // `suffix`, `magicWidth` and `magicHeight`.
    ContentScale(App& app, std::string key);
    static ContentScale& of(App& app);

    static constexpr double MAGIC_WIDTH = 380;
    static constexpr double MAGIC_HEIGHT = 570;

    double scale() const { return scale_; }
    double adjustedScale() const { return adjusted_; }
    const std::string& suffix() const { return suffix_; }

    // `scale` rounded up to four decimals.
    static double adjustedScaleFor(double scale);
    // The sprite-sheet suffix: "" at 1 or more, "@1_5" above 0.5, "@2" from 0.3 to 0.5,
    // "@4" below 0.3.
    static std::string suffixFor(double scale);
    // The suffix the content configuration picks for loose images: "@2" when a device pixel
    // is at most 1/1.8 of a point, "@1_5" from 1.4, otherwise none.
    static std::string imageSuffixFor(double scale);

private:
    double scale_ = 1;
    double adjusted_ = 1;
    std::string suffix_;
};

}  // namespace iq
