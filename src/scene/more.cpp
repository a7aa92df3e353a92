/*
 * Builds the title, box and Back block from the layout and places a MoreGamesMenu panel over the
 * box. MENU_BLOCK events are heard once the Back block has finished its entry, while the back key
 * works straight from build(). Both lead to leave(), which stops the menu, fades the rest, and
 * hands over to finishLeaving() for the switch to the title. The menu's panel sits outside the
 * faded group and is ended separately through kill().
 */
#include "scene/more.hpp"

#include <utility>

#include "KeyRouter.hpp"
#include "config.hpp"
#include "controller/Background.hpp"
#include "controller/menu/MenuBlock.hpp"
#include "controller/menu/MenuWidget.hpp"
#include "events.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/display/Transition.hpp"
#include "framework/events/Manager.hpp"
#include "helpers/View.hpp"
#include "helpers/util/CollectionHelper.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Input.hpp"
#include "platform/Stage.hpp"
#include "platform/Timers.hpp"
#include "plugin/TextDropShadow/DropShadowText.hpp"
#include "view/PictureParts.hpp"
#include "view/menu/MenuText.hpp"

namespace iq {

namespace {

using platform::Prop;

Value num(double v) { return Value(v); }

}  // namespace

// menu_ is not reset on the way out, so after a normal exit this is the second kill() call, and
// that method must tolerate being repeated.
MoreScene::~MoreScene() {
    tweens_.clear();
    listening_.clear();
    if (menu_) menu_->kill();
}

SceneLayout MoreScene::layout() {
    App& a = app();
    const ScreenMetrics& m = Display::of(a).metrics();
    const double p = GameConstants::of(a).menu.blockPadding;
    auto l = Table::make();
    l->set("bg", Value(Table::record({{"class", Value(Background::CLASS_NAME)}})));
    l->set("moreText", Value(Table::record({{"type", Value("text")},
                                            {"text", Value(translate(a, "More Games"))},
                                            {"font", storeFont(a, "handFont")},
                                            {"size", Value(GameConstants::of(a).menu.titleSize)},
                                            {"rp", Value("c")},
                                            {"x", num(m.centerX)},
                                            {"y", num(m.screenTop + 60)}})));
    // The box keeps 20 units free on each side. Its height leaves 110 above and 70 below: on a
    // screen 480 high it is 300 high and runs from 110 to 410.
    l->set("box", Value(Table::record({{"type", Value("rect")},
                                       {"radius", num(10)},
                                       {"x", num(m.centerX)},
                                       {"y", num(m.screenTop + 110)},
                                       {"width", num(m.screenWidth - 40)},
                                       {"height", num(m.screenHeight - 180)},
                                       {"rp", Value("tc")}})));
    l->set("backBlock", Value(menu::widgetDescriptor("MenuBlock", "Back", m.screenLeft + p,
                                                     m.screenBottom - p)));
    return l;
}

// Gives null when there is no collection, as after finishLeaving().
platform::DisplayPtr MoreScene::element(const char* key) const {
    return collection_ ? collection_->get(key).as<platform::DisplayObject>() : nullptr;
}

void MoreScene::build(const TablePtr& collection) {
    App& a = app();
    collection_ = collection ? collection : Table::make();
    Display& d = Display::of(a);
    const ScreenMetrics& m = d.metrics();

    platform::DisplayPtr title = element("moreText");
    // The plain text from the layout serves as the source for a shadowed copy, and that copy is
    // what joins the group.
    if (auto text = std::dynamic_pointer_cast<TextObject>(title)) {
        DropShadowOptions o;
        o.font = text->font;
        o.offset = Value(Table::list({Value(1), Value(2)}));
        o.color = Value(Table::list({Value(0), Value(38), Value(76)}));
        auto shadowed = newDropShadowText(a, text, o);
        // Translated titles can be long, so one wider than 80% of the screen is fitted to that
        // width; at 320 wide the limit is 256.
        if (picture::contentWidth(*shadowed) > 0.8 * m.screenWidth)
            picture::fitWidth(*shadowed, 0.8 * m.screenWidth);
        title = shadowed;
    }
    back_ = element("backBlock");
    // The box comes first so that the title and the Back block are drawn over it.
    group_ = d.newGroup({element("box"), title, back_});
    auto& root = a.engine().stage().root();
    root->insert(group_);

    // The panel is 10 units narrower than the box on each side, and PANEL_TOP puts it 10 below the
    // box's top edge. The second argument grows as screenY goes below zero: for -44 it is 150 + 88
    // = 238.
    menu_ = MoreGamesMenu::init(a, m.screenWidth - 60, 150 - 2 * m.screenY);
    menu_->panel()->x = m.centerX;
    menu_->panel()->y = m.screenTop + PANEL_TOP;
    // The panel goes into the root after group_, so it lies above the box. Fading group_ does not
    // touch it.
    root->insert(menu_->panel());

    if (back_) {
        platform::TweenParams in;
        in.time = BACK_IN_MS;
        in.delay = BACK_IN_DELAY_MS;
        in.easing = platform::easing::outQuad;
        in.set(Prop::Alpha, 0).set(Prop::XScale, 0.5 * back_->xScale).set(Prop::YScale, 0.5 * back_->yScale);
        // MENU_BLOCK events are taken from 400 + 150 = 550 ms on. If the layout gave no Back
        // block, the branch below listens at once.
        in.onComplete = guard([this](const platform::DisplayPtr&) { listen(); });
        Transition::of(a).from(tweens_, back_, in);
    } else {
        listen();
    }

    const NavToken mine = setNavButton(a, guard([this](const platform::KeyEvent& e) {
        if (e.keyName == "back" && e.phase == platform::KeyPhase::Down) leave();
        return true;
    }, true));
    scope().defer([&a, mine] { clearNavButton(a, mine); });
}

// The event's type field tells the blocks apart; a missing type reads as empty and is ignored.
void MoreScene::listen() {
    if (leaving()) return;
    app().manager().listen(listening_, MENU_BLOCK, guard([this](const AppEvent& e) {
        if (e.get(FIELD.type).textOr("") == "Back") leave();
    }));
}

// The first call wins and later ones return. The menu's timer is cancelled before the menu is
// killed, so it cannot fire into a dead menu, and the entry tweens are cleared so they do not pull
// against the exit ones.
void MoreScene::leave() {
    if (!beginLeaving()) return;
    App& a = app();
    clearNavButton(a);
    listening_.clear();
    if (menu_) {
        menu_->getTimer().cancel();
        menu_->kill();
    }
    tweens_.clear();
    Transition& tr = Transition::of(a);
    if (back_) {
        if (auto block = std::dynamic_pointer_cast<MenuBlock>(back_)) block->clean();
        platform::TweenParams p;
        p.time = BACK_OUT_MS;
        p.easing = platform::easing::outQuad;
        p.set(Prop::Alpha, 0).set(Prop::XScale, 0.5 * back_->xScale).set(Prop::YScale, 0.5 * back_->yScale);
        tr.to(tweens_, back_, p);
    }
    platform::TweenParams p;
    p.time = OUT_MS;
    p.easing = platform::easing::inOutQuad;
    p.set(Prop::Alpha, 0);
    p.onComplete = guard([this](const platform::DisplayPtr&) { finishLeaving(); });
    // The Back block lies inside this group, so its own 150 ms shrink plays within the 300 ms
    // fade. The group's tween is the longer one and therefore carries the completion call.
    tr.to(tweens_, group_, p);
}

// The title is rendered while this screen's objects still exist, and self keeps the scene alive
// through the clean-up that follows.
void MoreScene::finishLeaving() {
    App& a = app();
    auto self = shared_from_this();
    View::of(a).render("title");
    CollectionHelper::clean(collection_);
    Display::remove(group_);
    group_.reset();
    collection_.reset();
    Scene::leave();
}

ScenePtr makeMoreScene(App& app) { return std::make_shared<MoreScene>(app); }

void registerMoreScene(View& view) { view.registerScene(MoreScene::NAME, &makeMoreScene); }

}  // namespace iq
