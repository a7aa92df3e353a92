// The content-scale globals: how many content points one device pixel covers, that figure
// rounded up for drawing sheet frames, and the sheet and image suffixes chosen from it.
#pragma once

#include <string>

#include "framework/u.hpp"

namespace iq {

class ContentScale : public Module {
public:
    static constexpr const char* KEY = "ContentScale";
    // Reads the platform's content scale and sets the globals `scale`, `adjustedScale`,
    // `suffix`, `magicWidth` and `magicHeight`.
    ContentScale(App& app, std::string key);
    // Kept for callers written before App::get; use app.get<ContentScale>().
    static ContentScale& of(App& app) { return app.get<ContentScale>(); }

    static constexpr double MAGIC_WIDTH = 380;
    static constexpr double MAGIC_HEIGHT = 570;

    double scale() const { return scale_; }
    double adjustedScale() const { return adjusted_; }
    const std::string& suffix() const { return suffix_; }
    // The suffix of the pictures that exist for this screen: no "@4" set is made, so the
    // densest screens take the "@2" files. Callers that name a picture with the suffix use
    // this one.
    std::string fileSuffix() const { return fileSuffixFor(suffix_); }
    // Content points per pixel of a picture of fileSuffix(): `adjustedScale`, or 0.5 for the
    // "@2" pictures on a "@4" screen, so that they keep their size.
    double fileScale() const { return fileScaleFor(suffix_, adjusted_); }

    // `scale` rounded up to four decimals.
    static double adjustedScaleFor(double scale);
    // The sprite-sheet suffix: "" at 1 or more, "@1_5" above 0.5, "@2" from 0.3 to 0.5,
    // "@4" below 0.3.
    static std::string suffixFor(double scale);
    static std::string fileSuffixFor(const std::string& suffix);
    static double fileScaleFor(const std::string& suffix, double adjustedScale);
    // The suffix the content configuration picks for loose images: "@2" when a device pixel
    // is at most 1/1.8 of a point, "@1_5" from 1.4, otherwise none.
    static std::string imageSuffixFor(double scale);

private:
    double scale_ = 1;
    double adjusted_ = 1;
    std::string suffix_;
};

}  // namespace iq
