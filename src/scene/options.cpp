/*
 * Assembles the settings screen in one group, screen_, that fades in and out as a whole: option
 * buttons, a language panel with twelve flags, a login link and a title. listen() subscribes to
 * the widgets' bus events once the Back block has arrived; onWidget() and onLanguage() then act on
 * them. A language change rebuilds the title and the link in place, so both builders remove their
 * previous object first. Each exit, including the one after a reset, passes through leave() and
 * then finishLeaving().
 */
#include "scene/options.hpp"

#include <algorithm>
#include <utility>

#include "KeyRouter.hpp"
#include "config.hpp"
#include "controller/menu/MenuBlock.hpp"
#include "controller/menu/MenuOption.hpp"
#include "controller/menu/MenuWidget.hpp"
#include "controller/menu/TranslationButton.hpp"
#include "events.hpp"
#include "framework/core/Data.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/display/Transition.hpp"
#include "framework/util/Audio.hpp"
#include "framework/util/Inventory.hpp"
#include "helpers/View.hpp"
#include "helpers/util/CollectionHelper.hpp"
#include "model/Translations.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Native.hpp"
#include "platform/Random.hpp"
#include "platform/Shapes.hpp"
#include "platform/Stage.hpp"
#include "plugin/FacebookConnect/FacebookConnect.hpp"
#include "plugin/TextDropShadow/DropShadowText.hpp"
#include "view/PictureParts.hpp"
#include "view/menu/MenuText.hpp"

namespace iq {

namespace {

using platform::Prop;

Value num(double v) { return Value(v); }

// Tells whether a language belongs to those with the black headline face. Both the title's size
// and the face stored after a reset depend on it.
bool blackHeadline(const std::string& code) {
    const auto& codes = Translations::BLACK_HEADLINE_CODES;
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The alpha of 0 is a starting value, so these parameters belong with Transition::from(), which
// animates back to the object's present alpha.
platform::TweenParams fadeFromZero(double ms, double delay) {
    platform::TweenParams p;
    p.time = ms;
    p.delay = delay;
    p.easing = platform::easing::outQuad;
    p.set(Prop::Alpha, 0);
    return p;
}

}  // namespace

// Backing colour for the language panel when the options are opened from a paused game, by episode
// number. Episode 1 and any number not listed get DEFAULT_PANEL.
std::string OptionsScene::panelColour(int episode) {
    switch (episode) {
        case 0: return "123a3a";
        case 2: return "ffffff";
        case 3: return "292c2e";
        case 4: return "ffffff";
        default: return DEFAULT_PANEL;
    }
}

// finishLeaving() resets screen_, so the removal here serves a scene that is destroyed without
// having gone through its exit.
OptionsScene::~OptionsScene() {
    Transition::cancel(tweens_);
    if (screen_) Display::remove(screen_);
}

SceneLayout OptionsScene::layout() {
    App& a = app();
    const ScreenMetrics& m = Display::of(a).metrics();
    const double p = GameConstants::of(a).menu.blockPadding;
    auto l = Table::make();
    l->set("backBlock", Value(menu::widgetDescriptor("MenuBlock", "Back", m.screenLeft + p, m.screenBottom - p)));
    l->set("menuBtn1", Value(menu::widgetDescriptor("MenuOption", "Music", m.centerX - 65, menu::row(m, 0.26))));
    l->set("menuBtn2", Value(menu::widgetDescriptor("MenuOption", "Sfx", m.centerX + 65, menu::row(m, 0.26))));
    l->set("resetBtn", Value(menu::widgetDescriptor("MenuOption", "Reset Game", m.centerX, menu::row(m, 0.76))));
    // The backing and its caption use panel coordinates with the origin at the top left, since
    // build() moves them into panel_ and places that group as one piece.
    l->set("langBg", Value(Table::record({{"type", Value("rect")},
                                          {"width", num(PANEL_W)},
                                          {"height", num(PANEL_H)},
                                          {"radius", num(8)},
                                          {"color", Value(Table::list({num(0), num(38), num(76)}))},
                                          {"alpha", num(0.35)},
                                          {"rp", Value("tl")},
                                          {"x", num(0)},
                                          {"y", num(0)}})));
    l->set("curLang", Value(Table::record({{"type", Value("text")},
                                           {"text", Value(translate(a, "Translations"))},
                                           {"font", storeFont(a, "medFont")},
                                           {"size", num(12)},
                                           {"rp", Value("c")},
                                           {"x", num(PANEL_W / 2)},
                                           {"y", num(150)}})));
    return l;
}

platform::DisplayPtr OptionsScene::element(const char* key) const {
    return collection_ ? collection_->get(key).as<platform::DisplayObject>() : nullptr;
}

// The order matters: screen_ must exist before buildLink() and buildTitle(), which insert into it,
// and the flags must exist before the panel collects them.
void OptionsScene::build(const TablePtr& collection) {
    App& a = app();
    collection_ = collection ? collection : Table::make();
    cameFrom_ = a.data().get("scene").textOr("title");
    Display& d = Display::of(a);
    const ScreenMetrics& m = d.metrics();
    const bool paused = a.data().get("paused").truthy();

    screen_ = d.newGroup();
    // Starts invisible; animateIn() brings the whole group up to alpha 1.
    screen_->alpha = 0;
    auto bg = element("langBg");
    if (paused && bg)
        DisplayMethods::setFillColor(bg, panelColour(static_cast<int>(a.inventory().number("episode"))));
    buildFlags();

    panel_ = d.newGroup();
    // The backing goes in first, so the caption and flags are drawn on top of it.
    for (const auto& e : {bg, element("curLang"), platform::DisplayPtr(flagGroup_)})
        if (e) panel_->insert(e);
    // The reference point is set once the contents are in, so the position below applies to the
    // centre of the filled panel.
    panel_->setReferencePoint(platform::Anchor::Center);
    panel_->x = m.centerX;
    panel_->y = menu::row(m, 0.51);
    for (const auto& e : {element("backBlock"), element("menuBtn1"), element("menuBtn2"),
                          element("resetBtn"), platform::DisplayPtr(panel_)})
        if (e) screen_->insert(e);
    // A paused game hides Reset Game. The button stays in the group, so the loops that reflow or
    // clean the options need no special case.
    if (paused)
        if (auto reset = element("resetBtn")) reset->isVisible = false;

    buildLink();
    buildTitle();
    a.engine().stage().root()->insert(screen_);
    animateIn();

    // The back key is live before listen() runs, so it can cut the entry animation short. Other
    // keys are consumed too.
    const NavToken mine = setNavButton(a, guard([this](const platform::KeyEvent& e) {
        if (e.keyName == "back" && e.phase == platform::KeyPhase::Down) leave(cameFrom_);
        return true;
    }, true));
    scope().defer([&a, mine] { clearNavButton(a, mine); });
}

// Lays the flags out in 4 columns and 3 rows, 55 units apart across and 42 down. For k = 5 the
// column is 5 % 4 + 1 = 2 and the row 5 / 4 + 1 = 2. LANGUAGES must hold at least twelve entries.
void OptionsScene::buildFlags() {
    App& a = app();
    flagGroup_ = Display::of(a).newGroup();
    for (int k = 0; k < 12; ++k) {
        auto flag = TranslationButton::make(a, LANGUAGES[k]);
        const int c = k % 4 + 1, r = k / 4 + 1;
        flag->x = 55.0 * c - 0.25 * PANEL_W;
        flag->y = 42.0 * r - 0.3 * PANEL_H;
        flagGroup_->insert(flag);
        // The flags are not part of the collection, so this list is what finishLeaving() uses to
        // clean them.
        flags_.push_back(flag);
    }
    flagGroup_->setReferencePoint(platform::Anchor::Center);
    flagGroup_->x = 0.5 * PANEL_W;
    flagGroup_->y = 0.45 * PANEL_H;
}

// An absent plugin counts as logged out, and the link then offers a login.
bool OptionsScene::loggedIn() const {
    auto fb = app().registry().get(FacebookConnect::GLOBAL_NAME).as<FacebookConnect>();
    return fb && fb->loginStatus();
}

std::string OptionsScene::linkText() const { return linkLabel_ ? linkLabel_->text() : ""; }

// Makes the login link, or replaces it after a language change or a login event. The old link
// loses its listener and linkTouch_ returns to 0; otherwise attachLinkTouch() would take the new
// link for one already connected.
void OptionsScene::buildLink() {
    App& a = app();
    Display& d = Display::of(a);
    const ScreenMetrics& m = d.metrics();
    if (link_) {
        if (linkTouch_) link_->removeTouchListener(linkTouch_);
        linkTouch_ = 0;
        Display::remove(link_);
    }
    const Value font = storeFont(a, "medFont");
    // The two words are translated separately and joined, as in "Facebook: login". The second
    // names the action a tap will take, not the present state.
    const std::string label =
        translate(a, "Facebook") + ": " + translate(a, loggedIn() ? "logout" : "login");
    auto text = d.newText(nullptr, label, 0, 0, font, 14, "tc");
    DropShadowOptions o;
    o.font = font;
    o.offset = Value(Table::list({num(0.5), num(1)}));
    o.color = Value(Table::list({num(0), num(0), num(0), num(100)}));
    linkLabel_ = newDropShadowText(a, text, o);
    linkLabel_->setReferencePoint(platform::Anchor::TopCenter);
    linkLabel_->x = 0;
    linkLabel_->y = 0;
    // The underline runs just under the letters.
    const double w = picture::contentWidth(*linkLabel_);
    const double y = picture::contentHeight(*linkLabel_) + 1;
    // The label is centred on x = 0, so a width of 100 gives a line from -50 to 50. Its shadow is
    // shifted by 0.5 and 1, the same offset as the letters' shadow, and is inserted first to lie
    // beneath.
    auto line = d.newLine(nullptr, -w / 2, y, w / 2, y);
    line->setStrokeColor({255, 255, 255, 255});
    line->strokeWidth = 1;
    auto shadow = d.newLine(nullptr, -w / 2 + 0.5, y + 1, w / 2 + 0.5, y + 1);
    shadow->setStrokeColor({0, 0, 0, 255});
    shadow->strokeWidth = 1;
    shadow->alpha = 0.6;
    link_ = d.newGroup();
    link_->insert(shadow);
    link_->insert(line);
    link_->insert(linkLabel_);
    link_->setReferencePoint(platform::Anchor::TopCenter);
    link_->x = m.centerX;
    link_->y = menu::row(m, 0.85);
    screen_->insert(link_);
    // During build() nothing is subscribed yet, and listen() connects the touch later. A link
    // rebuilt afterwards is connected here at once.
    if (active()) attachLinkTouch();
}

// A nonzero linkTouch_ means a listener is already in place, so repeated calls add no second one.
void OptionsScene::attachLinkTouch() {
    if (!link_ || linkTouch_) return;
    linkTouch_ = link_->addTouchListener(guard([this](const platform::TouchEvent& e) {
        if (e.phase != platform::TouchPhase::Ended) return true;
        auto fb = app().registry().get(FacebookConnect::GLOBAL_NAME).as<FacebookConnect>();
        // The login state is asked again at the moment of the tap, so the action does not depend
        // on how old the label is.
        if (fb) fb->loginStatus() ? fb->logout() : fb->login();
        return true;
    }, true));
}

// Called again after a language change, because both the font and the size can differ. Languages
// with the black face use titleSize and the others 10 more: 40 against 50 for a titleSize of 40. A
// title wider than 80% of the screen is then fitted to that width.
void OptionsScene::buildTitle() {
    App& a = app();
    Display& d = Display::of(a);
    const ScreenMetrics& m = d.metrics();
    if (title_) Display::remove(title_);
    const double base = GameConstants::of(a).menu.titleSize;
    const std::string lang = Translations::of(a).language();
    const Value font = storeFont(a, "handFont");
    auto text = d.newText(nullptr, translate(a, "Options"), m.centerX, menu::row(m, 0.12), font,
                          blackHeadline(lang) ? base : base + 10, "c");
    DropShadowOptions o;
    o.font = font;
    o.offset = Value(Table::list({num(1), num(2)}));
    o.color = Value(Table::list({num(0), num(38), num(76), num(255)}));
    title_ = newDropShadowText(a, text, o);
    if (picture::contentWidth(*title_) > 0.8 * m.screenWidth) picture::fitWidth(*title_, 0.8 * m.screenWidth);
    screen_->insert(title_);
}

// The pieces come in one after another while the whole group fades up over 300 ms. Input opens
// when the Back block lands at 500 + 150 = 650 ms, slightly before the link finishes at 750 ms and
// the panel at 800 ms.
void OptionsScene::animateIn() {
    App& a = app();
    Transition& tr = Transition::of(a);
    platform::TweenParams in;
    in.time = 300;
    in.easing = platform::easing::inOutQuad;
    in.set(Prop::Alpha, 1);
    tweens_.push_back(tr.to(screen_, in));
    tweens_.push_back(menu::growIn(a, element("menuBtn1"), 150));
    tweens_.push_back(menu::growIn(a, element("menuBtn2"), 225));
    tweens_.push_back(tr.from(panel_, fadeFromZero(500, 300)));
    tweens_.push_back(menu::growIn(a, element("resetBtn"), 375));
    if (link_) tweens_.push_back(tr.from(link_, fadeFromZero(150, 600)));
    auto back = element("backBlock");
    // Without a Back block there is no tween to wait for, so listening begins immediately.
    if (!back) return listen();
    platform::TweenParams p;
    p.time = 150;
    p.delay = 500;
    p.easing = platform::easing::outQuad;
    p.set(Prop::Alpha, 0).set(Prop::XScale, back->xScale * 0.5).set(Prop::YScale, back->yScale * 0.5);
    p.onComplete = guard([this](const platform::DisplayPtr&) { listen(); });
    tweens_.push_back(tr.from(back, p));
}

// The active() test keeps the handlers from being subscribed twice, and the leaving() test stops a
// late completion from reopening input during the exit.
void OptionsScene::listen() {
    if (leaving() || active()) return;
    Manager& bus = app().manager();
    // One handler serves both events; onWidget() tells them apart by event name.
    auto widget = guard([this](const AppEvent& e) { onWidget(e); });
    bus.listen(listening_, MENU_BLOCK, widget);
    bus.listen(listening_, MENU_OPTION, widget);
    bus.listen(listening_, TRANSLATION_BUTTON,
               guard([this](const AppEvent& e) { onLanguage(e); }));
    // A login event rebuilds the link so that its label is worked out from the current state.
    bus.listen(listening_, FACEBOOK_CONNECT, guard([this](const AppEvent& e) {
        if (e.get(FIELD.type).textOr("") == "login") buildLink();
    }));
    attachLinkTouch();
}

// Music and Sfx presses fall through without action here, since those options switch their own
// settings.
void OptionsScene::onWidget(const AppEvent& e) {
    if (leaving()) return;
    const std::string type = e.get(FIELD.type).textOr("");
    if (e.name == MENU_BLOCK.name && type == "Back") return leave(cameFrom_);
    if (e.name == MENU_OPTION.name && type == "Reset Game") return askToReset();
}

void OptionsScene::onLanguage(const AppEvent& e) {
    auto flag = e.get(FIELD.target).as<TranslationButton>();
    if (!flag || leaving()) return;
    App& a = app();
    // The work in the callback is what makes the new language visible: the options reflow their
    // own text, the title and link are built anew, and the caption just takes a new string.
    Translations::of(a).changeLanguage(flag->lang(), [this, &a] {
        for (const char* key : {"menuBtn1", "menuBtn2", "resetBtn"})
            if (auto o = std::dynamic_pointer_cast<MenuOption>(element(key))) o->reflowText();
        buildTitle();
        buildLink();
        if (auto cur = std::dynamic_pointer_cast<TextObject>(element("curLang")))
            cur->setText(translate(a, "Translations"));
    });
}

// The button number follows the order of the labels, so 1 is Yes; swapping the labels would turn
// No into the reset.
void OptionsScene::askToReset() {
    App& a = app();
    // Only Yes resets; No and a dismissed alert leave everything as it was.
    a.engine().native().showAlert(translate(a, "Are you sure?"), translate(a, "Resetting the game"),
                                  {translate(a, "Yes"), translate(a, "No")},
                                  guard([this](int button) {
                                      if (button == 1) reset();
                                  }));
    // Picks one of the numbered voice clips: n = 2 plays "sfx/areYouSure2.mp3".
    const long long n = a.engine().random().range(1, 3);
    Audio::of(a).playSFX("sfx/areYouSure" + std::to_string(n) + ".mp3");
}

// The alert can be answered after the player has begun to leave, and the reset is then dropped.
// The language is read before the data is cleared, and bus events are cut off first so no widget
// handler runs on half-reset data.
void OptionsScene::reset() {
    if (leaving()) return;
    App& a = app();
    Data& data = a.data();
    const std::string lang = Translations::of(a).language();
    listening_.clear();
    a.inventory().add("episode", 1, true);
    data.reset();
    // The kept language keeps the headline face that goes with it.
    const Value face = a.globals().get(blackHeadline(lang) ? "dinBlack" : "casinoHand");
    // The face is stored after data.reset(), which could otherwise wipe it, and only if the global
    // holds a table.
    if (face.asTable()) data.set("handFont", face, true);
    // A reset goes to the title whichever screen the options were opened from.
    leave("title");
}

// The first call decides the destination; later ones return at beginLeaving(). The link's touch
// listener is removed by hand because it is not held by listening_.
void OptionsScene::leave(const std::string& next) {
    if (!beginLeaving()) return;
    App& a = app();
    listening_.clear();
    if (link_ && linkTouch_) link_->removeTouchListener(linkTouch_);
    linkTouch_ = 0;
    // The options switch their settings themselves: none is switched during the fade.
    for (const char* key : {"menuBtn1", "menuBtn2", "resetBtn"})
        if (auto o = std::dynamic_pointer_cast<MenuOption>(element(key))) o->clean();
    clearNavButton(a);
    platform::TweenParams out;
    out.time = OUT_MS;
    out.easing = platform::easing::inOutQuad;
    out.set(Prop::Alpha, 0);
    // The name is captured by value, because the reference passed in need not last until the fade
    // ends.
    out.onComplete = guard([this, next](const platform::DisplayPtr&) { finishLeaving(next); });
    // The entry tweens are cancelled before the fade starts, as both act on the alpha of screen_
    // and would work against each other.
    Transition::cancel(tweens_);
    tweens_.clear();
    tweens_.push_back(Transition::of(a).to(screen_, out));
}

// An unregistered destination falls back to the title. self keeps the scene alive while the new
// screen is rendered and the old one cleared away.
void OptionsScene::finishLeaving(const std::string& next) {
    App& a = app();
    auto self = shared_from_this();
    View& view = View::of(a);
    view.render(view.hasScene(next) ? next : "title");
    CollectionHelper::clean(collection_);
    // The flags are cleaned in reverse order of creation, while their group still exists.
    for (auto it = flags_.rbegin(); it != flags_.rend(); ++it) (*it)->clean();
    flags_.clear();
    Display::remove(flagGroup_);
    Display::remove(screen_);
    // Dropping the pointer tells the destructor that the screen has already been removed.
    screen_.reset();
    collection_.reset();
    Scene::leave();
}

ScenePtr makeOptionsScene(App& app) { return std::make_shared<OptionsScene>(app); }

void registerOptionsScene(View& view) { view.registerScene(OptionsScene::NAME, &makeOptionsScene); }

}  // namespace iq
