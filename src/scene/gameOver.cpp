/*
 * Takes one game-over visit from layout table to removal. The layout describes the elements, build
 * gathers the made objects into a button group and a card hung in a carousel, and animateIn brings
 * them in. The end of the Home block's entrance calls wire, and from then on Replay and Home lead
 * to leave. That fades the button group, and the end of the fade sends the game event and calls
 * cleanUp. The layout and build each work out the card's centre with the same formula, so the two
 * must change together.
 */
#include "scene/gameOver.hpp"

#include "KeyRouter.hpp"
#include "config.hpp"
#include "controller/menu/MenuBlock.hpp"
#include "controller/menu/MenuWidget.hpp"
#include "events.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/display/Transition.hpp"
#include "framework/events/Manager.hpp"
#include "framework/util/Inventory.hpp"
#include "framework/util/Loop.hpp"
#include "helpers/View.hpp"
#include "model/Monsters.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Input.hpp"
#include "platform/Stage.hpp"
#include "plugin/Objectives/ObjectivesPullDown.hpp"
#include "plugin/Text/Text.hpp"
#include "scene/PlayScreens.hpp"
#include "view/BlockView.hpp"
#include "view/MonstersAnimation.hpp"
#include "view/PictureParts.hpp"
#include "view/SlideView.hpp"
#include "view/menu/MenuText.hpp"

namespace iq {

namespace {

using platform::Prop;

}  // namespace

// Also serves a scene destroyed before cleanUp has run. cleanUp resets buttons_, so the group is
// not removed a second time here.
GameOverScene::~GameOverScene() {
    tweens_.clear();
    handlers_.clear();
    if (buttons_) Display::remove(buttons_);
}

std::string GameOverScene::monsterFor(int episode, int round) {
    return std::string(Monsters::gameOverKind(episode, round));
}

// Positions are screen coordinates, even for the parts of the card; build later shifts those so
// that they stand about the card's centre.
SceneLayout GameOverScene::layout() {
    App& a = app();
    const ScreenMetrics& m = Display::of(a).metrics();
    const double p = GameConstants::of(a).menu.blockPadding;
    // The second term is zero when screenBottom equals screenHeight and lowers the card when the
    // bottom lies further down. With a bottom of 520 and a height of 480 the centre is 270.4 + 16
    // = 286.4.
    const double cardY = m.screenBottom * 0.52 + (m.screenBottom - m.screenHeight) * 0.4;
    Inventory& inv = a.inventory();
    auto l = Table::make();
    l->set("black", Value(playscreen::blackRect(a, 0, 0)));
    // The darkness sits in the colour's fourth value, 178 of 255 or about 70 percent, so build can
    // give the shade a full veil alpha of 1 without the screen turning wholly black.
    auto black2 = playscreen::blackRect(a, 0, 0);
    black2->set("color", Value(Table::list({Value(0), Value(0), Value(0), Value(178)})));
    l->set("black2", Value(black2));
    l->set("box", Value(Table::record({{"type", Value("image")},
                                       {"path", Value("img/slideBg.png")},
                                       {"width", Value(265)},
                                       {"height", Value(255)},
                                       {"rp", Value("c")},
                                       {"x", Value(m.centerX)},
                                       {"y", Value(cardY)}})));
    // As tall as the box but centred 3 lower, so it reaches out below the box's bottom edge. build
    // inserts it before the box, which puts it behind.
    l->set("boxShadow", Value(Table::record({{"type", Value("rect")},
                                             {"width", Value(260)},
                                             {"height", Value(255)},
                                             {"radius", Value(10)},
                                             {"rp", Value("c")},
                                             {"color", Value(Table::list({Value(0), Value(0), Value(0)}))},
                                             {"alpha", Value(0.2)},
                                             {"x", Value(m.centerX + 2)},
                                             {"y", Value(cardY + 3)}})));
    const double titleSize = GameConstants::of(a).menu.titleSize;
    // The inventory hands out a floating-point number; as a whole number it reads "9" in the
    // title, where std::to_string of the raw value would give "9.000000".
    const long long round = static_cast<long long>(inv.number("round"));
    // The texts are placed from centerY but the box from cardY, so changing the cardY formula
    // alters where the writing sits on the card.
    l->set("headline", Value(playscreen::text(translate(a, "Game Over"), storeFont(a, "handFont"),
                                              titleSize, "c", m.centerX, m.centerY - 62, {0, 38, 76})));
    l->set("roundTitle",
           Value(playscreen::text(translate(a, "Round") + " " + std::to_string(round),
                                  storeFont(a, "handFont"), 28, "tc", m.centerX, m.centerY - 42,
                                  {180, 175, 170})));
    l->set("scoreTitle", Value(playscreen::text(translate(a, "SCORE"), storeFont(a, "blackFont"), 20,
                                                "c", m.centerX, m.centerY + 70, {16, 39, 74})));
    l->set("score", Value(playscreen::text(thousands(Value(inv.getScore())), storeFont(a, "medFont"),
                                           40, "tc", m.centerX, m.centerY + 107, {149, 193, 76})));
    auto replay = menu::widgetDescriptor("MenuBlock", "Replay", m.screenRight - p, m.screenBottom - p);
    auto home = menu::widgetDescriptor("MenuBlock", "Home", m.screenLeft + p, m.screenBottom - p);
    l->set("replayBtn", Value(replay));
    l->set("homeBtn", Value(home));
    return l;
}

void GameOverScene::build(const TablePtr& collection) {
    App& a = app();
    // Without a collection an empty table stands in, so later lookups by key have a table to
    // search.
    collection_ = collection ? collection : Table::make();
    Display& d = Display::of(a);
    const ScreenMetrics& m = d.metrics();
    auto root = a.engine().stage().root();
    auto el = [this](const char* key) { return playscreen::element(collection_, key); };

    for (const char* key : {"replayBtn", "homeBtn"})
        if (auto b = playscreen::element<MenuBlock>(collection_, key)) b->name = b->type();
    buttons_ = d.newGroup();
    buttons_->name = NAME;
    // The black rectangle goes in first and so lies behind both blocks. Being in this group, it
    // also fades out with them in leave.
    for (const char* key : {"black", "replayBtn", "homeBtn"})
        if (auto e = el(key)) buttons_->insert(e);
    root->insert(buttons_);

    Inventory& inv = a.inventory();
    const std::string kind = monsterFor(static_cast<int>(inv.number("episode")),
                                        static_cast<int>(inv.number("round")));
    auto monster = a.getOrMake<BlockView>().make(kind);
    idle_ = MonstersAnimation::add(a, monster, kind);
    // The growth is added, not multiplied: a scale of 1 becomes 1.26, and 0.5 would become 0.76.
    // The reference point is set to the centre before x and y, so that these place the monster's
    // middle.
    monster->xScale += 0.26;
    monster->yScale += 0.26;
    monster->setReferencePoint(platform::Anchor::Center);
    monster->x = m.centerX;
    monster->y = m.centerY + 20;
    monster_ = monster;

    auto box = el("box");
    // The headline is fitted to 70 percent of the box's width, 185.5 for a box 265 wide, because
    // the length of the translated text varies.
    if (auto headline = el("headline"); headline && box)
        playscreen::fitTo(*headline, picture::contentWidth(*box) * 0.7);
    auto score = playscreen::shadowed(a, el("score"), storeFont(a, "medFont"), 1, 2, {99, 96, 94});

    card_ = d.newGroup();
    // The list runs from back to front. It takes the shadowed score in place of the plain layout
    // text, and passes over elements that were not made.
    for (const auto& e : {el("boxShadow"), box, el("headline"), el("roundTitle"), monster_,
                          el("scoreTitle"), platform::DisplayPtr(score)})
        if (e) card_->insert(e);
    // The carousel hangs a card by its centre: the card's parts are placed about it.
    const double cardY = m.screenBottom * 0.52 + (m.screenBottom - m.screenHeight) * 0.4;
    // Children count from 1. Subtracting the centre turns screen positions into card positions:
    // the shadow at centerX + 2 and cardY + 3 ends at 2 and 3.
    for (int i = 1; i <= card_->numChildren(); ++i) {
        auto part = card_->child(i);
        part->x -= m.centerX;
        part->y -= cardY;
    }
    card_->props.set("xHookAdjustment", Value(5));
    carousel_ = playscreen::hangCards(a, {card_});
    // Inserted on the stage root after the button group, so it covers the buttons. It belongs to
    // neither group, which is why cleanUp has to name it separately.
    if (auto black2 = el("black2")) root->insert(black2);
    // The objectives shade in front, even its handle out of sight for now; while the player
    // has it down `black2` darkens the screen and Home and Replay take no touches.
    shade_.attach(a, {.veil = el("black2"),
                      .veilAlpha = 1,
                      .onPullDown = guard([this](bool down) { onShade(down); })});
    // A whole set done: the rank-up first, and the buttons, without a voice line, once the
    // player has closed the shade.
    if (!shade_.rankUpFirst(el("black"), {buttons_}, guard([this] {
            if (!leaving()) animateIn();
        }))) {
        // With no rank-up to wait for, the entrance starts during build and a voice line goes with
        // it; the callback above runs animateIn alone.
        animateIn();
        playscreen::playVoice(a, "sfx/gameOver", VOICES, true);
    }

    // The helper gets a weak pointer, which gives it no ownership of the scene.
    playscreen::askToQuitOnBackKey(a, scope(), weak_from_this());
}

// Runs either straight from build or after the rank-up shade has closed. Tweens of the black and
// the two blocks are tracked in tweens_, so the destructor can drop them.
void GameOverScene::animateIn() {
    App& a = app();
    Transition& tr = Transition::of(a);
    DisplayMethods::of(a).fadeIn(card_, 300);
    shade_.showHandle(300, 200);
    if (auto black = playscreen::element(collection_, "black")) {
        platform::TweenParams p;
        p.time = 800;
        p.easing = platform::easing::inOutQuad;
        p.set(Prop::Alpha, 0.3);
        tweens_.track(tr.to(black, p));
    }
    for (const char* key : {"replayBtn", "homeBtn"}) {
        auto b = playscreen::element(collection_, key);
        if (!b) continue;
        platform::TweenParams p;
        p.time = 150;
        p.delay = 500;
        p.easing = platform::easing::outQuad;
        // These are starting values; the tween ends at the block's present state. A block at scale
        // 1 grows from 0.3 to 1 between 500 and 650 ms.
        p.set(Prop::Alpha, 0).set(Prop::XScale, b->xScale * 0.3).set(Prop::YScale, b->yScale * 0.3);
        // Both blocks share the same delay and time, so one completion is enough to start
        // listening. The Home block must be there for wire to be called.
        if (std::string(key) == "homeBtn")
            p.onComplete = guard([this](const platform::DisplayPtr&) { wire(); });
        tweens_.track(tr.from(b, p));
    }
}

// The ready_ flag keeps the bus listener and the idle loop from being added twice.
void GameOverScene::wire() {
    if (leaving() || ready_) return;
    ready_ = true;
    App& a = app();
    Manager& bus = a.manager();
    // An event without a type becomes an empty string, which leave ignores.
    bus.listen(handlers_, MENU_BLOCK,
               guard([this](const AppEvent& e) { leave(e.get(FIELD.type).textOr("")); }));
    // The group name is what lets leave stop the monster's loop without holding a handle to it.
    if (idle_) a.loop().add(idle_->loop, LOOP_GROUP);
}

// Once a leave has begun, a late report that the shade is up must not switch on the touches that
// leave has switched off.
void GameOverScene::onShade(bool down) {
    // The shade fades `black2` itself; Home and Replay rest while it is down.
    if (leaving()) return;
    for (const char* key : {"replayBtn", "homeBtn"})
        if (auto b = playscreen::element<MenuBlock>(collection_, key)) b->setTouchEnabled(!down);
}

// The type is tested first, so an event from another block does not use up beginLeaving. That call
// then lets only the first accepted press through.
void GameOverScene::leave(const std::string& type) {
    if ((type != "Replay" && type != "Home") || !beginLeaving()) return;
    App& a = app();
    // Input and the idle loop stop before the fade starts, so that nothing new is set off during
    // its 300 ms.
    handlers_.clear();
    a.loop().kill(LOOP_GROUP);
    clearNavButton(a);
    for (const char* key : {"replayBtn", "homeBtn"})
        if (auto b = playscreen::element<MenuBlock>(collection_, key)) b->setTouchEnabled(false);
    shade_.hideAway(150);
    platform::TweenParams p;
    p.time = 300;
    p.easing = platform::easing::inOutQuad;
    p.set(Prop::Alpha, 0);
    // The type is captured by copy, because the caller's string may be gone by the time the fade
    // ends.
    p.onComplete = guard([this, type, &a](const platform::DisplayPtr&) {
        // Replay only sends its event, while Home sends the exit event and then asks for the title
        // itself. In both cases this scene is cleaned up afterwards.
        if (type == "Replay") {
            a.manager().dispatchEvent(GAME.replay);
        } else {
            a.manager().dispatchEvent(GAME.exit);
            View::of(a).render("title");
        }
        cleanUp();
    });
    tweens_.track(Transition::of(a).to(buttons_, p));
}

// The local shared pointer keeps the scene alive to the end of the function, even if Scene::leave
// gives up the last other reference.
void GameOverScene::cleanUp() {
    auto self = shared_from_this();
    if (carousel_) carousel_->clean();  // the card flies out with it
    carousel_.reset();
    // The blocks are looked up through collection_ and sit in buttons_, so they are cleaned before
    // either is let go.
    for (const char* key : {"replayBtn", "homeBtn"})
        if (auto b = playscreen::element<MenuBlock>(collection_, key)) b->clean();
    shade_.clean();
    Display::remove({playscreen::element(collection_, "black2"), platform::DisplayPtr(buttons_)});
    buttons_.reset();
    collection_.reset();
    Scene::leave();
}

void registerGameOverScene(View& view) {
    view.registerScene(GameOverScene::NAME,
                       [](App& a) -> ScenePtr { return std::make_shared<GameOverScene>(a); });
}

}  // namespace iq
