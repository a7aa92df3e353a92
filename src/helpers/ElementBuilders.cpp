/*
 * Turns a descriptor table into a display object. The `type` field picks the builder, and within
 * text, rect and image the presence of further keys picks the variant. Builders read what they
 * need for construction, while copyDescriptor is a separate step that walks every field and writes
 * it to the finished object; neither calls the other, so a caller wanting position or alpha
 * applied needs both. No state is shared between them, and they report failure by throwing
 * AppError.
 */
#include "helpers/ElementBuilders.hpp"

#include <algorithm>
#include <string>
#include <variant>

#include "framework/core/AppError.hpp"
#include "framework/display/Atlas.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/display/ReferencePoints.hpp"
#include "helpers/FrameAnimation.hpp"
#include "platform/Engine.hpp"
#include "platform/Timers.hpp"

namespace iq {

namespace {

using platform::DisplayPtr;
using platform::Prop;

// Anything but text under `rp` gives the default anchor. Sheet images and frame animations do not
// consult this; for them `rp` has no effect during building.
std::string anchorOf(const Table& d) {
    Value rp = d.get("rp");
    return rp.isText() ? rp.asText() : DEFAULT_ELEMENT_ANCHOR;
}

double number(const Table& d, const char* key, double fallback) {
    return d.get(key).asNumber(fallback);
}

DisplayPtr buildText(App& app, const Table& d) {
    Display& display = app.get<Display>();
    // Nil is caught first so that a missing text becomes an empty string and not the textual form
    // of nil.
    const std::string text = d.get("text").isNil() ? std::string() : d.get("text").toString();
    const Value color = d.get("color");
    // The mere presence of `width` selects a paragraph, even when its value is 0.
    if (d.has("width")) {
        ParagraphOptions o;
        o.size = number(d, "size", o.size);
        o.font = d.get("font");
        if (d.get("align").isText()) o.align = d.get("align").asText();
        o.lineHeight = number(d, "lineHeight", o.lineHeight);
        o.color = color;
        const double width = number(d, "width", 0);
        // Converting a negative double to size_t is undefined, so anything not above 0 is passed
        // as 0. A width of 120.7 is cut to 120.
        auto p = display.newParagraph(text, width > 0 ? static_cast<std::size_t>(width) : 0,
                                      std::move(o));
        // The paragraph call takes no anchor, unlike newText below, so it is set afterwards.
        p->setReferencePoint(ReferencePoints::anchor(anchorOf(d)));
        return p;
    }
    auto t = display.newText(nullptr, text, 0, 0, d.get("font"),
                             number(d, "size", DEFAULT_TEXT_SIZE), anchorOf(d));
    // Channels are read from index 1 and a missing one counts as 255: {200, 40} gives 200, 40,
    // 255. A fourth entry is ignored for text, whereas buildRect uses it as the fill's fourth
    // channel.
    if (TablePtr rgb = color.asTable())
        t->setTextColor(rgb->get(1).asNumber(255), rgb->get(2).asNumber(255),
                        rgb->get(3).asNumber(255));
    else if (color.isText())
        t->setTextColor(color.asText());
    else
        t->setTextColor(255, 255, 255);
    return t;
}

DisplayPtr buildRect(App& app, const Table& d) {
    Display& display = app.get<Display>();
    const double w = number(d, "width", 0), h = number(d, "height", 0);
    DisplayPtr r;
    if (d.has("radius"))
        r = display.newRoundedRect(nullptr, 0, 0, w, h, number(d, "radius", 0), anchorOf(d));
    else
        r = display.newRect(nullptr, 0, 0, w, h, anchorOf(d));
    const Value color = d.get("color");
    if (TablePtr c = color.asTable())
        DisplayMethods::setFillColor(r, c->get(1).asNumber(255), c->get(2).asNumber(255),
                                     c->get(3).asNumber(255), c->get(4).asNumber(255));
    else if (color.isText())
        DisplayMethods::setFillColor(r, color.asText());
    else
        DisplayMethods::setFillColor(r, 255, 255, 255, 255);
    return r;
}

DisplayPtr buildSheetImage(App& app, const Table& d) {
    const std::string sheetName = d.get("sheet").toString();
    AtlasSheet sheet = app.get<Atlas>().open(sheetName);
    // With both `clip` and `still` in the descriptor, the clip wins and the still is not looked
    // up.
    if (d.has("clip")) return sheet.clip(d.get("clip").toString());
    const std::string still = d.get("still").toString();
    DisplayPtr img = sheet.still(still);
    if (!img) throw AppError("View: no frame named " + still + " in " + sheetName);
    return img;
}

DisplayPtr buildFrameImage(App& app, const Table& d) {
    const std::string stem = d.get("path").toString();
    // The file order is the playing order: path "walk" with frames {1, 2} gives "walk-1.png" and
    // then "walk-2.png".
    std::vector<std::string> files;
    if (TablePtr frames = d.get("frames").asTable())
        for (const Value& f : frames->listValues())
            files.push_back(stem + "-" + f.toString() + ".png");
    auto anim = FrameAnimation::make(app, files);
    if (!anim) throw AppError("View: cannot load the frames of " + stem);
    // Set before play so the pass limit is in place when the animation starts advancing.
    anim->loop = static_cast<int>(number(d, "loop", 0));
    if (!d.has("delay")) {
        anim->play();
        return anim;
    }
    // Each firing calls play, which starts again from the first picture, so `repeats` counts
    // starts and `loop` counts the passes within one start. Fractions are cut and values below 1
    // become 1.
    const int repeats = std::max(1, static_cast<int>(number(d, "repeats", 1)));
    // The timer must not keep the animation alive; if it fires after the object is gone, the lock
    // fails and nothing happens.
    std::weak_ptr<platform::DisplayObject> weak = anim;
    app.engine().timers().performWithDelay(
        number(d, "delay", 0),
        [weak](const platform::TimerEvent&) {
            if (auto a = std::static_pointer_cast<FrameAnimation>(weak.lock())) a->play();
        },
        repeats);
    return anim;
}

DisplayPtr buildImage(App& app, const Table& d) {
    // The order decides when several keys are present: `sheet` beats `frames`, and both beat a
    // single file.
    if (d.has("sheet")) return buildSheetImage(app, d);
    if (d.has("frames")) return buildFrameImage(app, d);
    Display& display = app.get<Display>();
    const std::string path = d.get("path").toString();
    DisplayPtr img;
    if (d.has("width"))
        img = display.newImageRect(nullptr, path, {}, number(d, "width", 0), number(d, "height", 0),
                                   anchorOf(d));
    else
        img = display.newImage(nullptr, path, 0, 0, anchorOf(d));
    if (!img) throw AppError("View: cannot load the image " + path);
    return img;
}

}  // namespace

DisplayPtr buildTypedElement(App& app, const Table& d) {
    const std::string type = d.get("type").toString();
    if (type == "text") return buildText(app, d);
    if (type == "rect") return buildRect(app, d);
    if (type == "image") return buildImage(app, d);
    throw AppError("View: unknown element type " + type);
}

void copyDescriptor(platform::DisplayObject& obj, const Table& d) {
    // Null for an object that is not text, in which case `text` and `size` go into props like
    // unknown fields.
    auto* text = dynamic_cast<TextObject*>(&obj);
    d.forEach([&](const Table::Key& k, const Value& v) {
        const std::string key = Table::keyText(k);
        // Non-string keys skip the name matching and are stored under their original key, not
        // under its text form.
        if (std::holds_alternative<std::string>(k)) {
            if (key == "x") return obj.set(Prop::X, v.asNumber());
            if (key == "y") return obj.set(Prop::Y, v.asNumber());
            // Alpha and the scales fall back to 1, so a value that is not a number leaves the
            // object opaque and at full size.
            if (key == "alpha") return obj.set(Prop::Alpha, v.asNumber(1));
            if (key == "rotation") return obj.set(Prop::Rotation, v.asNumber());
            if (key == "xScale") return obj.set(Prop::XScale, v.asNumber(1));
            if (key == "yScale") return obj.set(Prop::YScale, v.asNumber(1));
            if (key == "isVisible") {
                obj.isVisible = v.truthy();
                return;
            }
            if (text && key == "text") return text->setText(v.toString());
            if (text && key == "size") return text->setSize(v.asNumber(DEFAULT_TEXT_SIZE));
            // There is no return here on purpose of the flow: the name also continues to the props
            // write below.
            if (key == "name") obj.name = v.toString();
        }
        obj.props.set(k, v);
    });
}

}  // namespace iq
