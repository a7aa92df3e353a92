/*
 * Builds simple modal screens and a modal card from display objects, and registers the scenes that
 * show them. A scene calls buildScreen once to assemble its group and put it on the stage; taps
 * and the back key then run the actions it passed in. An action normally ends in close, whose
 * closing_ flag shuts out further input while the group fades, after which the follow-up runs and
 * the scene leaves. The card stands apart from the scenes: it keeps its own closed flag and tells
 * the rest of the game through a value in the app's data that it is showing.
 */
#include "scene/StandInScreen.hpp"

#include "KeyRouter.hpp"
#include "framework/core/Data.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "helpers/View.hpp"
#include "model/Translations.hpp"
#include "platform/Engine.hpp"
#include "platform/Input.hpp"
#include "platform/Shapes.hpp"
#include "platform/Stage.hpp"
#include "scene/gameOver.hpp"
#include "scene/pause.hpp"
#include "scene/roundComplete.hpp"

namespace iq {

namespace {
// Buttons are 40 high and 56 apart from centre to centre, which leaves 16 points between them.
constexpr double BUTTON_W = 150, BUTTON_H = 40, BUTTON_GAP = 56;
}  // namespace

StandInScreen::~StandInScreen() {
    // The group is still empty if buildScreen was never called.
    if (screen_) Display::remove(screen_);
}

platform::DisplayPtr StandInScreen::button(const std::string& key) const {
    // If two buttons share a key, the first one added is returned.
    for (const auto& b : buttons_)
        if (b->name == key) return b;
    return nullptr;
}

void StandInScreen::buildScreen(const std::string& titleKey, const std::string& line,
                                std::vector<StandInButton> buttons) {
    Display& d = Display::of(app());
    const ScreenMetrics& m = d.metrics();
    const Value font = app().data().get("handFont");
    screen_ = d.newGroup();
    screen_->name = name();
    auto veil = d.newRect(screen_, m.screenLeft, m.screenTop, m.screenWidth, m.screenHeight);
    veil->setFillColor({0, 0, 0, 255});
    veil->alpha = VEIL_ALPHA;
    veil->addTouchListener([](const platform::TouchEvent&) { return true; });  // play stays still

    auto title = d.newText(screen_, translate(app(), titleKey), m.centerX, m.centerY - 120, font, 44);
    title->setTextColor(255, 255, 255);
    if (!line.empty()) {
        auto text = d.newText(screen_, line, m.centerX, m.centerY - 70, font, 22);
        text->setTextColor(255, 240, 200);
    }
    // The first button is centred on the screen and the others follow downwards: with centerY 240
    // they stand at 240, 296 and 352.
    double y = m.centerY;
    for (auto& spec : buttons) {
        // Copied, not moved: the first button's action is read again below for the back key.
        auto act = spec.act;
        auto group = makeStandInButton(app(), spec.key, m.centerX, y, [this, act] {
            if (!closing_) act();
            return true;
        });
        y += BUTTON_GAP;
        screen_->insert(group);
        buttons_.push_back(group);
    }
    // Inserted last, so the finished screen lands in front of what is already on the stage.
    d.stage().root()->insert(screen_);
    // Without buttons there is no action to borrow, and the back key keeps the handler it had.
    if (!buttons.empty()) {
        auto first = buttons.front().act;
        setNavButton(app(), [this, first](const platform::KeyEvent& k) {
            if (k.keyName == "back" && k.phase == platform::KeyPhase::Down && !closing_) first();
            return true;
        });
    }
}

void StandInScreen::close(std::function<void()> then) {
    // A second call is ignored along with its `then`, so only the first follow-up runs.
    if (closing_) return;
    closing_ = true;
    clearNavButton(app());
    // The fade is kept on the screen, which the scene holds: the scene is held weakly.
    std::weak_ptr<Scene> weak = shared_from_this();
    // `then` runs even if the scene has gone by the end of the fade. The scene is locked only
    // afterwards, because `then` may release its last owner; leave is called just when it still
    // exists.
    DisplayMethods::of(app()).fadeOut(screen_, FADE_OUT_MS, [weak, then] {
        if (then) then();
        if (auto self = weak.lock()) self->leave();
    });
}

platform::GroupPtr makeStandInButton(App& app, const std::string& key, double x, double y,
                                     std::function<bool()> act) {
    Display& d = Display::of(app);
    const Value font = app.data().get("handFont");
    auto group = d.newGroup();
    group->name = key;
    auto face = d.newRoundedRect(group, 0, 0, BUTTON_W, BUTTON_H, 10);
    face->setFillColor({240, 170, 40, 255});
    face->setStrokeColor({60, 40, 20, 255});
    face->strokeWidth = 2;
    auto label = d.newText(group, translate(app, key), 0, 0, font, 24);
    label->setTextColor(255, 255, 255);
    group->x = x;
    group->y = y;
    // The listener is kept by the group itself, so a strong pointer in it would keep the group
    // alive for good.
    std::weak_ptr<platform::DisplayObject> weak = group;
    group->addTouchListener([act, weak](const platform::TouchEvent& t) {
        auto me = weak.lock();
        // Only a release inside the button acts; sliding off before letting go cancels the press.
        // The result of `act` is not used.
        if (me && t.phase == platform::TouchPhase::Ended && me->hitTest(t.x, t.y)) act();
        return true;
    });
    return group;
}

std::shared_ptr<StandInCard> StandInCard::open(App& app, const std::string& title,
                                               std::function<void()> onClosed) {
    Display& d = Display::of(app);
    const ScreenMetrics& m = d.metrics();
    auto card = std::make_shared<StandInCard>();
    card->name = "infoCard";
    // The veil is three screens wide and high and reaches one screen past each edge: with a screen
    // 320 wide starting at 0 it spans -320 to 640.
    auto veil = d.newRect(card, m.screenLeft - m.screenWidth, m.screenTop - m.screenHeight,
                          m.screenWidth * 3, m.screenHeight * 3);
    veil->setFillColor({0, 0, 0, 255});
    veil->alpha = StandInScreen::VEIL_ALPHA;
    veil->addTouchListener([](const platform::TouchEvent&) { return true; });
    auto panel = d.newRoundedRect(card, m.centerX, m.centerY, 240, 200, 12);
    panel->setFillColor({255, 255, 255, 255});
    panel->setStrokeColor({181, 175, 170, 255});
    panel->strokeWidth = 2;
    // A wrapping width of 200 leaves 20 points on either side of the 240-point panel.
    auto text = d.newText(card, translate(app, title), m.centerX, m.centerY - 40, 200, 0,
                          app.data().get("medFont"), 16);
    text->setTextColor(40, 40, 40);
    App* a = &app;
    // The button lives inside the card, so its action holds the card weakly to avoid a cycle of
    // owners.
    std::weak_ptr<StandInCard> weak = card;
    card->insert(makeStandInButton(app, "OK", m.centerX, m.centerY + 55, [a, weak, onClosed] {
        auto me = weak.lock();
        if (!me || me->closed_) return true;
        // Marked closed first, so another release does nothing. The locked pointer keeps the card
        // alive while it is removed from within its own listener.
        me->closed_ = true;
        Display::remove(me);
        // Lowered before onClosed runs: if onClosed opens another card, that card's true is not
        // overwritten.
        a->data().set("infoPopupShowing", Value(false));
        if (onClosed) onClosed();
        return true;
    }));
    d.stage().root()->insert(card);
    app.data().set("infoPopupShowing", Value(true));
    return card;
}

// Only factories are handed over, so a scene is made when the view calls for one, anew on each
// call.
void registerStandInScreens(View& view) {
    view.registerScene(PauseScene::NAME, [](App& a) { return std::make_shared<PauseScene>(a); });
    view.registerScene(RoundCompleteScene::NAME,
                       [](App& a) { return std::make_shared<RoundCompleteScene>(a); });
    view.registerScene(GameOverScene::NAME, [](App& a) { return std::make_shared<GameOverScene>(a); });
}

}  // namespace iq
