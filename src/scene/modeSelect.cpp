/*
 * Shows the mode menu and turns a press into the next scene. build collects the elements in one
 * group with the veil on top and starts animateIn, whose timer later calls listen; until then the
 * back key alone can start a leave. Presses and the back key meet in leave, which fades the group.
 * afterFade then chooses the destination, and after a pause finishLeaving renders it and clears
 * this screen away. The leaving state keeps a visit from ending twice.
 */
#include "scene/modeSelect.hpp"

#include <utility>

#include "KeyRouter.hpp"
#include "config.hpp"
#include "controller/MrRedez.hpp"
#include "controller/menu/MenuBlock.hpp"
#include "controller/menu/MenuButton.hpp"
#include "controller/menu/MenuWidget.hpp"
#include "events.hpp"
#include "framework/core/Comm.hpp"
#include "framework/core/Data.hpp"
#include "framework/core/Platform.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/display/Transition.hpp"
#include "helpers/View.hpp"
#include "helpers/util/CollectionHelper.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Stage.hpp"
#include "platform/Timers.hpp"
#include "plugin/Objectives/ObjectivesPullDown.hpp"
#include "plugin/TextDropShadow/DropShadowText.hpp"
#include "scene/PlayScreens.hpp"
#include "view/PictureParts.hpp"
#include "view/menu/MenuText.hpp"

namespace iq {

namespace {

using platform::Prop;

Value num(double v) { return Value(v); }

// The key is translated here, so callers pass the English wording. An alpha of 0 makes a text that
// stays unseen until animateIn fades it in.
TablePtr text(App& a, const char* key, double size, const char* rp, double x, double y,
              double alpha) {
    return Table::record({{"type", Value("text")},
                          {"text", Value(translate(a, key))},
                          {"font", storeFont(a, "handFont")},
                          {"size", num(size)},
                          {"rp", Value(rp)},
                          {"x", num(x)},
                          {"y", num(y)},
                          {"alpha", num(alpha)}});
}

// Starts at alpha 0; animateIn brings it to 1.
TablePtr arrow(double x, double y) {
    return Table::record({{"type", Value("image")},
                          {"sheet", Value(menu::SHEET)},
                          {"still", Value("objectiveArrow")},
                          {"x", num(x)},
                          {"y", num(y)},
                          {"alpha", num(0)}});
}

// A drop-shadow copy of a layout text, fitted to a width.
DropShadowTextPtr shadowed(App& a, const platform::DisplayPtr& e, double dy, Value shadowColor,
                           double shadowAlpha, double maxWidth) {
    // The cast also fails on a null element, so a missing text gives a null result that build has
    // to allow for.
    auto t = std::dynamic_pointer_cast<TextObject>(e);
    if (!t) return nullptr;
    DropShadowOptions o;
    o.font = t->font;
    o.offset = Value(Table::list({Value(1), Value(dy)}));
    o.color = std::move(shadowColor);
    auto s = newDropShadowText(a, t, o);
    s->setShadowAlpha(shadowAlpha);
    // Only shrinks: with a limit of 85 a text 100 wide is fitted to 85, and one 70 wide keeps its
    // size.
    if (picture::contentWidth(*s) > maxWidth) picture::fitWidth(*s, maxWidth);
    return s;
}

}  // namespace

// The tweens are cancelled before the group whose parts they move is removed.
ModeSelectScene::~ModeSelectScene() {
    Transition::cancel(tweens_);
    if (screen_) Display::remove(screen_);
}

SceneLayout ModeSelectScene::layout() {
    App& a = app();
    const ScreenMetrics& m = Display::of(a).metrics();
    const double p = GameConstants::of(a).menu.blockPadding;
    const double titleSize = GameConstants::of(a).menu.titleSize;
    auto l = Table::make();
    l->set("black", Value(playscreen::blackRect(a, 0, 20)));
    playscreen::ObjectivesCaption::layOut(a, *l);
    l->set("selectText", Value(text(a, "Select A Mode", titleSize, "c", m.centerX,
                                    menu::row(m, 0.25), 1)));
    l->set("comingArrow", Value(arrow(m.centerX + 65, menu::row(m, 0.685) - 8)));
    l->set("comingText",
           Value(text(a, "Coming Soon", 22, "cr", m.centerX, menu::row(m, 0.685), 0)));
    l->set("backBlock", Value(menu::widgetDescriptor("MenuBlock", "Back", m.screenLeft + p, m.screenBottom - p)));
    l->set("menuBtn1", Value(menu::widgetDescriptor("MenuButton", "Story", m.centerX, menu::row(m, 0.42))));
    l->set("menuBtn2", Value(menu::widgetDescriptor("MenuButton", "Endless", m.centerX, menu::row(m, 0.57))));
    return l;
}

platform::DisplayPtr ModeSelectScene::element(const char* key) const {
    return collection_ ? collection_->get(key).as<platform::DisplayObject>() : nullptr;
}

void ModeSelectScene::build(const TablePtr& collection) {
    App& a = app();
    collection_ = collection ? collection : Table::make();
    Display& d = Display::of(a);
    const ScreenMetrics& m = d.metrics();
    const Value navy = Value(Table::list({num(0), num(38), num(76), num(255)}));
    const Value black = Value(Table::list({num(0), num(0), num(0)}));

    // The title keeps 40 units of the screen's width free, so on a screen 320 wide it may take
    // 280.
    auto select = shadowed(a, element("selectText"), 2.5, navy, 1, m.screenWidth - 40);
    caption_.build(a, collection_);
    auto coming = shadowed(a, element("comingText"), 1, black, 0.8, 85);
    if (coming) {
        // The height is read before the reference point changes and written back after it, so that
        // only the horizontal anchoring is altered. On iOS the text sits 4 lower.
        const double y = coming->y;
        coming->setReferencePoint(platform::Anchor::CenterRight);
        coming->x = m.centerX + 50;
        coming->y = y + (a.platform().record().ios ? 4 : 0);
    }
    auto comingArrow = element("comingArrow");
    if (comingArrow) {
        // A negative horizontal scale mirrors the picture, which makes the arrow point the other
        // way.
        comingArrow->xScale = -comingArrow->xScale;
        comingArrow->rotation = -15;
    }
    veil_ = element("black");

    screen_ = d.newGroup();
    // The order matters twice. The veil comes last so that it covers the rest, and animateIn finds
    // the "Coming Soon" text and its arrow by their places in this list, 7 and 8 when nothing is
    // missing.
    for (const auto& e :
         {caption_.arrow(), platform::DisplayPtr(caption_.text()), platform::DisplayPtr(select),
          element("backBlock"), element("menuBtn1"), element("menuBtn2"),
          platform::DisplayPtr(coming), comingArrow, veil_})
        if (e) screen_->insert(e);
    a.engine().stage().root()->insert(screen_);
    // The group is hidden before animateIn fades it in, so it does not show at full strength
    // first.
    screen_->alpha = 0;
    // The objectives shade above the screen, out of sight until the in-animation shows its
    // handle; the veil darkens the screen while it is down.
    shade_ = ObjectivesPullDown::attach(a, scope(), {.veil = veil_});

    mascot_ = MrRedez::make(a, "modeSelect");

    // Set during build, ahead of listen, so the back key works while the screen is still coming
    // in. Only the key going down starts the leave, not its release.
    const NavToken mine = setNavButton(a, guard([this](const platform::KeyEvent& e) {
        if (e.keyName == "back" && e.phase == platform::KeyPhase::Down) leave("Back");
        return true;
    }, true));
    // Cleared on the way out unless a later screen has set its own by then.
    scope().defer([&a, mine] { clearNavButton(a, mine); });
    animateIn();
}

// Keeps the tweens it starts in tweens_, where the destructor can cancel them. The group's own
// fade is held by the display's fader instead, and leave cancels it there.
void ModeSelectScene::animateIn() {
    App& a = app();
    DisplayMethods::of(a).fadeIn(screen_, 200);
    tweens_.push_back(menu::growIn(a, element("menuBtn1"), 150));
    tweens_.push_back(menu::growIn(a, element("menuBtn2"), 225));
    Transition& tr = Transition::of(a);
    // Places count from 1. If an earlier element is missing, the later ones move up and place 8
    // can be the veil.
    const std::pair<platform::DisplayPtr, double> comings[] = {
        {screen_->child(7), 500}, {screen_->child(8), 600}};
    for (const auto& [obj, delay] : comings) {
        // The veil must stay out of this: raised to alpha 1 it would darken the whole screen.
        if (!obj || obj == veil_) continue;
        platform::TweenParams p;
        p.time = 150;
        p.delay = delay;
        p.easing = platform::easing::outQuad;
        p.set(Prop::Alpha, 1);
        tweens_.push_back(tr.to(obj, p));
    }
    if (ObjectivesPullDown::hasProgress(a)) {
        // Once there is progress: the handle, the "Objectives" caption and its arrow.
        shade_->showHandle(400, 250);
        for (auto& tween : caption_.enter(a)) tweens_.push_back(std::move(tween));
    }
    tweens_.push_back(menu::growIn(a, element("backBlock"), 425));
    // Widgets are not heard until LISTEN_AT_MS has passed, so presses made during the entrance
    // have no effect here.
    auto timer = a.engine().timers().performWithDelay(
        LISTEN_AT_MS, guard([this](const platform::TimerEvent&) { listen(); }));
    // Ties the wait to the scene's scope, so the timer does not outlast it.
    scope().defer([timer]() mutable { timer.cancel(); });
}

void ModeSelectScene::listen() {
    // A back key during the in-animation has started the leave: nothing is wired then.
    if (leaving()) return;
    Manager& bus = app().manager();
    // One handler serves all three categories; onWidget tells them apart by the event's name.
    auto handler = guard([this](const AppEvent& e) { onWidget(e); });
    for (std::string_view category : {MENU_BLOCK.name, MENU_BUTTON.name, MENU_OBJECTIVES.name})
        bus.listen(listening_, category, handler);
    if (veil_) {
        veil_->isHitTestable = false;  // at alpha 0 it takes no touches
        // Answering true takes the touch, so that while the veil is visible the buttons beneath it
        // get none.
        veilListener_ = veil_->addTouchListener([](const platform::TouchEvent&) { return true; });
    }
}

// A first run goes to "story" if that scene is registered; otherwise, and on later runs,
// "episodeSelect" is tried. An empty result means that neither can be shown, and leave checks for
// it before a Story press goes ahead.
std::string ModeSelectScene::storyDestination() const {
    View& view = View::of(app());
    const bool first = app().data().get("first").truthy();
    if (first && view.hasScene("story")) return "story";
    if (view.hasScene("episodeSelect")) return "episodeSelect";
    return {};
}

// Other combinations fall through without effect; a press on Endless, for example, starts no
// leave.
void ModeSelectScene::onWidget(const AppEvent& e) {
    const std::string type = e.get(FIELD.type).textOr("");
    if (e.name == MENU_BLOCK.name && type == "Back") return leave("Back");
    if (e.name == MENU_BUTTON.name && type == "Story") return leave("Story");
    if (e.name == MENU_OBJECTIVES.name) return leave("Objectives");
}

void ModeSelectScene::leave(const std::string& type) {
    if (leaving()) return;
    App& a = app();
    // Tested before beginLeaving, so that after the alert the screen is still in use and another
    // choice can be made.
    if (type == "Story" && storyDestination().empty()) {
        a.comm().alert("Mode select: there is no story or episode select screen in this build");
        return;
    }
    beginLeaving();
    // From here input is taken away step by step, the back key first, so that no second choice can
    // arrive during the fade.
    clearNavButton(a);
    for (const char* key : {"menuBtn1", "menuBtn2"})
        if (auto b = std::dynamic_pointer_cast<MenuButton>(element(key))) b->removeTouch();
    listening_.clear();
    // A listener id of 0 means none was added, as when the back key starts the leave before listen
    // has run.
    if (veil_ && veilListener_) veil_->removeTouchListener(veilListener_);
    veilListener_ = 0;
    if (shade_) shade_->hideAway(100);
    if (auto endless = std::dynamic_pointer_cast<MenuButton>(element("menuBtn2"))) endless->cleanZs();
    if (mascot_) mascot_->clean();

    platform::TweenParams p;
    p.time = OUT_MS;
    p.easing = platform::easing::outQuad;
    p.set(Prop::Alpha, 0);
    // The type is copied into the callback, since the reference passed in need not last until the
    // fade ends.
    p.onComplete = guard([this, type](const platform::DisplayPtr&) { afterFade(type); });
    // The fade replaces whatever the in-animation still had running on the group.
    DisplayMethods::fader(screen_).cancel();
    tweens_.push_back(Transition::of(a).to(screen_, p));
}

// Back leads to the title. Story and Objectives are treated alike: both set the mode to "story"
// and take the story destination.
void ModeSelectScene::afterFade(const std::string& type) {
    App& a = app();
    Data& data = a.data();
    const bool first = data.get("first").truthy();
    std::string next = "title";
    if (type != "Back") {
        data.set("mode", Value("story"));
        next = storyDestination();
    }
    // The longer or shorter wait depends on the first-run flag alone, so leaving by Back during a
    // first run also uses FIRST_RUN_PAUSE_MS.
    pause_ = a.engine().timers().performWithDelay(
        first ? FIRST_RUN_PAUSE_MS : PAUSE_MS,
        guard([this, next](const platform::TimerEvent&) { finishLeaving(next); }));
}

// Holds a reference to itself, because Scene::leave may give up the last other one while this
// function is still running.
void ModeSelectScene::finishLeaving(const std::string& next) {
    App& a = app();
    auto self = shared_from_this();
    // The next scene is rendered before this one's objects are removed, and only if it is
    // registered.
    if (View::of(a).hasScene(next)) View::of(a).render(next);
    // The elements are cleaned while the table still lists them. Resetting screen_ afterwards
    // tells the destructor that the group is already gone.
    CollectionHelper::clean(collection_);
    Display::remove(screen_);
    screen_.reset();
    collection_.reset();
    Scene::leave();
}

ScenePtr makeModeSelectScene(App& app) { return std::make_shared<ModeSelectScene>(app); }

void registerModeSelectScene(View& view) {
    view.registerScene(ModeSelectScene::NAME, &makeModeSelectScene);
}

}  // namespace iq
