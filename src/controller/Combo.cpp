/*
 * GAME events switch the counting on and off and clear the burst, while BLOCK and BALL events
 * reach the one `play_` listener, which raises or ends the chain. The kill that makes the count 2
 * builds the burst group; later kills find it in place, change its number and animate it again.
 * The stages of the animation start one another through their completion callbacks, ending in
 * `removeBurst`, and share `tween_`, so cancelling that one handle stops whichever stage is
 * running.
 */
#include "controller/Combo.hpp"

#include <memory>

#include "controller/Block.hpp"
#include "events.hpp"
#include "framework/core/Data.hpp"
#include "framework/display/Atlas.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/Transition.hpp"
#include "framework/util/Inventory.hpp"
#include "model/Translations.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Stage.hpp"
#include "view/DropShadowText.hpp"
#include "view/PictureParts.hpp"

namespace iq {

namespace {

constexpr const char* PENALTY = "penalty";

bool widerScript(const std::string& language) {
    return language == "zh" || language == "ja" || language == "ko";
}

// Scales the number evenly to at most `limit` of its own width.
void fitNumber(DropShadowText& number, double limit) {
    // A number 50 wide with a limit of 40 is scaled to 0.8; one 30 wide keeps 1, since it is never
    // enlarged. The test for `own > 0` keeps an empty width out of the division.
    const double own = number.width();
    const double s = own > limit && own > 0 ? limit / own : 1;
    number.xScale = number.yScale = s;
}

}  // namespace

Combo::Combo(App& app) : app_(app) {
    play_ = Manager::listener([this](const AppEvent& e) { onPlay(e); });
    app.manager().listen(scope_, GAME, [this](const AppEvent& e) { onGame(e); });
}

// The bus listener and the tween callbacks hold `this`, so both are taken down before the members
// go.
Combo::~Combo() {
    stopCounting();
    removeBurst();
}


void Combo::startCounting() {
    Manager& bus = app_.manager();
    bus.addEventListener(BLOCK, play_);
    bus.addEventListener(BALL, play_);
    counting_ = true;
}

void Combo::stopCounting() {
    Manager& bus = app_.manager();
    bus.removeEventListener(BLOCK, play_);
    bus.removeEventListener(BALL, play_);
    counting_ = false;
}

void Combo::endChain() {
    count_ = 0;
    chainCounted_ = false;
}

// Whatever the phase, a game event takes the burst off the screen. The end of a round stops the
// counting but leaves `count_` as it is; the next launch sets it back to 0.
void Combo::onGame(const AppEvent& e) {
    removeBurst();
    if (e.is(GAME.loseLife)) {
        endChain();
    } else if (e.is(GAME.ballLaunch)) {
        startCounting();
        endChain();
    } else if (e.is(GAME.startRound)) {
        if (app_.inventory().number("episode") == 0)
            delayedStart_ = app_.engine().timers().performWithDelay(
                EPISODE0_DELAY_MS, [this](const platform::TimerEvent&) { startCounting(); });
    } else if (e.is(GAME.lose) || e.is(GAME.roundComplete)) {
        stopCounting();
    }
}

void Combo::onPlay(const AppEvent& e) {
    if (e.name == BALL.name) {
        if (e.is(BALL.line)) endChain();
        return;
    }
    const std::string type = e.get(FIELD.type).textOr("");
    // The penalty's own blocks don't count as kills, and the other phases of a block leave the
    // chain alone.
    if (e.phase != BLOCK.dead.phase || type == PENALTY) return;
    ++count_;
    // The first kill is counted silently: the count goes 1 (nothing), 2 (record and burst), 3
    // (record and burst again).
    if (count_ < 2) return;
    app_.manager().dispatchEvent(AppEvent(COMBO).with(FIELD.value, Value(count_)));
    show();
    if (!chainCounted_) {
        app_.data().set("combos", Value(1));
        chainCounted_ = true;
    }
}

void Combo::build() {
    Display& d = Display::of(app_);
    const ScreenMetrics& m = d.metrics();
    platform::Random& rnd = app_.engine().random();
    const Value font = app_.data().get("handFont");
    const std::string language = app_.data().get("language").textOr("en");

    burst_ = d.newGroup();
    auto picture = Atlas::of(app_).open("img/spritesGlobal").still("comboBurst");
    if (picture) {
        // Measured before `fitWidth` changes the scale, because the number's limits in `build` and
        // `show` are shares of this natural width, not of the fitted one.
        pictureWidth_ = picture->width() * picture->xScale;  // its natural content width
        picture::fitWidth(*picture, BURST_WIDTH);
        burst_->insert(picture);
    }
    const double px = picture ? picture->x : 0, py = picture ? picture->y : 0;

    auto numberText = d.newText(nullptr, std::to_string(count_) + "x", px, py, font, NUMBER_SIZE);
    numberText->setTextColor(250, 35, 75);
    numberText->rotation = ROTATION;
    number_ = newDropShadowText(app_, numberText,
                                {.offset = Value(Table::list({Value(0.5), Value(0.5)})),
                                 .color = Value(Table::list({0, 0, 0, 255}))});
    burst_->insert(number_);
    if (pictureWidth_ > 0) fitNumber(*number_, pictureWidth_ * 0.5);

    auto wordText = d.newText(nullptr, translate(app_, "Combo"), px,
                              py + (widerScript(language) ? 8 : 0), font, WORD_SIZE, "tc");
    wordText->rotation = ROTATION;
    auto word = newDropShadowText(app_, wordText,
                                  {.offset = Value(Table::list({Value(1), Value(1.5)})),
                                   .color = Value(Table::list({0, 0, 0, 255}))});
    burst_->insert(word);

    burst_->setReferencePoint(platform::Anchor::Center);
    const double x = m.centerX + static_cast<double>(rnd.range(-100, 100));
    const double y = m.centerY + static_cast<double>(rnd.range(-60, 0));
    burst_->x = x;
    burst_->y = y;
    // The texts are already turned by -25, so right of the centre they end up at -25 + 40 = 15
    // degrees; at the centre or left of it the group stays unturned.
    if (x > m.centerX) burst_->rotation = RIGHT_TURN;
    burst_->alpha = 0;
    burst_->xScale = burst_->yScale = 0.6;
    d.stage().root()->insert(burst_);
}

void Combo::show() {
    Transition& tr = Transition::of(app_);
    // The group can have been removed from the display while the pointer is still held, so both
    // cases build a new one.
    if (!burst_ || burst_->removed()) {
        build();
        platform::TweenParams in;
        in.set(platform::Prop::Alpha, 1).set(platform::Prop::XScale, 1).set(platform::Prop::YScale, 1);
        in.time = 100;
        in.easing = platform::easing::outBounce;
        in.onComplete = [this](const platform::DisplayPtr&) { shrinkOut(); };
        tween_ = tr.to(burst_, std::move(in));
        return;
    }
    number_->setText(std::to_string(count_) + "x");
    // Back to full size first: without a picture width nothing is fitted, and the number has to
    // stand at 1.
    number_->xScale = number_->yScale = 1;
    if (pictureWidth_ > 0) fitNumber(*number_, pictureWidth_ * 0.7);
    // The running stage may be the shrink-out waiting through its hold; left alone, it would
    // remove the burst in the middle of the new growth.
    tween_.cancel();
    platform::TweenParams grow;
    grow.set(platform::Prop::Alpha, 1).set(platform::Prop::XScale, 1.2).set(platform::Prop::YScale, 1.2);
    grow.time = 100;
    grow.onComplete = [this](const platform::DisplayPtr&) {
        platform::TweenParams settle;
        settle.set(platform::Prop::XScale, 1).set(platform::Prop::YScale, 1);
        settle.time = 200;
        settle.easing = platform::easing::outQuad;
        settle.onComplete = [this](const platform::DisplayPtr&) { shrinkOut(); };
        tween_ = Transition::of(app_).to(burst_, std::move(settle));
    };
    tween_ = tr.to(burst_, std::move(grow));
}

void Combo::shrinkOut() {
    platform::TweenParams out;
    out.set(platform::Prop::Alpha, 0).set(platform::Prop::XScale, 0.6).set(platform::Prop::YScale, 0.6);
    out.time = 100;
    out.delay = HOLD_MS;
    out.onComplete = [this](const platform::DisplayPtr&) { removeBurst(); };
    tween_ = Transition::of(app_).to(burst_, std::move(out));
}

void Combo::removeBurst() {
    // Cancelled before the pointers are dropped, since the stage callbacks use `burst_` without
    // testing it. With nothing on screen the call does nothing harmful, so it can be made at any
    // time.
    tween_.cancel();
    if (burst_) Display::remove(burst_);
    burst_.reset();
    number_.reset();
}

}  // namespace iq
