/*
 * Describes the title's elements in a table, gathers the built ones in a single group that fades
 * as a whole, and routes the menu widgets' events. build() leaves the group at alpha 0 and sets a
 * timer for animateIn(), which sets another for listen(). From then on onWidget() either opens
 * something over the title or calls leave(), whose fade ends in finishLeaving(). The two timers
 * and the back-key handler hang on the scene's scope, while the widget listeners hang on
 * listening_, which leave() clears before the fade starts.
 */
#include "scene/title.hpp"

#include <utility>

#include "KeyRouter.hpp"
#include "config.hpp"
#include "controller/Background.hpp"
#include "controller/PopupWindow.hpp"
#include "controller/menu/MenuBlock.hpp"
#include "controller/menu/MenuButton.hpp"
#include "controller/menu/MenuWidget.hpp"
#include "events.hpp"
#include "framework/core/Comm.hpp"
#include "framework/core/Constants.hpp"
#include "framework/core/Data.hpp"
#include "framework/core/Platform.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/display/Transition.hpp"
#include "framework/util/Audio.hpp"
#include "framework/util/Inventory.hpp"
#include "helpers/View.hpp"
#include "helpers/util/CollectionHelper.hpp"
#include "helpers/util/Url.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Native.hpp"
#include "platform/Services.hpp"
#include "platform/Stage.hpp"
#include "platform/SystemInfo.hpp"
#include "platform/Timers.hpp"
#include "plugin/TextDropShadow/DropShadowText.hpp"
#include "view/PictureParts.hpp"
#include "view/menu/MenuText.hpp"

namespace iq {

namespace {

using platform::Prop;

Value num(double v) { return Value(v); }

}  // namespace

// Tweens are cancelled before the group they drive is removed. After a completed leave screen_ is
// already null, so the group is removed here only when the scene ends some other way.
TitleScene::~TitleScene() {
    Transition::cancel(tweens_);
    Transition::cancel(captionTweens_);
    if (screen_) Display::remove(screen_);
}

// Types that open over the title, High Scores and Feedback, give an empty string just as unknown
// ones do, and onWidget() never leaves for an empty name.
std::string TitleScene::destination(const std::string& type) {
    if (type == "Play") return "modeSelect";
    if (type == "Monsters") return "monsters";
    if (type == "More") return "more";
    if (type == "Story") return "story";
    if (type == "Options") return "options";
    return {};
}

// The blocks stand blockPadding in from the four corners. The logo and the buttons take their
// heights from menu::row() with the fractions 0.19, 0.49, 0.63 and 0.77, so the buttons are evenly
// spaced by 0.14. element() finds the built objects by these keys, so renaming one means changing
// the later methods too.
SceneLayout TitleScene::layout() {
    App& a = app();
    const ScreenMetrics& m = Display::of(a).metrics();
    const double p = GameConstants::of(a).menu.blockPadding;
    auto l = Table::make();
    // The title backdrop, which stays on the stage for the menu screens that follow.
    l->set("bg", Value(Table::record({{"class", Value(Background::CLASS_NAME)}})));
    l->set("logo", Value(Table::record({{"type", Value("image")},
                                        {"path", Value("img/logo.png")},
                                        {"width", num(241)},
                                        {"height", num(187)},
                                        {"rp", Value("c")},
                                        {"x", num(m.centerX + 6)},
                                        {"y", num(menu::row(m, 0.19))}})));
    l->set("storyBlock", Value(menu::widgetDescriptor("MenuBlock", "Story", m.screenLeft + p, m.screenTop + p)));
    l->set("optionsBlock",
           Value(menu::widgetDescriptor("MenuBlock", "Options", m.screenRight - p, m.screenTop + p)));
    l->set("scoresBlock",
           Value(menu::widgetDescriptor("MenuBlock", "High Scores", m.screenLeft + p, m.screenBottom - p)));
    l->set("feedbackBlock",
           Value(menu::widgetDescriptor("MenuBlock", "Feedback", m.screenRight - p, m.screenBottom - p)));
    // The caption ends 15 to the left of the arrow's x: with screenRight at 320 the arrow is at
    // 236.8 and the caption's right end at 221.8. build() sets the same position again on the
    // shadowed text, so the two places have to agree.
    l->set("feedbackText",
           Value(Table::record({{"type", Value("text")},
                                {"text", Value(translate(a, "Send Us Feedback"))},
                                {"font", storeFont(a, "handFont")},
                                {"size", Value(GameConstants::of(a).menu.arrowSize)},
                                {"rp", Value("cr")},
                                {"x", num(m.screenRight * 0.74 - 15)},
                                {"y", num(m.screenBottom * 0.94 + 2)}})));
    l->set("feedbackArrow", Value(Table::record({{"type", Value("image")},
                                                 {"sheet", Value(menu::SHEET)},
                                                 {"still", Value("upgradeArrow")},
                                                 {"x", num(m.screenRight * 0.74)},
                                                 {"y", num(m.screenBottom * 0.94)}})));
    l->set("playButton", Value(menu::widgetDescriptor("MenuButton", "Play", m.centerX, menu::row(m, 0.49))));
    l->set("monstersButton",
           Value(menu::widgetDescriptor("MenuButton", "Monsters", m.centerX, menu::row(m, 0.63))));
    l->set("moreButton", Value(menu::widgetDescriptor("MenuButton", "More", m.centerX, menu::row(m, 0.77))));
    return l;
}

// Gives null before build() and again once finishLeaving() has dropped the collection.
platform::DisplayPtr TitleScene::element(const char* key) const {
    return collection_ ? collection_->get(key).as<platform::DisplayObject>() : nullptr;
}

void TitleScene::build(const TablePtr& collection) {
    App& a = app();
    // An empty table stands in for a missing collection, so the lookups below simply find nothing.
    collection_ = collection ? collection : Table::make();
    cameFrom_ = a.data().get("scene").textOr("");
    Display& d = Display::of(a);
    const ScreenMetrics& m = d.metrics();

    a.data().set("paused", Value(false));
    a.inventory().score(0, true);

    // The caption, shadowed, fitted and pinned by its right end beside the arrow.
    if (auto text = std::dynamic_pointer_cast<TextObject>(element("feedbackText"))) {
        DropShadowOptions o;
        o.font = storeFont(a, "handFont");
        o.offset = Value(Table::list({Value(1), Value(1)}));
        o.color = Value(Table::list({Value(0), Value(0), Value(0)}));
        auto shadowed = newDropShadowText(a, text, o);
        shadowed->setShadowAlpha(0.4);
        // Only a caption that is too wide is narrowed: on a screen 320 wide the limit is 128, so
        // one of 150 shrinks to 128 and one of 100 keeps its size.
        if (picture::contentWidth(*shadowed) > 0.4 * m.screenWidth)
            picture::fitWidth(*shadowed, 0.4 * m.screenWidth);
        // With the anchor at the right end, a longer translation grows to the left, away from the
        // arrow.
        shadowed->setReferencePoint(platform::Anchor::CenterRight);
        shadowed->x = m.screenRight * 0.74 - 15;
        shadowed->y = m.screenBottom * 0.94 + 2;
        caption_ = shadowed;
    }
    arrow_ = element("feedbackArrow");

    screen_ = d.newGroup();
    // The bg element is not put into the group, so the fades of screen_ leave the backdrop alone.
    for (const char* key : {"logo", "optionsBlock", "scoresBlock", "feedbackBlock", "playButton",
                            "storyBlock", "monstersButton", "moreButton"})
        if (auto e = element(key)) screen_->insert(e);
    if (caption_) screen_->insert(caption_);
    if (arrow_) screen_->insert(arrow_);
    screen_->alpha = 0;

    if (a.constants().get("HD").truthy())
        if (auto logo = element("logo")) {
            logo->x -= 12;
            // Measured from the logo's shifted position and its size on screen: for a logo of 241
            // by 187 the badge lands about 124.1 to the right of the logo's x and 35.5 below its
            // y.
            const double lw = picture::contentWidth(*logo), lh = picture::contentHeight(*logo);
            if (auto hd = d.newImageRect(nullptr, "img/hd.png", {}, 36, 30)) {
                hd->x = logo->x + 0.515 * lw;
                hd->y = logo->y + 0.19 * lh;
                // Going in at the logo's index instead of at the end keeps the badge from being
                // drawn over the buttons.
                screen_->insertAt(screen_->indexOf(logo.get()), hd);
            }
        }

    a.engine().stage().root()->insert(screen_);
    auto timer = a.engine().timers().performWithDelay(
        IN_DELAY_MS, guard([this](const platform::TimerEvent&) { animateIn(); }));
    // If the scene ends within the 150 ms, its scope cancels the pending timer.
    scope().defer([timer]() mutable { timer.cancel(); });
    Audio::of(a).crossFadeBackground("theme.mp3");

    // The handler returns true for whatever key it is given but reacts only to the press of back,
    // so the release does not ask a second time. The token marks this very handler for the
    // deferred clearing below.
    const NavToken mine = setNavButton(a, guard([this](const platform::KeyEvent& e) {
        if (e.keyName == "back" && e.phase == platform::KeyPhase::Down) askToQuit();
        return true;
    }, true));
    // Cleared on the way out unless a later screen has set its own by then.
    scope().defer([&a, mine] { clearNavButton(a, mine); });
}

// The group fades in as a whole while the blocks grow in one after another, 75 ms apart. The
// caption and arrow wait for CAPTION_AT_MS, well after the widgets have started to respond.
void TitleScene::animateIn() {
    App& a = app();
    DisplayMethods::of(a).fadeIn(screen_, 200);
    // The Feedback block's delay of 350 is repeated in the listening timer below, so both have to
    // change together. Counted from build(), listening starts at 150 + 350 + 150 = 650 ms.
    const std::pair<const char*, double> blocks[] = {
        {"storyBlock", 200}, {"scoresBlock", 275}, {"feedbackBlock", 350}, {"optionsBlock", 425}};
    for (const auto& [key, delay] : blocks) {
        auto tween = menu::growIn(a, element(key), delay);
        tweens_.push_back(tween);
    }
    // Listening starts when the Feedback block has come in.
    auto timer = a.engine().timers().performWithDelay(
        350 + 150, guard([this](const platform::TimerEvent&) { listen(); }));
    scope().defer([timer]() mutable { timer.cancel(); });

    Transition& tr = Transition::of(a);
    if (caption_) {
        platform::TweenParams p;
        p.time = 300;
        p.delay = CAPTION_AT_MS;
        p.easing = platform::easing::outQuad;
        p.set(Prop::Alpha, 0);
        captionTweens_.push_back(tr.from(caption_, p));
    }
    if (arrow_) {
        platform::TweenParams p;
        p.time = 400;
        p.delay = CAPTION_AT_MS;
        p.easing = platform::easing::outQuad;
        // The tween runs from these values to the current ones, so the arrow slides 10 to the
        // right into its place as it appears.
        p.set(Prop::Alpha, 0).set(Prop::X, arrow_->x - 10);
        // The arrow's completion sends both the arrow and the caption away, so without an arrow
        // the caption would stay. Counted from animateIn(), the arrow is fully in at 1250 + 400 =
        // 1650 ms and both start to fade at 6650 ms. The new handles join captionTweens_, so
        // leave() can stop this phase as well.
        p.onComplete = guard([this](const platform::DisplayPtr&) {
            platform::TweenParams out;
            out.time = 400;
            out.delay = CAPTION_STAYS_MS;
            out.set(Prop::Alpha, 0);
            Transition& t = Transition::of(app());
            captionTweens_.push_back(t.to(arrow_, out));
            if (caption_) captionTweens_.push_back(t.to(caption_, out));
        });
        captionTweens_.push_back(tr.from(arrow_, p));
    }
}

// One handler serves blocks and buttons alike, as onWidget() tells them apart by the type field.
// Nothing is added once a leave has begun, so listening_ stays empty after leave() has cleared it.
void TitleScene::listen() {
    if (leaving()) return;
    Manager& bus = app().manager();
    auto handler = guard([this](const AppEvent& e) { onWidget(e); });
    bus.listen(listening_, MENU_BLOCK, handler);
    bus.listen(listening_, MENU_BUTTON, handler);
}

// Feedback and High Scores return with the title still listening, and only a type with a
// destination starts a leave. Events that arrive during the fade-out are dropped.
void TitleScene::onWidget(const AppEvent& e) {
    if (leaving()) return;
    App& a = app();
    const std::string type = e.get(FIELD.type).textOr("");
    if (type == "Feedback") {
        // Offline (no site set) the web window opens all the same and says so.
        const std::string page = url::feedback(a);
        if (page.empty()) a.comm().alert("Feedback: no site configured");
        PopupWindow::open(a, "web", page);
        return;
    }
    if (type == "High Scores") return showHighScores();
    const std::string next = destination(type);
    if (next.empty()) return;
    leave(next);
}

// On iOS and the simulator the player first chooses between two lists; elsewhere the game network
// opens directly. Button numbers follow the order of the labels, starting at 1, and any other
// number does nothing. The callback holds the engine and not the scene, so it does not depend on
// the title still being there.
void TitleScene::showHighScores() {
    App& a = app();
    platform::Engine& engine = a.engine();
    const PlatformRecord& p = a.platform().record();
    if (p.ios || p.simulator) {
        engine.native().showAlert(translate(a, "Game Center"),
                                  translate(a, "Would you like to see achievements or leaderboards?"),
                                  {translate(a, "Achievements"), translate(a, "Leaderboards")},
                                  [&engine](int button) {
                                      if (button == 1) engine.services().gameNetwork().show("achievements");
                                      if (button == 2) engine.services().gameNetwork().show("leaderboards");
                                  });
        return;
    }
    engine.services().gameNetwork().show("");
}

// Only button 1, Yes, quits; any other answer leaves the title as it was.
void TitleScene::askToQuit() {
    App& a = app();
    platform::Engine& engine = a.engine();
    engine.native().showAlert(translate(a, "exit"), "",
                              {translate(a, "Yes"), translate(a, "No")},
                              [&engine](int button) {
                                  if (button == 1) engine.native().quit();
                              });
}

// beginLeaving() lets only the first call through, so two quick taps start one fade and one
// render.
void TitleScene::leave(const std::string& next) {
    if (!beginLeaving()) return;
    App& a = app();
    // The caption's tweens stop first so that they do not change its alpha during the group's
    // fade. Swapping in an empty list leaves the destructor nothing to cancel twice.
    Transition::cancel(std::exchange(captionTweens_, {}));
    for (const char* key : {"playButton", "monstersButton", "moreButton"})
        if (auto b = std::dynamic_pointer_cast<MenuButton>(element(key))) b->removeTouch();
    listening_.clear();
    // Cleared before the fade, so the back key cannot bring up the quit question on the way out.
    clearNavButton(a);
    DisplayMethods::of(a).fadeOut(screen_, OUT_MS, guard([this, next] { finishLeaving(next); }));
}

// The next screen is rendered while this one's objects still exist, and only then are they
// removed. Resetting screen_ and collection_ makes later lookups give null and tells the
// destructor that the group is gone.
void TitleScene::finishLeaving(const std::string& next) {
    App& a = app();
    // Keep this scene alive through the next render, which may release it.
    auto self = shared_from_this();
    View::of(a).render(next);
    CollectionHelper::clean(collection_);
    Display::remove(screen_);
    screen_.reset();
    collection_.reset();
    // The base class has to be named, because leave(next) in this class hides the leave() without
    // arguments.
    Scene::leave();
}

ScenePtr makeTitleScene(App& app) { return std::make_shared<TitleScene>(app); }

void registerTitleScene(View& view) { view.registerScene(TitleScene::NAME, &makeTitleScene); }

}  // namespace iq
