/*
 * Creates display objects and gives them a common setup. Shapes, pictures and sprites follow one
 * path: the platform makes the object, finish() anchors it, adds the DisplayMethods and inserts it
 * into the parent, and a null result tells the caller that this failed. Texts take their own path,
 * since their font files are chosen by the FacePicker that they share. Paragraphs are groups of
 * such texts, one for each wrapped line. The constructor prepares the modules that these paths use
 * and publishes the screen metrics as constants.
 */
#include "framework/display/Display.hpp"

#include <cmath>

#include "framework/core/AppError.hpp"
#include "framework/core/Constants.hpp"
#include "framework/core/Data.hpp"
#include "framework/core/Platform.hpp"
#include "framework/core/String.hpp"
#include "framework/display/Colors.hpp"
#include "framework/display/ContentScale.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/display/Fonts.hpp"
#include "framework/display/ReferencePoints.hpp"
#include "platform/Engine.hpp"
#include "platform/Renderer.hpp"
#include "platform/Stage.hpp"
#include "platform/Text.hpp"

namespace iq {

using platform::DisplayPtr;

namespace {

// The model must be text before it is read as text; another kind of value counts as no Kindle.
bool isKindle(App& app) {
    const Value& model = app.platform().record().model;
    return model.isText() && model.asText() == "amazon";
}

}  // namespace

Display::Display(App& app, std::string key) : Module(app, std::move(key)) {
    refs_ = app.module<ReferencePoints>("ReferencePoints");
    methods_ = app.module<DisplayMethods>("DisplayMethods");
    app.platform();
    app.constants();
    platform::Engine& e = app.engine();
    const platform::Stage& stage = e.stage();
    const platform::Renderer& r = e.renderer();
    metrics_ = ScreenMetrics::compute(stage.contentWidth(), stage.contentHeight(),
                                      stage.contentCenterX(), stage.contentCenterY(),
                                      r.screenOriginX(), r.screenOriginY());
    // Only the published constants are adjusted. metrics_ keeps the values as computed, and
    // newImage() takes its default position from those.
    const ScreenMetrics published = isKindle(app) ? metrics_.withoutKindleBar() : metrics_;
    ConstantTable& c = app.constants();
    // A layer made again (after its module was forgotten) finds its constants already set.
    for (const auto& [name, v] : published.entries())
        if (!c.has(name)) c.set(name, v);
}

platform::Stage& Display::stage() const { return app().engine().stage(); }

platform::Anchor Display::anchor(std::string_view code) { return ReferencePoints::anchor(code); }

// The shared last step of the shape, picture and sprite factories. When the anchor cannot be set,
// nothing is inserted and the caller returns null. Insertion comes last, so a parent receives an
// object that already has its reference point and methods. A null parent just skips the insertion.
bool Display::finish(const DisplayPtr& obj, const GroupPtr& parent, std::string_view anchor) {
    if (!refs_->set(obj, anchor)) return false;
    methods_->set(obj);
    if (parent) parent->insert(obj);
    return true;
}

std::filesystem::path Display::resourcePath(const std::string& path) const {
    return app().engine().files().pathFor(path, platform::BaseDir::Resource);
}

// --- shapes ---------------------------------------------------------------------------

std::shared_ptr<platform::Rectangle> Display::newRect(const GroupPtr& parent, double x, double y,
                                                      double w, double h,
                                                      std::string_view anchor) {
    auto r = platform::Rectangle::make(x, y, w, h);
    if (!finish(r, parent, anchor)) return nullptr;
    // Written after finish(), so these coordinates are the final ones whatever anchoring or
    // insertion did to x and y.
    r->x = x;
    r->y = y;
    return r;
}

std::shared_ptr<platform::RoundedRectangle> Display::newRoundedRect(const GroupPtr& parent,
                                                                    double x, double y, double w,
                                                                    double h, double radius,
                                                                    std::string_view anchor) {
    // Made at 0, 0, since the real position is assigned once finish() has set the anchor.
    auto r = platform::RoundedRectangle::make(0, 0, w, h, radius);
    if (!finish(r, parent, anchor)) return nullptr;
    r->x = x;
    r->y = y;
    return r;
}

std::shared_ptr<platform::Circle> Display::newCircle(const GroupPtr& parent, double x, double y,
                                                     double radius, std::string_view anchor) {
    auto c = platform::Circle::make(0, 0, radius);
    if (!finish(c, parent, anchor)) return nullptr;
    c->x = x;
    c->y = y;
    return c;
}

std::shared_ptr<platform::Line> Display::newLine(const GroupPtr& parent, double x1, double y1,
                                                 double x2, double y2, std::string_view anchor) {
    // The end points already place the line, so unlike the other shapes it gets no x and y after
    // anchoring.
    auto l = platform::Line::make(x1, y1, x2, y2);
    if (!finish(l, parent, anchor)) return nullptr;
    return l;
}

// --- pictures -------------------------------------------------------------------------

std::shared_ptr<platform::Image> Display::newImage(const GroupPtr& parent,
                                                   const std::string& path,
                                                   std::optional<double> x,
                                                   std::optional<double> y,
                                                   std::string_view anchor) {
    std::shared_ptr<platform::Image> img;
    // An empty path leaves img null, and that null goes on to finish().
    if (auto file = resourcePath(path); !file.empty())
        img = platform::Image::make(app().engine().renderer(), file);
    // A picture 100 wide given x = 20 gets its centre at 70. This must happen before finish()
    // changes the reference point, the opposite order to the shapes. An absent coordinate starts
    // from the screen's own edge in metrics_.
    if (img) {
        // Placed by its top left corner; the anchor then moves only the reference point.
        img->x = x.value_or(metrics_.screenX) + img->width() / 2;
        img->y = y.value_or(metrics_.screenY) + img->height() / 2;
    }
    if (!finish(img, parent, anchor)) return nullptr;
    return img;
}

// Sets neither position nor scale; AtlasSheet::still() scales the result afterwards.
std::shared_ptr<platform::Image> Display::newImage(const GroupPtr& parent,
                                                   const platform::ImageSheetPtr& sheet,
                                                   int frame, std::string_view anchor) {
    std::shared_ptr<platform::Image> img;
    if (sheet) img = platform::Image::make(sheet, frame);
    if (!finish(img, parent, anchor)) return nullptr;
    return img;
}

// Picks the file for newImageRect(). BASE_DIRECTORY goes in front only when the caller names no
// base; with an explicit base the path is used as given. A file with the resolution suffix is
// preferred when it exists.
std::filesystem::path Display::imageRectFile(const std::string& path,
                                             std::optional<platform::BaseDir> base) const {
    const platform::Files& files = app().engine().files();
    std::string name = path;
    if (!base) {
        Value dir = app().constants().get("BASE_DIRECTORY");
        if (dir.isText()) name = dir.asText() + name;
    }
    const platform::BaseDir folder = base.value_or(platform::BaseDir::Resource);
    const std::string suffix = ContentScale::imageSuffixFor(app().get<ContentScale>().scale());
    if (!suffix.empty()) {
        // "img/okButton.png" -> "img/okButton@2.png"
        auto dot = name.rfind('.');
        auto slash = name.rfind('/');
        // The last dot must come after the last slash, or it belongs to a folder: "img.v2/ok" has
        // no extension and gets no suffix.
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
            std::string dense = name.substr(0, dot) + suffix + name.substr(dot);
            if (files.exists(dense, folder)) return files.pathFor(dense, folder);
        }
    }
    // Reached when no suffix applies, the name has no extension, or the suffixed file does not
    // exist.
    return files.pathFor(name, folder);
}

std::shared_ptr<platform::Image> Display::newImageRect(const GroupPtr& parent,
                                                       const std::string& path,
                                                       std::optional<platform::BaseDir> base,
                                                       std::optional<double> width,
                                                       std::optional<double> height,
                                                       std::string_view anchor) {
    std::shared_ptr<platform::Image> img;
    // The drawn size comes from the arguments, not from the file, so a denser file does not make
    // the picture larger. Each side has its own default: a call with only a width of 100 gives 100
    // by 570.
    if (auto file = imageRectFile(path, base); !file.empty())
        img = platform::Image::makeRect(app().engine().renderer(), file,
                                        width.value_or(ContentScale::MAGIC_WIDTH),
                                        height.value_or(ContentScale::MAGIC_HEIGHT));
    if (!finish(img, parent, anchor)) return nullptr;
    return img;
}

std::shared_ptr<platform::Sprite> Display::newSprite(
    const GroupPtr& parent, const platform::ImageSheetPtr& sheet,
    std::vector<platform::SpriteSequence> sequences, std::string_view anchor) {
    std::shared_ptr<platform::Sprite> s;
    if (sheet)
        s = platform::Sprite::make(sheet, std::move(sequences), app().engine().stage().sprites());
    if (!finish(s, parent, anchor)) return nullptr;
    return s;
}

// --- texts ----------------------------------------------------------------------------

TextObjectPtr Display::newText(const GroupPtr& parent, const std::string& text, double x,
                               double y, const Value& font, double size,
                               std::string_view anchor) {
    return newText(parent, text, x, y, 0, 0, font, size, anchor);
}

TextObjectPtr Display::newText(const GroupPtr& parent, const std::string& text, double x,
                               double y, double width, double height, const Value& font,
                               double size, std::string_view anchor) {
    const std::shared_ptr<FacePicker>& faces = Fonts::of(app()).picker();
    std::string fontName = fontNameOf(font);
    // The picker gets the text as well as the font name, so its choice can depend on the
    // characters. The main and the fallback face each bring their own emboldened flag.
    const platform::FaceFiles files = faces->filesFor(fontName, text);
    platform::TextStyle style;
    style.fontPath = files.path;
    style.emboldened = files.emboldened;
    style.fallbackFontPath = files.fallbackPath;
    style.fallbackEmboldened = files.fallbackEmboldened;
    style.size = size;
    // Negative sizes become 0, the same value that the shorter overload passes for both sides.
    style.boxWidth = std::max(0.0, width);
    style.boxHeight = std::max(0.0, height);
    auto inner = platform::Text::make(app().engine().renderer(), text, style);
    auto t = TextObject::make(inner, app().get<ContentScale>().scale());
    // fontName is moved away here, so it must not be read after this line; filesFor() has already
    // used it.
    t->useFaces(faces, std::move(fontName));
    faces->track(t);
    // Texts enter the parent before they are anchored, the reverse of finish().
    if (parent) parent->insert(t);
    refs_->set(t, anchor);
    methods_->set(t);
    t->x = x;
    t->y = y;
    t->font = font;
    // Offsets are applied after x, y and font are set. A font value that holds no font record
    // gives offsets of 0.
    auto record = FontRecord::fromValue(font);
    t->applyOffsets(record ? record->xOffset : 0, record ? record->yOffset : 0);
    return t;
}

// Greedy wrapping that counts bytes, not drawn width. A word starts a new line when the current
// line, including its trailing space, plus the word is longer than width. With width 10, "hello
// world foo" first compares 6 + 5 = 11, so "hello " is closed; then 6 + 3 = 9 fits, giving "world
// foo ". The space added after a word is not tested, so a line can be one byte longer than width.
std::vector<std::string> Display::wrapParagraph(const std::string& text, std::size_t width) {
    // Words at single spaces: a leading space gives no word, two in a row an empty one.
    const std::vector<std::string> words = split(text, " ");
    std::vector<std::string> lines;
    std::string line;
    for (const auto& w : words) {
        // A newline breaks the line only when spaces set it apart as a word of its own; "a\nb" is
        // one word of three bytes.
        if (w == "\n") {
            lines.push_back(line);
            line.clear();
        } else if (width < line.size() + w.size()) {
            lines.push_back(line);
            line = w + " ";
        } else {
            line += w + " ";
        }
    }
    // Pushed even when empty, so the result has at least one line, also for an empty text.
    lines.push_back(line);
    return lines;
}

// Raises the width to the length of the first word, so that wrapParagraph() does not put an empty
// line ahead of a long one: "internationally yours" with width 10 gives 15. A text that starts
// with a space keeps its width. newParagraph() does not call this, so a caller who wants the wider
// limit passes the result in.
std::size_t Display::wrapWidthFor(const std::string& text, std::size_t width) {
    const std::size_t end = text.find(' ');
    return std::max(width, end == std::string::npos ? text.size() : end);
}

std::shared_ptr<ParagraphGroup> Display::newParagraph(const std::string& text, std::size_t width,
                                                      double size) {
    ParagraphOptions o;
    o.size = size;
    return newParagraph(text, width, std::move(o));
}

// Builds one text object for each wrapped line, colours it and inserts it into the group, which
// also keeps the joined text.
std::shared_ptr<ParagraphGroup> Display::newParagraph(const std::string& text, std::size_t width,
                                                      ParagraphOptions options) {
    auto g = std::make_shared<ParagraphGroup>();
    methods_->set(g);
    const std::string& a = options.align;
    // All lines are placed at x = 0, so the anchor alone aligns them. An align value other than
    // "left" or "right" centres them.
    const char* anchor = a == "left" ? "cl" : a == "right" ? "cr" : "c";
    const auto lines = wrapParagraph(text, width);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Wrapped lines keep their trailing spaces, so words stay apart when joined. The result is
        // not the exact input: newline words are gone and a space follows the last word.
        g->text += lines[i];
        // Counting from 1 puts the first line one line height below the group's origin: size 20
        // with lineHeight 1.5 gives 30, 60, 90.
        const double y = options.size * options.lineHeight * static_cast<double>(i + 1);
        auto t = newText(nullptr, lines[i], 0, y, options.font, options.size, anchor);
        // A table gives red, green and blue as elements 1 to 3, and text goes to the overload that
        // takes a string. Other values, nil included, give white.
        if (TablePtr rgb = options.color.asTable())
            t->setTextColor(rgb->get(1).asNumber(), rgb->get(2).asNumber(),
                            rgb->get(3).asNumber());
        else if (options.color.isText())
            t->setTextColor(options.color.asText());
        else
            t->setTextColor(255, 255, 255);
        g->insert(t);
    }
    return g;
}

// --- groups ---------------------------------------------------------------------------

Display::GroupPtr Display::newGroup(std::initializer_list<DisplayPtr> children) {
    return newGroup(std::vector<DisplayPtr>(children));
}

// Null children are skipped, so a caller can pass optional pieces without testing them; the others
// go in in list order.
Display::GroupPtr Display::newGroup(const std::vector<DisplayPtr>& children) {
    auto g = platform::Group::make();
    for (const auto& c : children)
        if (c) g->insert(c);
    methods_->set(g);
    return g;
}

Display::GroupPtr Display::newImageGroup(const platform::ImageSheetPtr& sheet) {
    auto g = platform::Group::make();
    methods_->set(g);
    // The ImageSheetRef wrapper lets the sheet be stored as a Value in the group's props. Without
    // a sheet the key is not set.
    if (sheet) g->props.set("sheet", Value(std::make_shared<ImageSheetRef>(sheet)));
    return g;
}

// Does nothing for a null group and skips null objects. A given position is used unchanged for
// each object in the list.
void Display::insert(const GroupPtr& group, const std::vector<DisplayPtr>& objects,
                     std::optional<int> position, bool resetTransform) {
    if (!group) return;
    for (const auto& o : objects) {
        if (!o) continue;
        if (position)
            group->insertAt(*position, o, resetTransform);
        else
            group->insert(o, resetTransform);
        // After a reset, texts get a scale of 0.5 on both axes, whether they are a TextObject or a
        // plain platform::Text. Other objects keep what the insertion gave them.
        if (resetTransform && (dynamic_cast<TextObject*>(o.get()) ||
                               dynamic_cast<platform::Text*>(o.get()))) {
            o->xScale = 0.5;
            o->yScale = 0.5;
        }
    }
}

void Display::remove(const DisplayPtr& object) {
    // Null or already removed objects are accepted, so calling this twice for one object is
    // harmless.
    if (!object || object->removed()) return;
    // An object whose direct parent has been removed is left alone; ancestors further up are not
    // checked.
    if (object->parent() && object->parent()->removed()) return;
    try {
        object->removeSelf();
    } catch (...) {
        // Removal must never fail a caller that is tidying up.
    }
}

// Each object goes through the single form, so the list may hold nulls, and an exception while
// removing one object does not stop the rest.
void Display::remove(std::initializer_list<DisplayPtr> objects) {
    for (const auto& o : objects) remove(o);
}

void Display::remove(const std::vector<DisplayPtr>& objects) {
    for (const auto& o : objects) remove(o);
}

}  // namespace iq
