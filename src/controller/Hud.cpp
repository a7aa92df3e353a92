/*
 * Shows the round's lives, progress bar and pause button, and keeps the round's clock. The clock
 * counts frames, not milliseconds: each unpaused tick moves bar and marker one step, and the last
 * one dispatches the round-time event. Game events drive the rest: a launch starts the clock, a
 * lost life stops it, and the start, pause, resume and end of play slide or fade the group. Touch
 * and inventory listeners are attached only once the display has arrived and are dropped before it
 * leaves. After clean the pieces are gone, so late callbacks test the cleaned flag or the group
 * pointer first.
 */
#include "controller/Hud.hpp"

#include <cmath>

#include "KeyRouter.hpp"
#include "controller/GameGroup.hpp"
#include "events.hpp"
#include "framework/core/Constants.hpp"
#include "framework/core/Data.hpp"
#include "framework/events/Events.hpp"
#include "framework/core/Platform.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/display/Transition.hpp"
#include "framework/util/Inventory.hpp"
#include "model/Rounds.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Files.hpp"
#include "platform/Input.hpp"
#include "platform/Mask.hpp"
#include "platform/Shapes.hpp"
#include "platform/Stage.hpp"
#include "platform/Timers.hpp"
#include "view/HudView.hpp"

namespace iq {

namespace {

using platform::Prop;

double contentHeightOf(const platform::DisplayObject& o) {
    return o.contentBounds().h;
}

platform::TimerHandle after(App& app, Scope& scope, double ms, std::function<void()> fn) {
    auto h = app.engine().timers().performWithDelay(
        ms, [fn = std::move(fn)](const platform::TimerEvent&) { fn(); });
    // The scope keeps a copy of the handle, so clearing it cancels a delay that has not fired yet.
    scope.defer([h]() mutable { h.cancel(); });
    return h;
}

}  // namespace

int Hud::roundFrames(int episode, int round) {
    return Rounds::game().roundTimeFrames(episode, round);
}

Hud::Hud(App& app, int episode) : app_(app), episode_(episode) {
    Display& d = Display::of(app);
    const ScreenMetrics& m = d.metrics();
    // Only built here; startListening registers it and stopListening removes this same listener,
    // so it can be attached repeatedly over the HUD's life.
    inventory_ = Manager::listener([this](const AppEvent& e) { onInventory(e); });

    menuBar_ = HudView::make(app, "menuBar");
    pauseButton_ = HudView::make(app, "pauseButton");
    heart_ = HudView::make(app, "heart");
    marker_ = HudView::make(app, "block");
    bar_ = std::dynamic_pointer_cast<ProgressBarPiece>(HudView::make(app, "progressBar"));
    lives_ = std::dynamic_pointer_cast<LivesText>(HudView::make(app, "lives"));

    // The touch area: a little larger than the button, which is small for a finger.
    const platform::Rect b = pauseButton_->contentBounds();
    area_ = d.newRect(nullptr, b.x + b.w / 2, b.y + b.h / 2, b.w * 2.5, b.h * 1.7, "c");
    std::static_pointer_cast<platform::Rectangle>(area_)->setFillColor({255, 255, 255, 0});
    area_->isHitTestable = true;
    area_->name = "pauseArea";

    lives_->setReferencePoint(platform::Anchor::CenterLeft);
    lives_->x = m.screenLeft + 31 - m.screenX * 0.3;
    lives_->y = m.screenTop + 17 + (app.platform().record().ios ? 3 : 0);

    width_ = HudView::PROGRESS_WIDTH;
    barGroup_ = d.newGroup({bar_});
    barGroup_->setReferencePoint(platform::Anchor::Center);
    barGroup_->x = m.centerX;
    barGroup_->y = m.screenTop + 16.5;
    const std::string base = app.constants().get("BASE_DIRECTORY").textOr("");
    barGroup_->mask = platform::Mask::load(app.engine().files().resourceDir() / base /
                                           "img/mask_progressBar.png");
    // If the mask does not load, the bar is still built, just without a mask.
    if (barGroup_->mask) {
        // The mask picture's pixels are points; it is stretched to the bar's width, and its
        // 16 rows to the 32-point bar on every screen, whatever its pixel density.
        barGroup_->maskScaleX = width_ / barGroup_->mask->width();
        barGroup_->maskScaleY = MASK_SCALE_Y;
        barGroup_->maskX = -width_ / 2;
    }
    // The bar starts one full width to the left and moves right as time passes, so this offset
    // runs from -width_ up to -MARGIN.
    barPos_ = -width_;
    bar_->x = barPos_;

    heartXs_ = heart_->xScale;
    // Starting with the small size as target makes the first beat a shrink from full size.
    heartTarget_ = 0.7 * heartXs_;
    marker_->x = m.centerX - 0.47 * width_;
    marker_->y = m.screenTop + 16.5;
    markerStartX_ = marker_->x;

    group_ = d.newGroup({menuBar_, pauseButton_, area_, lives_, barGroup_, heart_, marker_});
    group_->name = "hud";
    group_->setReferencePoint(platform::Anchor::Center);
    home_ = group_->y;
    d.stage().root()->insert(group_);

    n_ = roundFrames(episode_, static_cast<int>(app.inventory().number("round")));
    framesLeft_ = n_;
    half_ = n_ * 0.5;
    // The travel is shared equally among the frames: with a width of 210, a margin of 10 and 2000
    // frames, each tick would move the bar 0.1 points.
    step_ = (width_ - MARGIN) / n_;

    showLives();
    // Both operations are only prepared here; addTimer and startHeartbeat put them into the game's
    // frame group.
    timer_ = Loop::operation([this](const platform::FrameEvent&) { tickTimer(); });
    heartbeat_ = Loop::operation([this](const platform::FrameEvent&) { beat(); });
    app.manager().listen(scope_, GAME, [this](const AppEvent& e) { onGame(e); });
    // In the very first round the pause button stays invisible and untouchable until the tutorial
    // reports its end.
    if (firstRoundOfEpisode1()) {
        pauseButton_->alpha = 0;
        listenForTutorial();
    }
}

Hud::~Hud() { clean(); }

bool Hud::firstRoundOfEpisode1() const {
    return episode_ == 1 && app_.inventory().number("round") == 1;
}

void Hud::showLives() {
    lives_->setText(std::to_string(static_cast<int>(app_.inventory().getLives())));
}

void Hud::listenForTutorial() {
    // Cleared first because both the constructor and reset call this, and two subscriptions would
    // run the fade twice.
    tutorialScope_.clear();
    app_.manager().listen(tutorialScope_, TUTORIAL, [this](const AppEvent& e) {
        if (!e.is(TUTORIAL.ended)) return;
        DisplayMethods::of(app_).fadeIn(pauseButton_);
        if (!areaListener_)
            areaListener_ = area_->addTouchListener(
                [this](const platform::TouchEvent& t) { return onAreaTouch(t); });
        tutorialScope_.clear();
    });
}

void Hud::startListening() {
    // Tweens call this on completion, possibly after clean has released the area.
    if (cleaned_) return;
    app_.manager().addEventListener(INVENTORY, inventory_);
    // The tutorial listener attaches the touch handler in the first round of episode 1; the id
    // check prevents a second handler on the area.
    if (!areaListener_ && !firstRoundOfEpisode1())
        areaListener_ =
            area_->addTouchListener([this](const platform::TouchEvent& t) { return onAreaTouch(t); });
    listening_ = true;
}

void Hud::stopListening() {
    app_.manager().removeEventListener(INVENTORY, inventory_);
    // May run repeatedly, for instance from a tap and then from the pause event it raises; the
    // zeroed id makes the second pass skip the removal.
    if (areaListener_ && area_) area_->removeTouchListener(areaListener_);
    areaListener_ = 0;
    listening_ = false;
}

bool Hud::onAreaTouch(const platform::TouchEvent& t) {
    if (t.phase == platform::TouchPhase::Began) {
        // A release counts only after a press that began on the area, so a finger sliding in from
        // elsewhere does not pause.
        areaFocus_ = true;
    } else if (t.phase == platform::TouchPhase::Ended && areaFocus_) {
        // Listening stops before the event goes out, so a further tap cannot raise a second pause
        // while the HUD fades.
        stopListening();
        areaFocus_ = false;
        app_.manager().dispatchEvent(GAME.pause);
    }
    return true;
}

void Hud::slideIn() {
    const ScreenMetrics& m = Display::of(app_).metrics();
    const double h = contentHeightOf(*group_);
    // The group's reference point is its centre, so half the height above the top edge hides it
    // fully and half below shows it fully: at height 40, from -20 to 20 around the edge.
    group_->y = m.screenTop - h / 2;
    platform::TweenParams p;
    p.set(Prop::Y, m.screenTop + h / 2);
    p.time = SLIDE_MS;
    p.delay = SLIDE_DELAY_MS;
    p.easing = platform::easing::outQuad;
    // Input is accepted only once the bar has arrived.
    p.onComplete = [this](const platform::DisplayPtr&) { startListening(); };
    Transition::of(app_).to(group_, std::move(p));
}

void Hud::moveUp() {
    after(app_, scope_, 500, [this] {
        // The group is read again after the wait, since clean may have released it.
        if (!group_) return;
        const ScreenMetrics& m = Display::of(app_).metrics();
        platform::TweenParams p;
        p.set(Prop::Y, m.screenTop - contentHeightOf(*group_) / 2);
        p.time = 200;
        p.easing = platform::easing::inQuad;
        Transition::of(app_).to(group_, std::move(p));
    });
}

void Hud::onGame(const AppEvent& e) {
    if (e.is(GAME.startRound) || e.is(GAME.replay)) {
        slideIn();
    } else if (e.is(GAME.ballLaunch)) {
        // The remaining frames are not refilled here, so a relaunch after a lost life continues
        // the same countdown.
        addTimer();
    } else if (e.is(GAME.loseLife)) {
        removeTimer();
        if (app_.inventory().getLives() <= 3 && !heartbeatOn_) startHeartbeat();
    } else if (e.is(GAME.pause)) {
        // The clock needs no removal on pause: its tick returns early while the "paused" value is
        // set.
        stopListening();
        DisplayMethods::of(app_).fadeOut(group_, 300);
    } else if (e.is(GAME.resume)) {
        after(app_, scope_, 100, [this] {
            if (!group_) return;
            // Listening resumes only after the fade, so the button cannot be pressed while still
            // half visible.
            DisplayMethods::of(app_).fadeIn(group_, 100, [this] { startListening(); });
        });
    } else if (e.is(GAME.lose) || e.is(GAME.roundComplete)) {
        stopListening();
        moveUp();
    } else if (e.is(GAME.restartRound)) {
        stopListening();
    } else if (e.is(GAME.exit)) {
        // Drops the game listener itself along with any delayed slide or fade still waiting.
        scope_.clear();
    }
}

void Hud::onInventory(const AppEvent& e) {
    if (e.target.textOr("") != "lives") return;
    Transition& tr = Transition::of(app_);
    // Above three lives the warning beat ends, and the heart eases to full size from wherever the
    // beat left it.
    if (app_.inventory().getLives() > 3) {
        stopHeartbeat();
        platform::TweenParams p;
        p.set(Prop::XScale, heartXs_).set(Prop::YScale, heartXs_);
        p.time = 200;
        heartTween_ = tr.to(heart_, std::move(p));
    }
    showLives();
    // A gain swells the number to 1.15, any other change shrinks it to 0.85; both hold for 200 ms
    // and then return to 1.
    const double amount = e.get(FIELD.value).textOr("") == "added" ? 0.15 : -0.15;
    // The pulse swings about the number's own size (1) and settles there, so that two
    // changes close together never leave it swollen or shrunk.
    pulse_.cancel();
    pulseBack_.cancel();
    platform::TweenParams swell;
    swell.set(Prop::XScale, 1 + amount).set(Prop::YScale, 1 + amount);
    swell.time = 200;
    swell.easing = platform::easing::outQuad;
    swell.onComplete = [this](const platform::DisplayPtr&) {
        platform::TweenParams back;
        back.set(Prop::XScale, 1).set(Prop::YScale, 1);
        back.time = 100;
        back.delay = 200;
        pulseBack_ = Transition::of(app_).to(lives_, std::move(back));
    };
    pulse_ = tr.to(lives_, std::move(swell));
}

void Hud::addTimer() {
    Loop& loop = app_.loop();
    // Removing first keeps a repeated launch from entering the same operation twice, which would
    // make time run at double speed.
    loop.remove(timer_, GAME_GROUP);
    loop.add(timer_, GAME_GROUP);
    timerOn_ = true;
}

void Hud::removeTimer() {
    app_.loop().remove(timer_, GAME_GROUP);
    timerOn_ = false;
}

void Hud::tickTimer() {
    if (app_.data().get("paused").asBool()) return;
    --framesLeft_;
    // The bar halts at the margin even if ticks continue, while the frame count still goes down.
    if (barPos_ + step_ <= -MARGIN) {
        barPos_ += step_;
        bar_->x = barPos_;
        marker_->x += step_;
        crotation_ += rocking_;
        marker_->rotation += rocking_;
        // The marker rocks: once its tilt passes 8 degrees either way, the next steps turn it
        // back.
        if (std::abs(crotation_) > 8) rocking_ = -rocking_;
    }
    // The count starts at n_ and ends at 1, so a round of 100 frames runs out on the 99th tick.
    if (framesLeft_ <= 1) {
        removeTimer();
        platform::TweenParams p;
        p.set(Prop::Rotation, 0);
        markerTween_ = Transition::of(app_).to(marker_, std::move(p));
        app_.manager().dispatchEvent(GAME.roundTime);
        if (!app_.data().get("hudShown").asBool()) app_.manager().dispatchEvent(INFO.hud);
        // The listeners of the events just sent may have cleaned the HUD, and the sparks below
        // need it intact.
        if (cleaned_) return;
    }
    sparks();
}

void Hud::sparks() {
    if (framesLeft_ <= 0 || framesLeft_ >= half_) return;
    platform::Random& rnd = app_.engine().random();
    // Sparks grow denser as time runs out. With half_ at 1000 a draw below 250 passes: about one
    // tick in four at 999 frames left, every tick from 249 down. A second draw below 125 adds
    // another spark.
    if (static_cast<double>(rnd.range(1, framesLeft_)) >= half_ * 0.25) return;
    spark();
    if (static_cast<double>(rnd.range(1, framesLeft_)) < half_ * 0.125) spark();
}

void Hud::spark() {
    Display& d = Display::of(app_);
    const ScreenMetrics& m = d.metrics();
    platform::Random& rnd = app_.engine().random();
    const double y = m.screenTop + 18 + static_cast<double>(rnd.range(-5, 5));
    const double radius = static_cast<double>(rnd.range(0, 1));
    // The x is the bar's moving right end: at barPos_ = -width_ it lies on the left edge of the
    // track. The spark goes on the stage root, so it does not move with the HUD group.
    auto c = d.newCircle(d.stage().root(), m.centerX + width_ / 2 + barPos_, y, radius);
    const double r = static_cast<double>(rnd.range(200, 245));
    const double g = static_cast<double>(rnd.range(230, 250));
    const double b = static_cast<double>(rnd.range(200, 230));
    c->setFillColor({r, g, b, 255});
    c->name = "spark";
    platform::TweenParams p;
    p.set(Prop::X, static_cast<double>(rnd.range(-15, 2)));
    p.set(Prop::Y, static_cast<double>(rnd.range(-10, 10)));
    p.set(Prop::Alpha, -1);
    // The targets are offsets from the current values, so alpha -1 fades a full spark to nothing
    // while it drifts.
    p.delta = true;
    p.time = 500;
    p.easing = platform::easing::outQuad;
    p.onComplete = [](const platform::DisplayPtr& o) { Display::remove(o); };
    Transition::of(app_).to(c, std::move(p));
}

void Hud::startHeartbeat() {
    Loop& loop = app_.loop();
    loop.remove(heartbeat_, GAME_GROUP);
    loop.add(heartbeat_, GAME_GROUP);
    heartbeatOn_ = true;
}

void Hud::stopHeartbeat() {
    app_.loop().remove(heartbeat_, GAME_GROUP);
    heartbeatOn_ = false;
}

void Hud::beat() {
    double s = heart_->xScale;
    // Each frame closes a tenth of the remaining distance, which alone would never arrive; within
    // 0.02 the size snaps to the target and the direction flips. From 1 towards 0.7 that takes 26
    // frames.
    s += (heartTarget_ - s) * 0.1;
    const double low = 0.7 * heartXs_;
    if (heartTarget_ == heartXs_) {
        if (s >= heartXs_ - 0.02) {
            s = heartXs_;
            heartTarget_ = low;
        }
    } else if (s <= low + 0.02) {
        s = low;
        heartTarget_ = heartXs_;
    }
    heart_->xScale = heart_->yScale = s;
}

void Hud::reset() {
    if (cleaned_) return;
    // The beat and its tween stop before the scale is set, or they would go on changing the heart
    // from its old state.
    stopHeartbeat();
    heartTween_.cancel();
    heart_->xScale = heart_->yScale = heartXs_;
    heartTarget_ = 0.7 * heartXs_;
    // The round number may have changed since the last reset, so the frame count and the step per
    // frame are worked out again.
    n_ = roundFrames(episode_, static_cast<int>(app_.inventory().number("round")));
    framesLeft_ = n_;
    step_ = (width_ - MARGIN) / n_;
    showLives();

    Transition& tr = Transition::of(app_);
    platform::TweenParams back;
    back.set(Prop::X, -width_);
    back.time = RESET_MS;
    back.easing = platform::easing::inOutQuad;
    if (firstRoundOfEpisode1()) {
        listenForTutorial();
        pauseButton_->alpha = 0;
    } else {
        // Outside the tutorial round, input returns when the bar has glided back to its start.
        back.onComplete = [this](const platform::DisplayPtr&) { startListening(); };
    }
    barTween_.cancel();
    barTween_ = tr.to(bar_, std::move(back));
    // The beat was stopped above, so a round begun with three lives or fewer has to start it
    // again.
    if (app_.inventory().getLives() <= 3) startHeartbeat();

    platform::TweenParams home;
    home.set(Prop::X, markerStartX_).set(Prop::Rotation, 0);
    home.time = RESET_MS;
    home.easing = platform::easing::inOutQuad;
    markerTween_.cancel();
    markerTween_ = tr.to(marker_, std::move(home));
    crotation_ = 0;

    // The offset jumps to the start at once, while the visible bar takes RESET_MS to get there.
    barPos_ = -width_;
    if (bar_->redBar) {
        bar_->redBar->isVisible = false;
        bar_->redBar->alpha = 0;
    }
}

void Hud::clean() {
    if (cleaned_) return;
    // Listeners, frame operations and tweens go first, because they use the pieces released below;
    // stopListening in particular still needs the touch area.
    stopListening();
    stopHeartbeat();
    removeTimer();
    scope_.clear();
    tutorialScope_.clear();
    barTween_.cancel();
    markerTween_.cancel();
    pulse_.cancel();
    pulseBack_.cancel();
    heartTween_.cancel();
    if (group_) Display::remove(group_);
    cleaned_ = true;
    // The empty pointer is what delayed callbacks test, and the cleaned flag makes a second call,
    // such as the destructor's, do nothing.
    group_.reset();
    barGroup_.reset();
    bar_.reset();
    lives_.reset();
    menuBar_.reset();
    pauseButton_.reset();
    area_.reset();
    heart_.reset();
    marker_.reset();
}

}  // namespace iq
