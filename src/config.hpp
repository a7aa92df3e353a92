// The content configuration: the 320 x 480 content area the whole game lays out in, the
// frame rate, the scaling mode, the loose-image suffixes chosen by the content scale and the
// build metadata of the package.
#pragma once

#include <string>
#include <vector>

#include "platform/Clock.hpp"
#include "platform/Letterbox.hpp"

namespace iq::platform {
class Settings;
}

namespace iq {

// A loose image's suffix, used from a content scale factor of `minFactor` upwards.
struct ImageSuffix {
    std::string suffix;
    double minFactor = 1;
};

struct ContentConfig {
    int width = static_cast<int>(platform::CONTENT_WIDTH);
    int height = static_cast<int>(platform::CONTENT_HEIGHT);
    int fps = platform::FRAMES_PER_SECOND;
    std::string scale = "letterbox";
    std::vector<ImageSuffix> imageSuffixes;  // by ascending factor
};

// What the package says about itself. The identifiers are the build's own and come from the
// settings ("build.packageId", "build.accountId"); empty when the settings have none.
struct BuildMetadata {
    std::string appName = "Inkquake";
    std::string version = "1.0";
    std::string packageId;
    std::string accountId;
    std::string buildMode = "distribution";
};

const ContentConfig& contentConfig();

// The suffix for a content scale factor (device pixels per content point): the one with the
// largest threshold the factor reaches, or "" below them all.
std::string imageSuffixForFactor(double factor, const ContentConfig& config = contentConfig());

BuildMetadata buildMetadata(const platform::Settings& settings);

}  // namespace iq
