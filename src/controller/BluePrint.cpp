/*
 * Runs the episode intro as a chain in which one step schedules the next through a timer, a
 * tween's completion or an app event. The chain goes begin, enter, unroll, then a wait for
 * RENDER.ended, then startPan, rollAway and finish; stage_ records the position so that late taps
 * and timers can be ignored. An invisible rectangle carries the mask offset, and follow() copies
 * it to the plan's mask. Pan tweens have a scope of their own, so a skip can drop them while the
 * rest of the intro keeps running.
 */
#include "controller/BluePrint.hpp"

#include <algorithm>
#include <string>

#include "controller/Background.hpp"
#include "controller/Game.hpp"
#include "events.hpp"
#include "framework/core/Data.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/display/Transition.hpp"
#include "framework/events/Events.hpp"
#include "framework/events/Manager.hpp"
#include "framework/util/Audio.hpp"
#include "framework/util/Inventory.hpp"
#include "framework/util/Loop.hpp"
#include "framework/core/Constants.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Files.hpp"
#include "platform/Input.hpp"
#include "platform/Mask.hpp"
#include "platform/Stage.hpp"
#include "platform/Timers.hpp"
#include "view/DropShadowText.hpp"
#include "view/PictureParts.hpp"
#include "view/menu/MenuText.hpp"

namespace iq {

namespace {

using platform::Prop;
namespace easing = platform::easing;

constexpr double ROLL_W = 48, ROLL_H = 570;  // the roll picture's own size

}  // namespace

// begin() is kept out of the constructor because it calls weak_from_this(), which yields an empty
// pointer until a shared_ptr owns the object. The registry entry keeps the intro alive after the
// caller drops the returned pointer.
std::shared_ptr<BluePrint> BluePrint::start(App& app, int episode) {
    auto intro = std::make_shared<BluePrint>(app, episode);
    app.registry().set(KEY, Value(intro));
    intro->begin();
    return intro;
}

std::shared_ptr<BluePrint> BluePrint::running(App& app) {
    return app.registry().get(KEY).as<BluePrint>();
}

BluePrint::BluePrint(App& app, int episode) : app_(app), episode_(episode) {}

// The scopes are emptied while the object is still whole, since the action that hearTaps() defers
// in scope_ works through a raw this.
BluePrint::~BluePrint() {
    renderWait_.clear();
    pan_.clear();
    scope_.clear();
}

// Animates one property to an absolute value. An empty done leaves onComplete unset; otherwise it
// is wrapped to drop the object argument that the callers here have no use for.
platform::TweenHandle BluePrint::tween(const platform::DisplayPtr& obj, double ms, double delay,
                                       platform::EasingFn e, Prop prop, double to,
                                       std::function<void()> done) {
    platform::TweenParams p;
    p.time = ms;
    p.delay = delay;
    p.easing = e;
    p.set(prop, to);
    if (done) p.onComplete = [done = std::move(done)](const platform::DisplayPtr&) { done(); };
    return Transition::of(app_).to(obj, std::move(p));
}

double BluePrint::maskOffset() const { return maskProxy_ ? maskProxy_->x : 0; }

void BluePrint::follow() {
    if (plan_ && maskProxy_) plan_->maskX = maskProxy_->x + maskHalf_;
}

void BluePrint::begin() {
    App& a = app_;
    Display& d = Display::of(a);
    const ScreenMetrics& m = d.metrics();
    voice_ = Audio::of(a).loadSound("sfx/prof-episode" + std::to_string(episode_) + ".mp3");

    auto text = d.newText(nullptr, translate(a, "Loading"), m.centerX, m.centerY,
                          storeFont(a, "handFont"), 36);
    DropShadowOptions o;
    o.offset = Value(Table::list({Value(1), Value(1.5)}));
    o.color = Value(Table::list({Value(0), Value(0), Value(0)}));
    caption_ = newDropShadowText(a, text, o);
    caption_->setShadowAlpha(0.5);
    if (picture::contentWidth(*caption_) > 0.6 * m.screenWidth)
        picture::fitWidth(*caption_, 0.6 * m.screenWidth);
    // Just in front of the backdrop: the cards flying away pass over it, not under it.
    const auto& root = d.stage().root();
    // Child indices start at 1. With four children and the last Backdrop at 2, the caption goes in
    // at 3; with no Backdrop it goes in at 5, in front of everything.
    int place = root->numChildren() + 1;
    for (int i = 1; i <= root->numChildren(); ++i)
        if (std::dynamic_pointer_cast<Backdrop>(root->child(i))) place = i + 1;
    root->insertAt(place, caption_);
    caption_->alpha = 0;
    scope_.track(tween(caption_, CAPTION_FADE_MS, CAPTION_DELAY_MS, easing::linear, Prop::Alpha, 1));

    // The callbacks hold weak pointers because scope_, a member of this object, tracks them: a
    // strong pointer would let the intro keep itself alive.
    std::weak_ptr<BluePrint> weak = weak_from_this();
    scope_.track(a.engine().timers().performWithDelay(ENTER_AT_MS, [weak](const platform::TimerEvent&) {
        if (auto self = weak.lock()) self->enter();
    }));
    // The mask follows its stand-in every frame the intro runs.
    a.loop().add(scope_, [weak](const platform::FrameEvent&) {
        if (auto self = weak.lock()) self->follow();
    });
}

void BluePrint::enter() {
    App& a = app_;
    Display& d = Display::of(a);
    const ScreenMetrics& m = d.metrics();
    stage_ = Stage::Entering;
    const double sh = m.screenHeight;

    const std::string episode = std::to_string(static_cast<int>(a.inventory().number("episode")));
    auto first = d.newImageRect(nullptr, "img/planEpisode" + episode + ".jpg");
    auto second = d.newImageRect(nullptr, "img/planSquareWorld.jpg");
    plan_ = d.newGroup();
    double x = 0;
    // Scales both pictures to the screen height and lays them left to right. If they come out 700
    // and 500 wide, the second starts at x = 700 and w_ ends at 1200. A picture that fails to load
    // is skipped and takes no width.
    for (const auto& part : {first, second}) {
        if (!part) continue;
        part->setReferencePoint(platform::Anchor::TopLeft);
        picture::scaleBy(*part, sh / part->height());
        part->x = x;
        part->y = 0;
        x += picture::contentWidth(*part);
        plan_->insert(part);
    }
    w_ = x;
    plan_->x = m.screenLeft;
    plan_->y = m.screenTop;

    m_ = m.screenWidth - MASK_SIDE;
    const std::string base = a.constants().get("BASE_DIRECTORY").textOr("");
    plan_->mask = platform::Mask::load(a.engine().files().resourceDir() / base / "img/mask_blueprint.png");
    if (plan_->mask) {
        maskHalf_ = plan_->mask->width() / 2.0;
        plan_->maskScaleY = sh / MASK_ROWS;
        plan_->maskY = sh / 2;
    }
    maskProxy_ = platform::Rectangle::make(0, 0, 1, 1);
    maskProxy_->x = m_ - m.screenWidth;
    follow();

    roll_ = d.newImageRect(nullptr, "img/bluePrintRoll.png", {}, ROLL_W, ROLL_H);
    if (roll_) {
        picture::scaleBy(*roll_, sh / ROLL_H);
        roll_->setReferencePoint(platform::Anchor::TopCenter);
        r_ = picture::contentWidth(*roll_);
        // The anchor is the top centre, so half a width to the left puts the roll just outside the
        // screen, its right edge on the screen's left edge.
        roll_->x = m.screenLeft - r_ / 2;
        roll_->y = m.screenTop;
    }
    const auto& root = d.stage().root();
    root->insert(plan_);
    if (roll_) root->insert(roll_);

    std::weak_ptr<BluePrint> weak = weak_from_this();
    auto next = [weak] {
        if (auto self = weak.lock()) self->unroll();
    };
    // The roll's tween drives the chain. If the roll picture is absent, a timer of the same length
    // calls the same continuation, so the intro can't stall here.
    if (roll_)
        scope_.track(tween(roll_, ENTER_MS, 0, easing::outQuad, Prop::X, m.screenLeft, next));
    else
        scope_.track(a.engine().timers().performWithDelay(ENTER_MS, [next](const platform::TimerEvent&) { next(); }));
}

void BluePrint::unroll() {
    App& a = app_;
    const ScreenMetrics& m = Display::of(a).metrics();
    stage_ = Stage::Unrolling;
    a.data().set("volume", Value(INTRO_VOLUME), true);
    Audio::of(a).crossFadeBackground(
        "episode" + std::to_string(static_cast<int>(a.inventory().number("episode"))) + ".mp3");
    std::weak_ptr<BluePrint> weak = weak_from_this();
    auto unrolled = [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->stage_ = Stage::Waiting;
        // The listener is in place before the unrolled event goes out, so a render that ends
        // inside that dispatch is still heard. No timer runs in this stage: the intro waits until
        // RENDER.ended arrives.
        self->app_.manager().listen(self->renderWait_, RENDER, [weak](const AppEvent& e) {
            if (auto s = weak.lock()) s->onRender(e);
        });
        self->app_.manager().dispatchEvent(AppEvent(BLUEPRINT.unrolled));
    };
    // Mask and roll must cover the same distance with the same time and easing, or the plan's edge
    // would slip out from behind the roll. On a screen 480 wide with a roll of 27, both travel 480
    // + 27 = 507.
    scope_.track(tween(maskProxy_, UNROLL_MS, 0, easing::inQuad, Prop::X, m_ + r_));
    if (roll_)
        scope_.track(tween(roll_, UNROLL_MS, 0, easing::inQuad, Prop::X, m.screenRight + r_, unrolled));
    else
        scope_.track(a.engine().timers().performWithDelay(UNROLL_MS, [unrolled](const platform::TimerEvent&) { unrolled(); }));
}

void BluePrint::onRender(const AppEvent& e) {
    if (!e.is(RENDER.ended)) return;
    // One render is enough: dropping the listener keeps a later RENDER.ended from restarting the
    // voice and the pan.
    renderWait_.clear();
    App& a = app_;
    // The play field has been built under the plan: the plan and the roll stay in front.
    const auto& root = Display::of(a).stage().root();
    root->insert(plan_);
    if (roll_) root->insert(roll_);
    if (voice_) voiceChannel_ = Audio::of(a).playSFX(voice_);
    Display::remove(caption_);
    startPan();
    std::weak_ptr<BluePrint> weak = weak_from_this();
    scope_.track(a.engine().timers().performWithDelay(HINT_AT_MS, [weak](const platform::TimerEvent&) {
        if (auto self = weak.lock()) self->hearTaps();
    }));
}

void BluePrint::startPan() {
    const ScreenMetrics& m = Display::of(app_).metrics();
    stage_ = Stage::Panning;
    std::weak_ptr<BluePrint> weak = weak_from_this();
    // The plan slides left while its mask slides right inside it, so the visible window stays
    // almost still on screen. With screenLeft 0, screen width 480, w_ 1200 and m_ 35, the plan
    // ends at -720 and the mask at 755, which puts the mask's edge at 35 on screen. Only the
    // plan's tween leads on to rollAway().
    pan_.track(tween(maskProxy_, PAN_MS, PAN_DELAY_MS, easing::inOutQuad, Prop::X,
                     m_ + w_ - m.screenWidth));
    pan_.track(tween(plan_, PAN_MS, PAN_DELAY_MS, easing::inOutQuad, Prop::X, m.screenRight - w_, [weak] {
        if (auto self = weak.lock()) self->rollAway();
    }));
}

// Prepares the hint unseen, at alpha 0, and starts listening for touches. The stage test covers a
// pan that is already over when the timer fires.
void BluePrint::hearTaps() {
    if (stage_ != Stage::Panning) return;
    App& a = app_;
    Display& d = Display::of(a);
    const ScreenMetrics& m = d.metrics();
    auto band = d.newRect(nullptr, m.screenLeft + 20, m.screenBottom - 20, m.screenWidth - 40, 50, "bl");
    DisplayMethods::setFillColor(band, 0, 0, 0, 75);
    auto text = d.newText(nullptr, translate(a, "Tap again to skip!") + " ", m.centerX,
                          m.screenBottom - 45, storeFont(a, "medFont"), 18);
    if (text && picture::contentWidth(*text) > 0.75 * m.screenWidth)
        picture::fitWidth(*text, 0.75 * m.screenWidth);
    hint_ = d.newGroup({band, text});
    hint_->alpha = 0;
    d.stage().root()->insert(hint_);

    std::weak_ptr<BluePrint> weak = weak_from_this();
    platform::Input& input = a.engine().input();
    touchListener_ = input.addTouchListener([weak](const platform::TouchEvent& e) {
        auto self = weak.lock();
        return self ? self->onTouch(e) : false;
    });
    // Covers an intro torn down before rollAway() runs. A zero touchListener_ means already
    // removed, so the two places can't both remove it.
    scope_.defer([this, &input] {
        if (touchListener_) input.removeTouchListener(touchListener_);
        touchListener_ = 0;
    });
}

// Counts a tap when the finger lifts, so a long press or a drag is one tap. The first shows the
// hint, brought to the front again over anything inserted since; the second skips.
bool BluePrint::onTouch(const platform::TouchEvent& e) {
    if (e.phase != platform::TouchPhase::Ended || stage_ != Stage::Panning) return true;
    ++taps_;
    if (taps_ == 1) {
        Display::of(app_).stage().root()->insert(hint_);
        DisplayMethods::of(app_).fadeIn(hint_, HINT_FADE_MS);
        return true;
    }
    skip();
    return true;
}

// Left running, the mask's pan tween would keep writing the same x that rollStep() changes. The
// plan itself stays wherever the pan had brought it.
void BluePrint::skip() {
    pan_.clear();  // also while the pan still waits out its delay
    stopVoice();
    rollAway();
}

// Reached from the end of the pan or from a skip; the stage test lets only the first arrival start
// the frame work.
void BluePrint::rollAway() {
    if (stage_ == Stage::RollingAway || stage_ == Stage::Finished) return;
    stage_ = Stage::RollingAway;
    App& a = app_;
    if (touchListener_) a.engine().input().removeTouchListener(touchListener_);
    touchListener_ = 0;
    if (hint_) DisplayMethods::of(a).fadeOut(hint_, HINT_OUT_MS);
    std::weak_ptr<BluePrint> weak = weak_from_this();
    a.loop().add(scope_, [weak](const platform::FrameEvent&) {
        if (auto self = weak.lock()) self->rollStep();
    });
}

void BluePrint::rollStep() {
    if (stage_ != Stage::RollingAway) return;
    const ScreenMetrics& m = Display::of(app_).metrics();
    const double goal = m.screenLeft - r_;
    const double x = roll_ ? roll_->x : goal;
    // Each frame covers a fifth of what is left, so the roll starts fast and slows down. It would
    // never quite arrive, hence ROLL_NEAR: from 500 points away it is within 15 after 16 frames.
    // The pace depends on the frame rate. With no roll the distance is 0 and the first frame
    // finishes.
    const double step = (goal - x) * ROLL_STEP;
    if (roll_) roll_->x += step;
    maskProxy_->x += step;
    follow();
    if (!roll_ || roll_->x <= goal + ROLL_NEAR) finish();
}

// Clearing the channel makes a second call harmless, as happens when finish() follows a skip.
void BluePrint::stopVoice() {
    if (voiceChannel_ && Audio::of(app_).isChannelActive(*voiceChannel_)) Audio::of(app_).stop(*voiceChannel_);
    voiceChannel_.reset();
}

void BluePrint::finish() {
    App& a = app_;
    stage_ = Stage::Finished;
    // Keep this alive to the end of the call: the registry lets it go below.
    auto self = shared_from_this();
    // Ends the frame callbacks before the plan and roll they move are taken down, and before play
    // starts.
    scope_.clear();
    pan_.clear();
    Game::of(a).init();
    Audio::of(a).duck(1, MUSIC_FADE_MS);
    if (plan_) plan_->mask.reset();
    Display::remove({plan_, roll_, hint_});
    // The channel is stopped before the sound it plays is disposed of.
    stopVoice();
    if (voice_) Audio::of(a).dispose(voice_);
    voice_.reset();
    // If another intro has taken the registry key meanwhile, its entry is left alone.
    if (running(a).get() == this) a.registry().set(KEY, Value());
}

}  // namespace iq
