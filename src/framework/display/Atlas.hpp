// The sprite-sheet atlas: opens a sheet by name in the resolution the content scale chose,
// keeps it open for the run, and hands out stills (one frame) and clips (an animated run of
// frames) by frame name, drawn at their device-pixel size.
//
//   auto sheet = app.get<Atlas>().open("img/spritesGlobal");
//   auto heart = sheet.still("hudHeart");              // nullptr when nothing matches
//   auto boom = sheet.clip("explosion", {.time = 400, .loopCount = 1});
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/display/FrameTable.hpp"
#include "framework/u.hpp"
#include "platform/Image.hpp"
#include "platform/Sprite.hpp"

namespace iq {

class Display;

// Animation fields a clip's caller may give; each replaces the default of the run.
struct ClipOptions {
    std::optional<int> start = {};
    std::optional<int> count = {};
    std::vector<int> frames = {};  // an explicit list of sheet frames
    std::optional<double> time = {};
    std::optional<int> loopCount = {};
    std::optional<platform::LoopDirection> loopDirection = {};
    std::string name = {};
};

// An open sheet: the platform sheet, its frame table and name map, and the scale its frames
// are drawn at (content points per sheet pixel).
struct OpenSheet {
    std::string path;  // without ".png"
    platform::ImageSheetPtr sheet;
    SpriteSheetData data;
    NameMap names;
    double drawScale = 1;
};

class AtlasSheet {
public:
    AtlasSheet(App& app, std::shared_ptr<const OpenSheet> open)
        : app_(&app), open_(std::move(open)) {}

    const platform::ImageSheetPtr& get() const { return open_->sheet; }
    const OpenSheet& sheet() const { return *open_; }
    // An image of the named frame (case ignored; else the first name containing it), or
    // null when nothing matches. No parent; absent anchor: centre.
    std::shared_ptr<platform::Image> still(std::string_view name,
                                           std::string_view anchor = "c") const;
    // A sprite over the named frame or run, not yet playing; throws AppError
    // "The sprite name: NAME was not found!" for a name the map lacks.
    std::shared_ptr<platform::Sprite> clip(std::string_view name, const ClipOptions& options = {},
                                           std::string_view anchor = "c") const;
    // The sequence clip() plays.
    platform::SpriteSequence sequence(std::string_view name, const ClipOptions& options) const;

private:
    App* app_;
    std::shared_ptr<const OpenSheet> open_;
};

class Atlas : public Module {
public:
    static constexpr const char* KEY = "Atlas";
    using Module::Module;
    // Kept for callers written before App::get; use app.get<Atlas>().
    static Atlas& of(App& app) { return app.get<Atlas>(); }

    // Opens the sheet on the first call for its path. The first call's size (content points;
    // the height is the width when absent) fixes the sheet's size for the run; later ones
    // are ignored. Throws AppError when the sheet's table or image cannot be read.
    AtlasSheet open(const std::string& sheetName, std::optional<double> width = {},
                    std::optional<double> height = {});
    // The full path of a sheet (without ".png"): BASE_DIRECTORY + name + the resolution's
    // suffix ("@4" screens take the "@2" sheets).
    std::string pathOf(const std::string& sheetName) const;
    // The suffix of the sheets that exist for the content scale's suffix.
    static std::string sheetSuffix(const std::string& suffix);
    // Content points per sheet pixel for a resolution.
    static double drawScaleFor(const std::string& suffix, double adjustedScale);

private:
    std::map<std::string, std::shared_ptr<const OpenSheet>> open_;
};

}  // namespace iq
