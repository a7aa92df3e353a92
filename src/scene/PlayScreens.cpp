/*
 * Supplies building blocks for screens laid over the play field, in two ways. Layout entries are
 * plain tables: a screen puts them in its layout, and once that is built it looks the elements up
 * by the same keys and wraps or scales them. The objectives shade works by callbacks: attach puts
 * its own handler in front of the screen's, rankUpFirst arms a continuation, and the next report
 * of the shade going up runs that continuation instead of the screen's handler. Handlers and
 * tweens given to a Scope end when that scope is cleared, so the owner of the scope decides how
 * long they last.
 */
#include "scene/PlayScreens.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "KeyRouter.hpp"
#include "config.hpp"
#include "framework/core/Data.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/TextObject.hpp"
#include "framework/display/Transition.hpp"
#include "framework/util/Audio.hpp"
#include "model/Translations.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Image.hpp"
#include "platform/Native.hpp"
#include "platform/Random.hpp"
#include "plugin/Objectives/ObjectivesPullDown.hpp"
#include "view/PictureParts.hpp"
#include "view/SlideView.hpp"
#include "view/menu/MenuDescriptor.hpp"
#include "view/menu/MenuText.hpp"

namespace iq::playscreen {

namespace {

// Keeps the components in the order and number given, so the same helper serves three-part colours
// and those with an alpha.
Value colour(std::initializer_list<double> c) {
    std::vector<Value> v;
    for (double x : c) v.emplace_back(x);
    return Value(Table::list(std::move(v)));
}

}  // namespace

void showExitAlert(App& app) {
    platform::Engine& engine = app.engine();
    // Buttons are counted from 1 in the order of the labels, so 1 is Yes; other results leave the
    // game running. The callback holds the engine by reference and needs it alive until the alert
    // is answered.
    engine.native().showAlert(translate(app, "exit"), "", {translate(app, "Yes"), translate(app, "No")},
                              [&engine](int button) {
                                  if (button == 1) engine.native().quit();
                              });
}

void askToQuitOnBackKey(App& app, Scope& scope, std::weak_ptr<void> alive) {
    // The handler answers true for each key event, also once `alive` has expired; from then on the
    // back key just shows no alert. The token ties the deferred clearing to this handler, so it
    // does not take away one set later.
    const NavToken mine = setNavButton(app, [alive, &app](const platform::KeyEvent& e) {
        if (!alive.expired() && e.keyName == "back" && e.phase == platform::KeyPhase::Down)
            showExitAlert(app);
        return true;
    });
    scope.defer([&app, mine] { clearNavButton(app, mine); });
}

namespace {

// The card's black shadow, offset by (8, 5): only the strips right of and under the card are
// drawn, the card (opaque inside its rounded border) hides the rest. The strips reach
// CORNER under the card, past its rounded corners, and meet without overlapping.
void addCardShadow(App& app, const platform::GroupPtr& group) {
    constexpr double DX = 8, DY = 5, CORNER = 8;
    Display& d = Display::of(app);
    platform::Renderer& r = app.engine().renderer();
    const auto file = d.imageRectFile("img/photoBg.png");
    const platform::TexturePtr tex = file.empty() ? nullptr : r.imageTexture(file);
    // Without a file or texture there is nothing to cut the strips from: the card then goes
    // without a shadow.
    if (!tex) return;
    auto shadow = d.newGroup();
    group->insert(shadow);
    shadow->x = DX;
    shadow->y = DY;
    shadow->alpha = 0.2;
    // The cut is worked out in texture pixels because the picture may be stored larger than its
    // 265 x 270 points. For a 530 x 540 texture kx and ky are 2, so x0 = (265 - 8 - 8) * 2 = 498
    // and y0 = (270 - 5 - 8) * 2 = 514. Clamping keeps both cuts inside the texture.
    const int pw = tex->width(), ph = tex->height();
    const double kx = pw / PHOTO_W, ky = ph / PHOTO_H;
    const int x0 = std::clamp(static_cast<int>(std::lround((PHOTO_W - DX - CORNER) * kx)), 0, pw);
    const int y0 = std::clamp(static_cast<int>(std::lround((PHOTO_H - DY - CORNER) * ky)), 0, ph);
    // The first frame is the right strip at full height; the second is the bottom strip, which
    // stops at x0 where the first begins. With the 530 x 540 texture they are 32 x 540 and 498 x
    // 26 pixels.
    auto sheet = platform::ImageSheet::load(r, file, {{x0, 0, pw - x0, ph}, {0, y0, x0, ph - y0}},
                                            PHOTO_W, PHOTO_H);
    // Each strip about its own centre, in the shadow's picture of 265 x 270 about (0, 0).
    const double centres[2][2] = {{(x0 + pw) / 2.0 / kx - PHOTO_W / 2, 0},
                                  {x0 / 2.0 / kx - PHOTO_W / 2, (y0 + ph) / 2.0 / ky - PHOTO_H / 2}};
    // Sheet frames count from 1, hence i + 1. In the same example the right strip is centred at
    // (124.5, 0) and the bottom one at (-8, 128.5), in points. The black fill turns the card's
    // picture into a silhouette.
    for (int i = 0; i < 2; ++i)
        if (auto strip = d.newImage(shadow, sheet, i + 1)) {
            strip->x = centres[i][0];
            strip->y = centres[i][1];
            DisplayMethods::setFillColor(strip, 0, 0, 0);
        }
}

}  // namespace

platform::DisplayPtr addPhotoCard(App& app, const platform::GroupPtr& group, const char* file) {
    Display& d = Display::of(app);
    // The shadow goes into the group first so that the picture is drawn over it.
    addCardShadow(app, group);
    auto photo = d.newImageRect(group, file, {}, PHOTO_W, PHOTO_H);
    if (photo) photo->name = file;  // the pictures are named by their files
    return photo;
}

// The paper is 255 x 260 and centred on the card, which leaves 5 points of border showing on each
// side. It goes in after the picture to cover it, so a caller's own contents must be added after
// this call. The picture is returned, not the paper.
platform::DisplayPtr addBarePhotoCard(App& app, const platform::GroupPtr& group) {
    auto photo = addPhotoCard(app, group);
    // The card's own paper tone over everything inside the border, the inset's rim included.
    auto paper = Display::of(app).newRect(group, 0, 0, PHOTO_W - 10, PHOTO_H - 10, "c");
    DisplayMethods::setFillColor(paper, 251, 248, 240, 255);
    return photo;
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
    // An empty `answered` is allowed: the alert still shows and its result is dropped.
    app.engine().native().showAlert(translate(app, "Are you sure?"), translate(app, messageKey),
                                    {translate(app, "Yes"), translate(app, "No")},
                                    [answered = std::move(answered)](int button) {
                                        if (answered) answered(button == 1);
                                    });
    playVoice(app, "sfx/areYouSure", 3, false);
}

// The handler given to the shade holds a bare `this`, so the shade has to be cleaned before this
// object goes.
HostedShade::~HostedShade() { clean(); }

// May be called again: the former shade and a pending rank-up are dropped first, and the mark of a
// finished rank-up is reset.
void HostedShade::attach(App& app, ObjectivesShadeHost host) {
    clean();
    app_ = &app;
    rankedUp_ = false;
    // The screen's handler is taken out before its place in `host` is overwritten; the new handler
    // carries it along and passes reports on to it.
    auto screens = std::move(host.onPullDown);
    host.onPullDown = [this, screens = std::move(screens)](bool down) {
        if (!down && afterRankUp_) {
            // The player closed the rank-up: the screen comes in now.
            auto then = std::exchange(afterRankUp_, {});
            // Set before the continuation runs, so that a showHandle called from there already
            // finds the rank-up finished and leaves the shade alone.
            rankedUp_ = true;
            // Controls come back at alpha 1 whatever they had before, so one meant to be
            // translucent should not be in the list. The list is emptied first, which lets the
            // continuation start afresh.
            for (const auto& c : std::exchange(hidden_, {}))
                if (c) c->alpha = 1;
            if (then) then();
            return;
        }
        // Reports of the shade going down come here even while a rank-up is pending; only the
        // closing one is held back.
        if (screens) screens(down);
    };
    shade_ = ObjectivesPullDown::attach(app, scope_, std::move(host));
}

bool HostedShade::rankUpFirst(const platform::DisplayPtr& black,
                              std::vector<platform::DisplayPtr> controls, std::function<void()> then) {
    // All the conditions are tested before anything is touched, so on false the caller can carry
    // on with its usual entrance.
    if (!shade_ || !app_ || !ObjectivesPullDown::rankUpDue(*app_)) return false;
    for (const auto& c : controls)
        if (c) c->alpha = 0;
    hidden_ = std::move(controls);
    // A non-empty afterRankUp_ is what marks a rank-up as running. An empty `then` is therefore
    // replaced by one that does nothing; otherwise the closing would go to the screen's handler
    // and the controls would stay at alpha 0.
    afterRankUp_ = then ? std::move(then) : [] {};
    if (black) {
        platform::TweenParams p;
        p.time = 400;
        p.easing = platform::easing::inOutQuad;
        p.set(platform::Prop::Alpha, 0.3);
        // The tween belongs to the same scope as the shade, so clean ends both.
        Transition::of(*app_).to(scope_, black, std::move(p));
    }
    // Comes last: the continuation and the hidden controls must be in place before the shade can
    // report anything.
    shade_->animateIn(true);
    return true;
}

// The mark stays set until the next attach, so after a rank-up each later call does nothing as
// well.
void HostedShade::showHandle(double delayMs, double timeMs) {
    // After a rank-up the shade is already on its way up to its handle.
    if (shade_ && !rankedUp_) shade_->showHandle(delayMs, timeMs);
}

void HostedShade::detachTouch() {
    if (shade_) shade_->detachTouch();
}

void HostedShade::hideAway(double timeMs, platform::EasingFn easing) {
    // A rank-up cut short by leaving must not run its continuation. The controls it hid stay
    // hidden.
    afterRankUp_ = {};
    if (shade_) shade_->hideAway(timeMs, easing);
}

void HostedShade::clean() {
    // The continuation is dropped before the scope is cleared, so a report made during the
    // clearing cannot start it.
    afterRankUp_ = {};
    hidden_.clear();
    scope_.clear();  // cleans and removes the shade
    shade_.reset();
}

// Both entries start at alpha 0 and are found again in build by these same keys. With centerX 160
// and screenTop 0 the text stands at (230, 42) and the arrow at (220, 39); enter then brings the
// arrow to (215, 34).
void ObjectivesCaption::layOut(App& app, Table& layout) {
    const ScreenMetrics& m = Display::of(app).metrics();
    const double size = GameConstants::of(app).menu.arrowSize;
    const Value hand = storeFont(app, "handFont");
    // The namespace is spelled out because inside this class plain `text` means its own accessor.
    layout.set("objectiveText", Value(playscreen::text(translate(app, "Objectives"), hand, size, "cl",
                                                       m.centerX + 70, m.screenTop + 42,
                                                       {255, 255, 255}, 0)));
    layout.set("objectiveArrow", Value(Table::record({{"type", Value("image")},
                                                      {"sheet", Value(menu::SHEET)},
                                                      {"still", Value("objectiveArrow")},
                                                      {"x", Value(m.centerX + 60)},
                                                      {"y", Value(m.screenTop + 39)},
                                                      {"alpha", Value(0)},
                                                      {"name", Value("objectiveArrow")}})));
}

void ObjectivesCaption::build(App& app, const TablePtr& collection) {
    const ScreenMetrics& m = Display::of(app).metrics();
    arrow_ = element(collection, "objectiveArrow");
    text_ = shadowed(app, element(collection, "objectiveText"), storeFont(app, "handFont"), 1, 1,
                     {0, 0, 0});
    // The arrow is already stored here, so it can still enter when the caption is missing.
    if (!text_) return;
    text_->name = "objectiveText";
    text_->alpha = 0;
    text_->setShadowAlpha(0.4);
    // The reference point is set before scaling and placing, so x means the caption's left edge
    // and a shrunk caption still starts beside the arrow.
    text_->setReferencePoint(platform::Anchor::CenterLeft);
    fitTo(*text_, 80);
    text_->x = m.centerX + 70;
    text_->y = m.screenTop + 42;
}

// No scope is passed to these tweens, so the returned handles are the caller's means of stopping
// them. A missing element adds no handle.
std::vector<platform::TweenHandle> ObjectivesCaption::enter(App& app) const {
    Transition& tr = Transition::of(app);
    std::vector<platform::TweenHandle> tweens;
    platform::TweenParams p;
    p.delay = 600;
    p.easing = platform::easing::outQuad;
    p.set(platform::Prop::Alpha, 1);
    if (text_) {
        p.time = 100;
        tweens.push_back(tr.to(text_, p));
    }
    if (arrow_) {
        p.time = 150;
        // The move is added only after the caption's tween has been started, so the caption fades
        // in place. The target is taken from where the arrow stands now: a second call after the
        // first has finished would shift it 5 points further.
        p.set(platform::Prop::X, arrow_->x - 5).set(platform::Prop::Y, arrow_->y - 5);
        tweens.push_back(tr.to(arrow_, p));
    }
    return tweens;
}

void playVoice(App& app, const std::string& stem, int count, bool duck) {
    // Both ends of the range can be drawn, so `count` must be at least 1 and files numbered 1 to
    // `count` must exist: "sfx/areYouSure" with 3 may give "sfx/areYouSure2.mp3".
    const long long n = app.engine().random().range(1, count);
    SfxOptions o;
    o.duck = duck;
    Audio::of(app).playSFX(stem + std::to_string(n) + ".mp3", o);
}

// The rect hangs from its top left corner, so extraHeight lengthens it only below the screen: 480
// points with 50 extra end 50 points under the bottom edge.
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
    // The cast gives null both for a missing element and for one that is not a text, so callers
    // have to test the result.
    auto t = std::dynamic_pointer_cast<TextObject>(text);
    if (!t) return nullptr;
    DropShadowOptions o;
    o.font = font;
    o.offset = Value(Table::list({Value(dx), Value(dy)}));
    o.color = colour(rgba);
    return newDropShadowText(app, t, o);
}

void fitTo(platform::DisplayObject& o, double width) {
    // Narrower objects keep their size: for a width of 80, one of 100 is scaled to 80 and one of
    // 60 stays as it is.
    if (picture::contentWidth(o) > width) picture::fitWidth(o, width);
}

}  // namespace iq::playscreen
