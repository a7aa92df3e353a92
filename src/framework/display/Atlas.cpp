/*
 * Turns a sheet name into an open, shared sheet and builds images and sprites from its frames.
 * Opening resolves the path for the current suffix, reads the JSON table before the image, and
 * caches the result by full path. An AtlasSheet holds a shared pointer to that cached entry, so
 * its copies use the same data. Stills and clips look their name up in the NameMap, are created
 * through Display without a parent, and then get the sheet's draw scale.
 */
#include "framework/display/Atlas.hpp"

#include <cmath>

#include "framework/core/AppError.hpp"
#include "framework/core/Constants.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/display/ContentScale.hpp"
#include "platform/Engine.hpp"
#include "platform/Files.hpp"
#include "platform/Renderer.hpp"

namespace iq {

std::string Atlas::sheetSuffix(const std::string& suffix) {
    return ContentScale::fileSuffixFor(suffix);
}

double Atlas::drawScaleFor(const std::string& suffix, double adjustedScale) {
    return ContentScale::fileScaleFor(suffix, adjustedScale);
}

std::string Atlas::pathOf(const std::string& sheetName) const {
    std::string base;
    // A constant that is not text leaves the base empty, so the path is just the name and the
    // suffix.
    if (Value dir = app().constants().get("BASE_DIRECTORY"); dir.isText()) base = dir.asText();
    return base + sheetName + sheetSuffix(app().get<ContentScale>().suffix());
}

AtlasSheet Atlas::open(const std::string& sheetName, std::optional<double> width,
                       std::optional<double> height) {
    const std::string path = pathOf(sheetName);
    if (auto it = open_.find(path); it != open_.end()) return AtlasSheet(app(), it->second);

    const ContentScale& cs = app().get<ContentScale>();
    const double drawScale = drawScaleFor(cs.suffix(), cs.adjustedScale());
    platform::Engine& e = app().engine();
    const platform::Files& files = e.files();
    auto json = files.readText(path + ".json", platform::BaseDir::Resource);
    if (!json) throw AppError("No sprite sheet table: " + path + ".json");
    SpriteSheetData data = SpriteSheetData::parse(*json, path + ".json");

    // Both stay 0 when no width is given, even if a height is.
    double cw = 0, ch = 0;
    if (width) {
        // Dividing content points by points per pixel gives sheet pixels, rounded up: at a draw
        // scale of 0.4, a width of 101 gives 252.5 and so 253.
        cw = std::ceil(*width / drawScale);
        ch = std::ceil(height.value_or(*width) / drawScale);
    }
    auto image = files.pathFor(path + ".png", platform::BaseDir::Resource);
    auto sheet = image.empty()
                     ? nullptr
                     : platform::ImageSheet::load(e.renderer(), image, data.sheetFrames(), cw, ch);
    // An empty path and a failed load both end here, before anything is cached, so a later call
    // tries again.
    if (!sheet) throw AppError("No sprite sheet image: " + path + ".png");

    // Must be built first, because the next statement moves data away.
    NameMap names(data);
    auto open = std::make_shared<const OpenSheet>(
        OpenSheet{path, std::move(sheet), std::move(data), std::move(names), drawScale});
    open_.emplace(path, open);
    return AtlasSheet(app(), open);
}

std::shared_ptr<platform::Image> AtlasSheet::still(std::string_view name,
                                                   std::string_view anchor) const {
    auto frame = open_->names.find(name);
    if (!frame) frame = open_->names.findContaining(name);
    if (!frame) return nullptr;
    auto img = app_->get<Display>().newImage(nullptr, open_->sheet, *frame, anchor);
    DisplayMethods::setScale(img, open_->drawScale);
    return img;
}

platform::SpriteSequence AtlasSheet::sequence(std::string_view name,
                                              const ClipOptions& options) const {
    auto frame = open_->names.find(name);
    if (!frame) throw AppError("The sprite name: " + std::string(name) + " was not found!");
    platform::SpriteSequence seq;
    seq.name = options.name;
    // An explicit start moves only the start: the count still comes from the named run, or is 1
    // when the map has no run length for the name.
    seq.start = options.start.value_or(*frame);
    seq.count = options.count.value_or(open_->names.runLength(name).value_or(1));
    seq.frames = options.frames;
    if (options.time) seq.timeMs = *options.time;
    if (options.loopCount) seq.loopCount = *options.loopCount;
    if (options.loopDirection) seq.loopDirection = *options.loopDirection;
    return seq;
}

std::shared_ptr<platform::Sprite> AtlasSheet::clip(std::string_view name,
                                                   const ClipOptions& options,
                                                   std::string_view anchor) const {
    platform::SpriteSequence seq = sequence(name, options);
    auto sprite = app_->get<Display>().newSprite(nullptr, open_->sheet, {seq}, anchor);
    DisplayMethods::setScale(sprite, open_->drawScale);
    return sprite;
}

}  // namespace iq
