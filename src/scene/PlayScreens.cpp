#include "scene/PlayScreens.hpp"

#include <utility>
#include <vector>

#include "KeyRouter.hpp"
#include "framework/core/Data.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/TextObject.hpp"
#include "framework/util/Audio.hpp"
#include "model/Translations.hpp"
#include "platform/Engine.hpp"
#include "platform/Native.hpp"
#include "platform/Random.hpp"
#include "view/PictureParts.hpp"
#include "view/SlideView.hpp"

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

void askToQuitOnBackKey(App& app, Scope& scope, std::weak_ptr<void> alive) {
    const NavToken mine = setNavButton(app, [alive, &app](const platform::KeyEvent& e) {
        if (!alive.expired() && e.keyName == "back" && e.phase == platform::KeyPhase::Down)
            showExitAlert(app);
        return true;
    });
    scope.defer([&app, mine] { clearNavButton(app, mine); });
}

void addPhotoCard(App& app, const platform::GroupPtr& group) {
    Display& d = Display::of(app);
    auto shadow = d.newImageRect(group, "img/photoBg.png", {}, PHOTO_W, PHOTO_H);
    shadow->x = 8;
    shadow->y = 5;
    DisplayMethods::setFillColor(shadow, 0, 0, 0);
    shadow->alpha = 0.2;
    d.newImageRect(group, "img/photoBg.png", {}, PHOTO_W, PHOTO_H);
}

std::shared_ptr<SlideView> hangCards(App& app, std::vector<platform::GroupPtr> cards) {
    SlideViewOptions o;
    o.slides = std::move(cards);
    o.w = 200;
    o.h = 225;
    o.buffer = 120;
    o.separation = 20;
    return SlideView::make(app, std::move(o));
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
