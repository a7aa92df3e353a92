// The content configuration: the 320 x 480 content area the whole game lays out in, the
// frame rate, the scaling mode, the loose-image suffixes chosen by the content scale and the
// build metadata of the package; and the game's layout and sound constants, filled once at
// start.
#pragma once

#include <string>
#include <vector>

#include "framework/u.hpp"
#include "platform/Clock.hpp"
#include "platform/Letterbox.hpp"
#include "platform/Value.hpp"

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

// The menus' measures: how far a menu block stands in from the screen's edge and the sizes of
// the menus' texts.
struct MenuMetrics {
    double blockPadding = 34;
    double titleSize = 48;
    double subtitleSize = 62;
    double arrowSize = 22;
    double buttonSize = 22;
    double howToSize = 18;
};

// The audio channels the game's own sounds keep: the block sounds start at `sfx`, the beam,
// acid, bomb and shock sounds each have one of their own.
struct SoundChannels {
    int sfx = 25;
    int beam = 24;
    int acid = 23;
    int bomb = 22;
    int shock = 21;
};

// The game's layout and sound constants, read by type wherever they are needed. `fill` sets
// them once at start from the screen's width; until then (and in tests that never start the
// game) they hold the values of a 320-point-wide screen.
class GameConstants : public Object {
public:
    static constexpr const char* KEY = "GameConstants";
    explicit GameConstants(App&) {}

    MenuMetrics menu;
    double hudHeight = 32;  // the HUD bar along the top of the play field
    SoundChannels channels;

    // The App's constants (made with the defaults on first use).
    static const GameConstants& of(App& app);
    // Sets the constants for a screen `screenWidth` points wide and returns them.
    static const GameConstants& fill(App& app, double screenWidth);
};

}  // namespace iq
