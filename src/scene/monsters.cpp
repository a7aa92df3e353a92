/*
 * Runs the gallery from entry animation to exit. build() takes the laid-out elements, remembers
 * the previous scene's name, and starts the veil, Back block and shade moving; a timer then calls
 * listen(), which opens touch input and ties the veil's darkness to the shade's PULLDOWN events.
 * Leaving goes through leave(), which stops input and entry tweens before starting the exit ones,
 * and then finishLeaving(), which shows the next scene and takes this one apart. Two scopes split
 * the lifetime: tweens_ holds animations and the timer, listening_ holds subscriptions.
 */
#include "scene/monsters.hpp"

#include <utility>

#include "KeyRouter.hpp"
#include "config.hpp"
#include "controller/menu/MenuBlock.hpp"
#include "controller/menu/MenuWidget.hpp"
#include "events.hpp"
#include "framework/core/Data.hpp"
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
#include "scene/PlayScreens.hpp"

namespace iq {

namespace {

using platform::Prop;

}  // namespace

// Both scopes are emptied first, so no tween, timer or listener outlives the fields it works on.
MonstersScene::~MonstersScene() {
    tweens_.clear();
    listening_.clear();
}

SceneLayout MonstersScene::layout() {
    App& a = app();
    const ScreenMetrics& m = Display::of(a).metrics();
    const double p = GameConstants::of(a).menu.blockPadding;
    auto l = Table::make();
    l->set("black", Value(playscreen::blackRect(a, 0, 20)));
    l->set("backBlock", Value(menu::widgetDescriptor("MenuBlock", "Back", m.screenLeft + p,
                                                     m.screenBottom - p)));
    l->set("pullDown", Value(Table::record({{"class", Value(MonstersPullDown::CLASS_NAME)}})));
    return l;
}

// Gives null once finishLeaving() has dropped the collection, so callers test the result.
platform::DisplayPtr MonstersScene::element(const char* key) const {
    return collection_ ? collection_->get(key).as<platform::DisplayObject>() : nullptr;
}

void MonstersScene::build(const TablePtr& collection) {
    App& a = app();
    collection_ = collection ? collection : Table::make();
    // The renderer records this screen's own name only after this build.
    cameFrom_ = a.data().get("scene").textOr("");
    Display& d = Display::of(a);
    veil_ = element("black");
    back_ = element("backBlock");
    shade_ = std::dynamic_pointer_cast<MonstersPullDown>(element("pullDown"));

    group_ = d.newGroup({veil_, back_});
    auto& root = a.engine().stage().root();
    root->insert(group_);
    if (shade_) {
        // The shade starts PEEK higher than its laid-out place, and animateIn() below moves it
        // from there. It goes into the root after group_, as a sibling, so group_ does not carry
        // it.
        shade_->y -= MonstersPullDown::PEEK;
        root->insert(shade_);
    }

    Transition& tr = Transition::of(a);
    if (veil_) {
        platform::TweenParams p;
        p.time = VEIL_IN_MS;
        p.delay = VEIL_IN_DELAY_MS;
        p.easing = platform::easing::outQuad;
        p.set(Prop::Alpha, VEIL_ALPHA);
        tr.to(tweens_, veil_, p);
    }
    if (back_) {
        // The full scale is kept before the entry tween alters it. leave() shrinks to 0.3 of this
        // value, so an exit in the middle of the entry still ends at the right size.
        backScale_ = back_->xScale;
        // From alpha 0 and 0.3 of its size.
        platform::TweenParams in;
        in.time = BACK_IN_MS;
        in.delay = BACK_IN_DELAY_MS;
        in.easing = platform::easing::outQuad;
        in.set(Prop::Alpha, 0).set(Prop::XScale, 0.3 * backScale_).set(Prop::YScale, 0.3 * backScale_);
        tr.from(tweens_, back_, in);
        // Listening starts once the Back block has come in.
        auto timer = a.engine().timers().performWithDelay(
            BACK_IN_DELAY_MS + BACK_IN_MS,
            guard([this](const platform::TimerEvent&) { listen(); }));
        // The timer fires at 500 + 150 = 650 ms. It is tracked beside the tweens, so the clear in
        // leave() covers it too.
        tweens_.track(timer);
    }
    if (shade_) shade_->animateIn();

    // The back key works from here on, before listen() has run, so the player can leave during the
    // entry animation. Other keys are swallowed as well, because the handler returns true for each
    // one.
    const NavToken mine = setNavButton(a, guard([this](const platform::KeyEvent& e) {
        if (e.keyName == "back" && e.phase == platform::KeyPhase::Down) leave();
        return true;
    }, true));
    scope().defer([&a, mine] { clearNavButton(a, mine); });
}

void MonstersScene::listen() {
    if (leaving()) return;
    // The veil gets a listener too, so that touches beside the Back block stop at it. The deferred
    // removal holds a weak pointer: it neither keeps the object alive nor fails when the object
    // has gone first.
    for (const platform::DisplayPtr& target : {veil_, back_}) {
        if (!target) continue;
        auto id = target->addTouchListener(guard(
            [this, target](const platform::TouchEvent& e) { return onTouch(target, e); }, true));
        std::weak_ptr<platform::DisplayObject> t = target;
        listening_.defer([t, id] {
            if (auto o = t.lock()) o->removeTouchListener(id);
        });
    }
    // The handler below can fade the veil to alpha 0, and it must go on catching touches then.
    if (veil_) veil_->isHitTestable = true;
    // When the shade comes in, the veil darkens to 0.7 in 200 ms; for the other PULLDOWN event it
    // clears to 0 in 150 ms.
    app().manager().listen(listening_, PULLDOWN, guard([this](const AppEvent& e) {
        if (!veil_) return;
        platform::TweenParams p;
        const bool in = e.is(PULLDOWN.in);
        p.time = in ? 200 : 150;
        p.set(Prop::Alpha, in ? 0.7 : 0);
        Transition::of(app()).to(tweens_, veil_, p);
    }));
}

// Only a touch that ends on the Back block leaves. The true result consumes the other touches and
// phases.
bool MonstersScene::onTouch(const platform::DisplayPtr& target, const platform::TouchEvent& e) {
    if (target == back_ && e.phase == platform::TouchPhase::Ended && !leaving()) {
        menu::playButtonSound(app());
        leave();
    }
    return true;
}

// beginLeaving() lets the first call through and turns away repeats, such as a back key pressed
// during the fade. Subscriptions go before animateOut(), so a PULLDOWN event sent on the way out
// cannot start a second veil fade against this one.
void MonstersScene::leave() {
    if (!beginLeaving()) return;
    App& a = app();
    clearNavButton(a);
    listening_.clear();
    if (veil_) veil_->isHitTestable = false;
    if (auto block = std::dynamic_pointer_cast<MenuBlock>(back_)) block->clean();
    if (shade_) shade_->animateOut();
    tweens_.clear();
    Transition& tr = Transition::of(a);
    if (back_) {
        platform::TweenParams p;
        p.time = BACK_OUT_MS;
        p.easing = platform::easing::outQuad;
        p.set(Prop::Alpha, 0).set(Prop::XScale, 0.3 * backScale_).set(Prop::YScale, 0.3 * backScale_);
        tr.to(tweens_, back_, p);
    }
    platform::TweenParams p;
    p.time = VEIL_OUT_MS;
    p.easing = platform::easing::outQuad;
    p.set(Prop::Alpha, 0);
    // The veil's fade takes 300 ms against 150 ms for the Back block, so its end marks the end of
    // the whole exit. Without a veil the scene finishes at once.
    p.onComplete = guard([this](const platform::DisplayPtr&) { finishLeaving(); });
    if (veil_)
        tr.to(tweens_, veil_, p);
    else
        finishLeaving();
}

// self holds the scene until the last line, even if rendering the next screen releases it
// elsewhere. The next screen is rendered before this one's objects are removed.
void MonstersScene::finishLeaving() {
    App& a = app();
    auto self = shared_from_this();
    View& view = View::of(a);
    // A gallery opened straight from the command line has nowhere to return to but the title.
    std::string next = cameFrom_;
    if (next.empty() || next == NAME || !view.hasScene(next)) next = "title";
    view.render(next);
    CollectionHelper::clean(collection_);
    Display::remove(group_);
    group_.reset();
    shade_.reset();
    collection_.reset();
    Scene::leave();
}

ScenePtr makeMonstersScene(App& app) { return std::make_shared<MonstersScene>(app); }

// The shade's class is registered along with the scene because layout() refers to it by class
// name.
void registerMonstersScene(View& view) {
    MonstersPullDown::registerClass(view);
    view.registerScene(MonstersScene::NAME, &makeMonstersScene);
}

}  // namespace iq
