/*
 * Runs a menu screen through a fixed life: layout() describes the texts and buttons, build()
 * gathers the created objects into one panel, and a staggered entrance ends by switching the input
 * on. A button press switches the input off again, fades the panel, and once the fade is over
 * performs the chosen action and tears the scene down. The objects are looked up by key in a
 * shared table between these steps. Running tweens and live listeners sit in two separate scopes,
 * so either set can be dropped as a whole.
 */
#include "scene/pause.hpp"

#include <utility>

#include "KeyRouter.hpp"
#include "config.hpp"
#include "controller/menu/MenuOption.hpp"
#include "controller/menu/MenuWidget.hpp"
#include "events.hpp"
#include "framework/core/Comm.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/Transition.hpp"
#include "framework/events/Manager.hpp"
#include "helpers/View.hpp"
#include "helpers/util/CollectionHelper.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Input.hpp"
#include "platform/Stage.hpp"
#include "plugin/Objectives/ObjectivesPullDown.hpp"
#include "scene/PlayScreens.hpp"
#include "view/menu/MenuText.hpp"

namespace iq {

namespace {

using platform::Prop;
constexpr const char* BUTTONS[] = {"menuBtn1", "menuBtn2", "menuBtn3", "menuBtn4"};

}  // namespace

// cleanUp() resets panel_, so the removal here matters only when the scene is destroyed without
// having gone through its normal departure.
PauseScene::~PauseScene() {
    tweens_.clear();
    handlers_.clear();
    if (panel_) Display::remove(panel_);
}

SceneLayout PauseScene::layout() {
    App& a = app();
    const ScreenMetrics& m = Display::of(a).metrics();
    const Value hand = storeFont(a, "handFont");
    const double titleSize = GameConstants::of(a).menu.titleSize;
    auto l = Table::make();
    l->set("black", Value(playscreen::blackRect(a, 0, 20)));
    playscreen::ObjectivesCaption::layOut(a, *l);
    l->set("pausedText", Value(playscreen::text(translate(a, "Paused"), hand, titleSize + 10, "c",
                                                m.centerX, menu::row(m, 0.28), {255, 255, 255})));
    // The order must match BUTTONS: entry i gets key menuBtn(i+1), so Resume is menuBtn1 and Menu
    // is menuBtn4. The rows are 0.13 apart.
    const std::pair<const char*, double> options[] = {
        {"Resume", 0.42}, {"Options", 0.55}, {"Monsters", 0.68}, {"Menu", 0.81}};
    for (int i = 0; i < 4; ++i) {
        auto d = menu::widgetDescriptor("MenuOption", options[i].first, m.centerX,
                                        menu::row(m, options[i].second));
        l->set(BUTTONS[i], Value(d));
    }
    return l;
}

void PauseScene::build(const TablePtr& collection) {
    App& a = app();
    collection_ = collection ? collection : Table::make();
    const ScreenMetrics& m = Display::of(a).metrics();
    const Value hand = storeFont(a, "handFont");

    auto paused = playscreen::shadowed(a, playscreen::element(collection_, "pausedText"), hand, 1, 2,
                                       {0, 38, 76, 255});
    if (paused) playscreen::fitTo(*paused, m.screenWidth * 0.7);
    caption_.build(a, collection_);
    black_ = playscreen::element(collection_, "black");
    // Named by their types, so a driver finds them.
    for (const char* key : BUTTONS)
        if (auto b = playscreen::element<MenuOption>(collection_, key)) b->name = b->type();

    panel_ = Display::of(a).newGroup();
    panel_->name = NAME;
    // black_ goes in last so that it lies in front of the buttons. Null entries are skipped, so a
    // missing element leaves a gap and not a failure.
    for (const auto& e : {caption_.arrow(), platform::DisplayPtr(caption_.text()),
                          platform::DisplayPtr(paused),
                          playscreen::element(collection_, BUTTONS[0]),
                          playscreen::element(collection_, BUTTONS[1]),
                          playscreen::element(collection_, BUTTONS[2]),
                          playscreen::element(collection_, BUTTONS[3]), black_})
        if (e) panel_->insert(e);
    panel_->setReferencePoint(platform::Anchor::BottomCenter);
    a.engine().stage().root()->insert(panel_);
    // The objectives shade above the panel, out of sight until the in-animation; while it is
    // down `black` dims the panel and, once the buttons are live, swallows their touches.
    shade_.attach(a, {.veil = black_, .veilAlpha = DIM_ALPHA, .veilInMs = 200, .veilOutMs = 150});

    playscreen::askToQuitOnBackKey(a, scope(), weak_from_this());
    animateIn();
}

// Each from() tween starts at the given values and ends at the object's present ones, so the
// buttons grow from half their own scale. They start 75 ms apart and the last one ends at 325 +
// 150 = 475 ms.
void PauseScene::animateIn() {
    App& a = app();
    Transition& tr = Transition::of(a);
    platform::TweenParams in;
    in.time = 100;
    in.easing = platform::easing::outQuad;
    in.set(Prop::Alpha, 0);
    tweens_.track(tr.from(panel_, in));
    const double delays[] = {100, 175, 250, 325};
    for (int i = 0; i < 4; ++i) {
        auto b = playscreen::element(collection_, BUTTONS[i]);
        if (!b) continue;
        platform::TweenParams p;
        p.time = 150;
        p.delay = delays[i];
        p.easing = platform::easing::outQuad;
        p.set(Prop::Alpha, 0).set(Prop::XScale, b->xScale * 0.5).set(Prop::YScale, b->yScale * 0.5);
        // Input waits for the button with the longest delay, so no press can arrive while a button
        // is still growing.
        if (i == 3)
            p.onComplete = guard([this](const platform::DisplayPtr&) { wire(); });
        tweens_.track(tr.from(b, p));
    }
    if (!ObjectivesPullDown::hasProgress(a)) return;
    // Once there is progress: the handle, the "Objectives" caption and its arrow.
    shade_.showHandle(400, 250);
    for (auto& tween : caption_.enter(a)) tweens_.track(std::move(tween));
}

// Does nothing when the scene is already leaving or already wired, so the listeners are not added
// twice.
void PauseScene::wire() {
    if (leaving() || wired_) return;
    wired_ = true;
    Manager& bus = app().manager();
    auto onWidget = guard([this](const AppEvent& e) { onButton(e.get(FIELD.type).textOr("")); });
    bus.listen(handlers_, MENU_OPTION, onWidget);
    bus.listen(handlers_, MENU_BLOCK, onWidget);
    if (black_) {
        blackTouch_ = black_->addTouchListener(&Manager::killTouch<const platform::TouchEvent&>);
        // Tying the removal to handlers_ means that unwire() and the destructor both take the
        // touch listener off simply by clearing the scope. An id of 0 stands for no listener.
        handlers_.defer([this] {
            if (black_ && blackTouch_) black_->removeTouchListener(blackTouch_);
            blackTouch_ = 0;
        });
    }
}

void PauseScene::unwire() {
    wired_ = false;
    handlers_.clear();
    shade_.detachTouch();  // it can no longer be opened
}

// confirming_ shuts out further presses while the question is open. Other widget types end here
// without effect, before anything has been torn down.
void PauseScene::onButton(const std::string& type) {
    if (leaving() || confirming_) return;
    App& a = app();
    if (type == "Menu") {
        confirming_ = true;
        // The answer comes later; No leaves the screen as it was.
        playscreen::confirm(a, "Progress lost", guard([this, &a](bool yes) {
            confirming_ = false;
            // After a No the listeners are still in place and the menu works again. beginLeaving()
            // is asked only on a Yes, since it commits the scene to going.
            if (!yes || !beginLeaving()) return;
            clearNavButton(a);
            unwire();
            // The run is ended before the fade starts; the title is rendered after it, OUT_MS (200
            // ms) later.
            a.manager().dispatchEvent(GAME.exit);
            depart([this, &a] {
                View::of(a).render("title");
                a.manager().dispatchEvent(NAVIGATION.title);
            });
        }));
        return;
    }
    // An empty name stands for Resume, which sends an event where the other two render a scene.
    std::string next;
    if (type == "Options" || type == "Monsters") {
        next = type == "Options" ? "options" : "monsters";
    } else if (type != "Resume") {
        return;
    }
    beginLeaving();
    unwire();
    clearNavButton(a);
    depart([&a, next] {
        if (next.empty())
            a.manager().dispatchEvent(GAME.resume);
        else
            View::of(a).render(next);
    });
}

// Entrance tweens that still run are dropped first, so they cannot pull against the fade. The
// action runs when the fade completes, followed by cleanUp().
void PauseScene::depart(std::function<void()> then) {
    App& a = app();
    Transition& tr = Transition::of(a);
    tweens_.clear();
    shade_.hideAway(OUT_MS, platform::easing::outQuad);
    platform::TweenParams fade;
    fade.time = OUT_MS;
    fade.easing = platform::easing::inOutQuad;
    fade.set(Prop::Alpha, 0);
    fade.onComplete = guard([this, then = std::move(then)](const platform::DisplayPtr&) {
        then();
        cleanUp();
    });
    tweens_.track(tr.to(panel_, fade));
}

void PauseScene::cleanUp() {
    // Keeps the scene alive to the end of this method, even if Scene::leave() lets go of another
    // reference.
    auto self = shared_from_this();
    for (const char* key : BUTTONS)
        if (auto b = playscreen::element<MenuOption>(collection_, key)) b->clean();
    shade_.clean();
    Display::remove(panel_);
    panel_.reset();
    collection_.reset();
    Scene::leave();
}

void registerPauseScene(View& view) {
    view.registerScene(PauseScene::NAME, [](App& a) -> ScenePtr { return std::make_shared<PauseScene>(a); });
}

}  // namespace iq
