/*
 * Supplies the fixed content configuration, the image suffix for a scale factor, the per-App game
 * constants and the package identifiers read from the settings.
 */
#include "config.hpp"

#include "platform/Settings.hpp"

namespace iq {

const ContentConfig& contentConfig() {
    static const ContentConfig config{.scale = "letterbox",
                                      .imageSuffixes = {{"@1_5", 1.4}, {"@2", 1.8}}};
    return config;
}

std::string imageSuffixForFactor(double factor, const ContentConfig& config) {
    std::string chosen;
    double best = 0;
    for (const auto& s : config.imageSuffixes) {
        // The second test keeps the largest threshold reached, whatever the list's order. A factor
        // of 2 passes 1.4 and then 1.8, giving "@2"; 1.5 gives "@1_5".
        if (factor >= s.minFactor && s.minFactor >= best) {
            chosen = s.suffix;
            best = s.minFactor;
        }
    }
    return chosen;
}

const GameConstants& GameConstants::of(App& app) { return app.getOrMake<GameConstants>(); }

const GameConstants& GameConstants::fill(App& app, double screenWidth) {
    // Only the menu block's padding depends on the screen; the rest are the defaults.
    GameConstants& k = app.getOrMake<GameConstants>();
    // A width of 320 gives 8 + 26 = 34, the default in MenuMetrics.
    k.menu.blockPadding = screenWidth * 0.5 * 0.05 + 26;
    return k;
}

BuildMetadata buildMetadata(const platform::Settings& settings) {
    BuildMetadata m;
    m.packageId = settings.text("build.packageId");
    m.accountId = settings.text("build.accountId");
    return m;
}

}  // namespace iq
