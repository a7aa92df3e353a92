#include "framework/display/Fonts.hpp"

#include "framework/core/AppError.hpp"
#include "framework/core/Platform.hpp"
#include "framework/core/Print.hpp"
#include "model/FontFiles.hpp"

namespace iq {

Value FontRecord::toValue() const {
    return Value(Table::record({{"name", name}, {"xOffset", xOffset}, {"yOffset", yOffset}}));
}

std::optional<FontRecord> FontRecord::fromValue(const Value& v) {
    TablePtr t = v.asTable();
    if (!t || !t->get("name").isText()) return std::nullopt;
    return FontRecord{t->get("name").asText(), t->get("xOffset").asNumber(0),
                      t->get("yOffset").asNumber(0)};
}

std::string fontNameOf(const Value& font) {
    if (auto r = FontRecord::fromValue(font)) return r->name;
    return font.isText() ? font.asText() : std::string();
}

Fonts::Fonts(App& app, std::string key) : Module(app, std::move(key)) {
    // Looked up at call time: the module may have been forgotten and made again since.
    app.print().setFontLister([&app] {
        if (auto f = app.module<Fonts>("Fonts")) f->print();
    });
}

Fonts& Fonts::of(App& app) {
    auto m = app.module<Fonts>("Fonts");
    if (!m) throw AppError("Module Fonts is not available");
    return *m;
}

FontRecord Fonts::init(const std::string& fontName, const std::string& globalName,
                       double xOffset, double yOffset) {
    FontRecord r{fontName, 0, 0};
    if (app().platform().record().ios) {
        r.xOffset = xOffset;
        r.yOffset = yOffset;
    }
    app().globals().set(globalName, r.toValue());
    return r;
}

void Fonts::print() {
    for (const auto& f : LATIN_FONT_FILES) app().rawPrint(std::string(f.fontName));
}

}  // namespace iq
