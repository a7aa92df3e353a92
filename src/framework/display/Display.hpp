// The display layer: every picture, text, shape and group of the game is made here, with one
// argument convention (an optional parent group first, an optional anchor code last), plus
// the multi-object insert, the safe remove and the screen metrics.
//
//   auto& d = app.get<Display>();
//   auto r = d.newRect(group, 10, 20, 100, 50);           // top left at (10, 20)
//   auto c = d.newCircle(group, d.metrics().centerX, 100, 8);
//   auto t = d.newText(group, "Play", 160, 240, app.globals().get("casinoHand"), 24);
#pragma once

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/display/ScreenMetrics.hpp"
#include "framework/display/TextObject.hpp"
#include "framework/u.hpp"
#include "platform/Files.hpp"
#include "platform/Group.hpp"
#include "platform/Image.hpp"
#include "platform/Paint.hpp"
#include "platform/Shapes.hpp"
#include "platform/Sprite.hpp"

namespace iq {

class DisplayMethods;
class ReferencePoints;
namespace platform {
class Stage;
}

// A group of one text per wrapped line; `text` is all its lines run together.
class ParagraphGroup : public platform::Group {
public:
    std::string text;
};

// Keeps a sheet alive in an object's props.
struct ImageSheetRef : public Object {
    explicit ImageSheetRef(platform::ImageSheetPtr s) : sheet(std::move(s)) {}
    platform::ImageSheetPtr sheet;
};

struct ParagraphOptions {
    double size = 12;               // content points
    Value font;                     // a font record, a platform font name, or nil
    std::string align = "left";     // "left", "right", "center", "centered", "middle"
    double lineHeight = 1;          // a factor of the size
    Value color;                    // a list {r, g, b} or a colour string; nil: white
};

class Display : public Module {
public:
    static constexpr const char* KEY = "Display";
    // Loads ReferencePoints, DisplayMethods, Platform and Constants, works out the screen
    // metrics and publishes them as constants (without the bar on a Kindle).
    Display(App& app, std::string key);
    // Kept for callers written before App::get; use app.get<Display>().
    static Display& of(App& app) { return app.get<Display>(); }

    // The platform's stage (the root group and its content values), reached unchanged.
    platform::Stage& stage() const;

    // The metrics as members (unadjusted on a Kindle); the constants hold the game's copy.
    const ScreenMetrics& metrics() const { return metrics_; }

    using GroupPtr = platform::GroupPtr;

    // The anchor of a code ("tl" ... "br"); the centre for an empty or unknown code.
    static platform::Anchor anchor(std::string_view code);

    // --- shapes: their anchor point ends at (x, y) in the parent's coordinates ---------
    // Absent anchor: top left.
    std::shared_ptr<platform::Rectangle> newRect(const GroupPtr& parent, double x, double y,
                                                 double w, double h,
                                                 std::string_view anchor = "tl");
    std::shared_ptr<platform::Rectangle> newRect(double x, double y, double w, double h,
                                                 std::string_view anchor = "tl") {
        return newRect(nullptr, x, y, w, h, anchor);
    }
    // Absent anchor: centre.
    std::shared_ptr<platform::RoundedRectangle> newRoundedRect(const GroupPtr& parent, double x,
                                                               double y, double w, double h,
                                                               double radius,
                                                               std::string_view anchor = "c");
    std::shared_ptr<platform::RoundedRectangle> newRoundedRect(double x, double y, double w,
                                                               double h, double radius,
                                                               std::string_view anchor = "c") {
        return newRoundedRect(nullptr, x, y, w, h, radius, anchor);
    }
    std::shared_ptr<platform::Circle> newCircle(const GroupPtr& parent, double x, double y,
                                                double radius, std::string_view anchor = "c");
    std::shared_ptr<platform::Circle> newCircle(double x, double y, double radius,
                                                std::string_view anchor = "c") {
        return newCircle(nullptr, x, y, radius, anchor);
    }
    // Stays where its two points put it; the anchor is set without moving it.
    std::shared_ptr<platform::Line> newLine(const GroupPtr& parent, double x1, double y1,
                                            double x2, double y2, std::string_view anchor = "c");
    std::shared_ptr<platform::Line> newLine(double x1, double y1, double x2, double y2,
                                            std::string_view anchor = "c") {
        return newLine(nullptr, x1, y1, x2, y2, anchor);
    }

    // --- pictures ---------------------------------------------------------------------
    // An image file of the resource folder, path used unchanged, at its pixel size, its top
    // left corner at (x, y) (absent: the visible screen's top left corner); then the anchor
    // is set without moving it. Null (and the apology printed) when the file cannot be read.
    std::shared_ptr<platform::Image> newImage(const GroupPtr& parent, const std::string& path,
                                              std::optional<double> x = {},
                                              std::optional<double> y = {},
                                              std::string_view anchor = "c");
    // One frame (1-based) of a sheet, centred on the parent's origin until placed.
    std::shared_ptr<platform::Image> newImage(const GroupPtr& parent,
                                              const platform::ImageSheetPtr& sheet, int frame,
                                              std::string_view anchor = "c");
    // An image file shown at width by height (default 380 by 570). Without a base folder the
    // path is read from the resource folder under the constant BASE_DIRECTORY; with one, from
    // that folder unchanged. The "@2" or "@1_5" file is taken where the screen's density asks
    // for it and the file exists, the plain file otherwise.
    std::shared_ptr<platform::Image> newImageRect(const GroupPtr& parent, const std::string& path,
                                                  std::optional<platform::BaseDir> base = {},
                                                  std::optional<double> width = {},
                                                  std::optional<double> height = {},
                                                  std::string_view anchor = "c");
    // An animated sprite over frames of a sheet (the first sequence is current); absent
    // anchor: top left.
    std::shared_ptr<platform::Sprite> newSprite(const GroupPtr& parent,
                                                const platform::ImageSheetPtr& sheet,
                                                std::vector<platform::SpriteSequence> sequences,
                                                std::string_view anchor = "tl");
    // The file a path resolves to in newImageRect (with the density suffix where present).
    std::filesystem::path imageRectFile(const std::string& path,
                                        std::optional<platform::BaseDir> base = {}) const;

    // --- texts ------------------------------------------------------------------------
    // One line at (x, y) (its anchor point there; absent or unknown anchor: centre), in a
    // font record or platform font name (nil: the default font) at a size in content points.
    // Its face comes from Fonts and follows its text and the language.
    TextObjectPtr newText(const GroupPtr& parent, const std::string& text, double x, double y,
                          const Value& font, double size, std::string_view anchor = "c");
    // Wrapped in a box of width by height (a height of 0 grows with the lines).
    TextObjectPtr newText(const GroupPtr& parent, const std::string& text, double x, double y,
                          double width, double height, const Value& font, double size,
                          std::string_view anchor = "c");
    // One text per line wrapped at `width` bytes; lines at x 0, line i at y = size x
    // lineHeight x i.
    std::shared_ptr<ParagraphGroup> newParagraph(const std::string& text, std::size_t width,
                                                 ParagraphOptions options);
    std::shared_ptr<ParagraphGroup> newParagraph(const std::string& text, std::size_t width,
                                                 double size);
    // The lines newParagraph makes of a text (each ends with a space).
    static std::vector<std::string> wrapParagraph(const std::string& text, std::size_t width);
    // A wrap width of at least the text's first word, so that a first word longer than the
    // width (a whole text in a script without spaces) starts on the first line rather than
    // below an empty one.
    static std::size_t wrapWidthFor(const std::string& text, std::size_t width);

    // --- groups -----------------------------------------------------------------------
    GroupPtr newGroup(std::initializer_list<platform::DisplayPtr> children = {});
    GroupPtr newGroup(const std::vector<platform::DisplayPtr>& children);
    // A group for images of one sheet (it keeps the sheet alive).
    GroupPtr newImageGroup(const platform::ImageSheetPtr& sheet);

    // Inserts each object in order on top, or each at the same 1-based position (so the last
    // named ends there and the ones before follow above it in reverse order). With
    // resetTransform every object's transform is reset and texts get scale 0.5.
    static void insert(const GroupPtr& group, const std::vector<platform::DisplayPtr>& objects,
                       std::optional<int> position = {}, bool resetTransform = false);

    // Removes each live object whose parent, if it has one, is live too; absent and already
    // removed objects are passed over, and nothing it does throws.
    static void remove(std::initializer_list<platform::DisplayPtr> objects);
    static void remove(const std::vector<platform::DisplayPtr>& objects);
    static void remove(const platform::DisplayPtr& object);

private:
    // Anchor, common methods and parent, in that order; false when there is no object.
    bool finish(const platform::DisplayPtr& obj, const GroupPtr& parent, std::string_view anchor);
    std::filesystem::path resourcePath(const std::string& path) const;

    ScreenMetrics metrics_;
    std::shared_ptr<ReferencePoints> refs_;
    std::shared_ptr<DisplayMethods> methods_;
};

}  // namespace iq
