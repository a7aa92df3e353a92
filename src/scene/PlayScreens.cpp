#include "scene/PlayScreens.hpp"

#include <utility>
#include <vector>

#include "framework/core/Data.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/TextObject.hpp"
#include "framework/util/Audio.hpp"
#include "model/Translations.hpp"
#include "platform/Engine.hpp"
#include "platform/Native.hpp"
#include "platform/Random.hpp"
#include "view/PictureParts.hpp"

namespace iq::playscreen {

namespace {

Value colour(std::initializer_list<double> c) {
    std::vector<Value> v;
    for (double x : c) v.emplace_back(x);
    return Value(Table::list(std::move(v)));
}

// The done flags of the current set, or null.
TablePtr currentFlags(App& app, int* set = nullptr) {
    const Value s = app.data().get("objectivesSet");
    const int n = s.isNumber() ? static_cast<int>(s.asNumber()) : 1;
    if (set) *set = n;
    TablePtr list = app.data().get("objectivesList").asTable();
    return list ? list->get(n).asTable() : nullptr;
}

}  // namespace

void showExitAlert(App& app) {
    platform::Engine& engine = app.engine();
    engine.native().showAlert(translate(app, "exit"), "", {translate(app, "Yes"), translate(app, "No")},
                              [&engine](int button) {
                                  if (button == 1) engine.native().quit();
                              });
}

void confirm(App& app, const std::string& messageKey, std::function<void(bool yes)> answered) {
    app.engine().native().showAlert(translate(app, "Are you sure?"), translate(app, messageKey),
                                    {translate(app, "Yes"), translate(app, "No")},
                                    [answered = std::move(answered)](int button) {
                                        if (answered) answered(button == 1);
                                    });
    playVoice(app, "sfx/areYouSure", 3, false);
}

bool objectiveProgress(App& app) {
    int set = 1;
    TablePtr flags = currentFlags(app, &set);
    if (set > 1) return true;
    if (!flags) return false;
    for (std::size_t i = 1; i <= flags->length(); ++i)
        if (flags->get(static_cast<int>(i)).truthy()) return true;
    return false;
}

bool objectiveSetDone(App& app) {
    TablePtr flags = currentFlags(app);
    if (!flags || flags->length() == 0) return false;
    for (std::size_t i = 1; i <= flags->length(); ++i)
        if (!flags->get(static_cast<int>(i)).truthy()) return false;
    return true;
}

void playVoice(App& app, const std::string& stem, int count, bool duck) {
    const long long n = app.engine().random().range(1, count);
    SfxOptions o;
    o.duck = duck;
    Audio::of(app).playSFX(stem + std::to_string(n) + ".mp3", o);
}

TablePtr blackRect(App& app, double alpha, double extraHeight) {
    const ScreenMetrics& m = Display::of(app).metrics();
    return Table::record({{"type", Value("rect")},
                          {"x", Value(m.screenLeft)},
                          {"y", Value(m.screenTop)},
                          {"width", Value(m.screenWidth)},
                          {"height", Value(m.screenHeight + extraHeight)},
                          {"rp", Value("tl")},
                          {"color", colour({0, 0, 0})},
                          {"alpha", Value(alpha)}});
}

TablePtr text(const std::string& text, const Value& font, double size, const char* rp, double x,
              double y, std::initializer_list<double> rgb, double alpha) {
    return Table::record({{"type", Value("text")},
                          {"text", Value(text)},
                          {"font", font},
                          {"size", Value(size)},
                          {"rp", Value(rp)},
                          {"x", Value(x)},
                          {"y", Value(y)},
                          {"color", colour(rgb)},
                          {"alpha", Value(alpha)}});
}

DropShadowTextPtr shadowed(App& app, const platform::DisplayPtr& text, const Value& font,
                           double dx, double dy, std::initializer_list<double> rgba) {
    auto t = std::dynamic_pointer_cast<TextObject>(text);
    if (!t) return nullptr;
    DropShadowOptions o;
    o.font = font;
    o.offset = Value(Table::list({Value(dx), Value(dy)}));
    o.color = colour(rgba);
    return newDropShadowText(app, t, o);
}

void fitTo(platform::DisplayObject& o, double width) {
    if (picture::contentWidth(o) > width) picture::fitWidth(o, width);
}

}  // namespace iq::playscreen
