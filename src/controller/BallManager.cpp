/*
 * Runs the balls of a round: aiming and launching, added balls, timed ball kinds, slow-motion
 * ghosts and the loss of a life. A shot goes from setUpShot through the ball's readyToLaunch event
 * and a timer to armAim, and the end of the aiming touch launches the ball; in the tutorial round
 * a timer arms the aim instead. Bus events drive the rest, and they all work on balls_, whose
 * front is the ball that is set up and launched. When the last ball dies a life is taken, and if
 * lives remain the next shot is set up, or put off until resume during a pause.
 */
#include "controller/BallManager.hpp"

#include <algorithm>
#include <cmath>

#include "controller/BallContacts.hpp"
#include "controller/GameGroup.hpp"
#include "events.hpp"
#include "framework/core/Data.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/events/Manager.hpp"
#include "framework/util/Inventory.hpp"
#include "model/Powerups.hpp"
#include "model/Translations.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Physics.hpp"
#include "platform/Stage.hpp"
#include "view/BallView.hpp"
#include "view/DropShadowText.hpp"

namespace iq {

using platform::Prop;

namespace {

constexpr const char* KEY = "BallManager";

}  // namespace

BallManager& BallManager::of(App& app) {
    return app.getOrMake<BallManager>(KEY);
}

BallManager::~BallManager() {
    // The touch listener captures this manager, so it must not outlive it.
    detachAim();
}

bool BallManager::tutorialRound() const {
    return app_.inventory().number("episode") == 1 && app_.inventory().number("round") == 1;
}

double BallManager::clampLine() const {
    return Trajectory::clampLine(app_);
}

// The ball joins the group before it is set up, because setupToShoot converts the launch point
// into its parent's coordinates.
BallPtr BallManager::newBall(const BallKind& kind) {
    auto b = Ball::create(app_, kind);
    if (group_) group_->insert(b);
    return b;
}

// --- lifecycle -----------------------------------------------------------------------------

void BallManager::init(const platform::GroupPtr& group) {
    group_ = group;
    balls_ = {newBall(ballKind(BallKindId::Ball))};
    // Comes before the set-up, so that the ball's ready event finds a listener.
    listen();
    setUpShot();
}

void BallManager::listen() {
    // Drops the earlier listeners first; otherwise a second call would handle each event twice.
    listeners_.clear();
    Manager& bus = app_.manager();
    bus.listen(listeners_, BALL, [this](const AppEvent& e) { onBall(e); });
    bus.listen(listeners_, POWERUP, [this](const AppEvent& e) { onPowerup(e); });
    bus.listen(listeners_, GAME, [this](const AppEvent& e) {
        // From the restart on, the old balls report no contacts, so none of them can still cost a
        // life.
        if (e.is(GAME.restartRound))
            for (const auto& b : balls_) b->dropContacts();
    });
}

// Upwards is negative y. With no balls the answer is false.
bool BallManager::up() const {
    return std::any_of(balls_.begin(), balls_.end(),
                       [](const BallPtr& b) { return b->velocity().y < 0; });
}

// The balls stay in balls_, halted; taking them away is left to remove or clean.
void BallManager::stop() {
    listeners_.clear();
    stopCountdown();
    removalTimer_ = {};
    for (const auto& b : balls_)
        if (b->body()) b->body()->setLinearVelocity(0, 0);
}

void BallManager::remove() {
    currentKind_ = nullptr;
    removeWatch_.clear();
    // The list is half emptied while a swap is running, so removal waits for a frame without one.
    // The watch then clears itself and so acts once.
    app_.loop().add(removeWatch_, [this](const platform::FrameEvent&) {
        if (swapping_) return;
        removeWatch_.clear();
        stop();
        removalTimer_ = app_.engine().timers().performWithDelay(
            REMOVAL_MS, [this](const platform::TimerEvent&) {
                // The list is emptied before the balls shrink, so nothing else here works on balls
                // that are on their way out.
                auto gone = std::exchange(balls_, {});
                for (const auto& b : gone) b->remove();
            });
    });
}

void BallManager::pause() {
    paused_ = true;
    hintTimer_ = {};
    readyTimer_ = {};
    detachAim();
    hideHint(HINT_QUICK_OUT_MS);
}

// If the last ball died during the pause, the put-off reset sets up a new shot. Otherwise the aim
// is armed again unless the ball is already in flight.
void BallManager::resume() {
    paused_ = false;
    if (resetPending_) {
        resetPending_ = false;
        reset();
    } else if (!launched_) {
        armAim();
    }
}

void BallManager::reset() {
    launched_ = false;
    countdown_ = KIND_FRAMES;
    clean();
    stopCountdown();
    // Must follow clean, which drops the listeners.
    listen();
    detachAim();
    balls_ = {newBall(ballKind(BallKindId::Ball))};
    setUpShot();
}

void BallManager::clean() {
    readyTimer_ = {};
    removalTimer_ = {};
    hintTimer_ = {};
    tutorialTimer_ = {};
    listeners_.clear();
    tutorialWatch_.clear();
    detachAim();
    removeWatch_.clear();
    stopCountdown();
    ghostScope_.clear();
    for (auto it = balls_.rbegin(); it != balls_.rend(); ++it) (*it)->clean();
    balls_.clear();
    if (hint_) Display::remove(hint_);
    hint_.reset();
    hintKey_.clear();
    // The guides are held weakly; those that have already gone are skipped.
    for (const auto& w : guides_)
        if (auto g = w.lock()) g->dismiss();
    guides_.clear();
    if (dashes_) Display::remove(dashes_);
    if (finger_) Display::remove(finger_);
    dashes_.reset();
    finger_.reset();
    // A running tutorial has the game paused and the physics halted. Cleaning in the middle of it
    // has to undo both, or the next shot would stay frozen.
    if (tutorialRunning_) {
        tutorialRunning_ = false;
        app_.engine().physics().world().start();
        app_.data().set("paused", false);
    }
    // Forgetting the kind matters for the next shot: swap ignores a kind it believes to be
    // current, while the new ball is a plain one.
    currentKind_ = nullptr;
    paused_ = resetPending_ = ghostsRunning_ = launched_ = false;
}

// --- set-up, aim and launch ----------------------------------------------------------------

void BallManager::setUpShot() {
    launched_ = false;
    if (!balls_.empty()) balls_.front()->setupToShoot();
    if (!tutorialRound()) return;  // the aim is armed when the ball is ready
    tutorialTimer_ = app_.engine().timers().performWithDelay(TUTORIAL_ARM_MS,
                                                             [this](const platform::TimerEvent&) {
                                                                 hideHint(HINT_QUICK_OUT_MS);
                                                                 showHint("Touch to Aim");
                                                                 attachAim();
                                                                 auto g = Trajectory::create(app_);
                                                                 guide_ = g;
                                                                 guides_.push_back(g);
                                                                 watchTutorial();
                                                             });
}

void BallManager::armAim() {
    attachAim();
    auto g = Trajectory::create(app_);
    guide_ = g;
    // guides_ collects each guide made since the last clean, so that clean can dismiss older ones
    // as well as the latest.
    guides_.push_back(g);
    startHintTimer("Touch to Aim", TOUCH_HINT_MS);
}

void BallManager::attachAim() {
    // One listener at most; a second would answer the same touch again.
    if (aim_) return;
    aim_ = app_.engine().input().addTouchListener(
        [this](const platform::TouchEvent& e) { return onAimTouch(e); });
}

void BallManager::detachAim() {
    if (!aim_) return;
    app_.engine().input().removeTouchListener(*aim_);
    aim_.reset();
}

bool BallManager::onAimTouch(const platform::TouchEvent& e) {
    if (e.phase == platform::TouchPhase::Began) {
        hintTimer_ = {};
        hideHint(HINT_OUT_MS);
        startHintTimer("Release to Launch",
                       tutorialRound() ? TUTORIAL_RELEASE_HINT_MS : RELEASE_HINT_MS);
    } else if (e.phase == platform::TouchPhase::Ended) {
        hintTimer_ = {};
        hideHint(HINT_OUT_MS);
        // The aim goes before the launch, so one arming gives one shot.
        detachAim();
        if (!balls_.empty()) {
            const double clamp = clampLine();
            // A touch below the clamp line is raised to it: with the line at 400, y = 450 aims at
            // 400, while y = 300 is used as it is.
            balls_.front()->launch(e.x, e.y < clamp ? e.y : clamp);
            launched_ = true;
        }
    }
    return true;
}

void BallManager::startHintTimer(const std::string& key, double ms) {
    hintTimer_ = app_.engine().timers().performWithDelay(
        ms, [this, key](const platform::TimerEvent&) { showHint(key); });
}

void BallManager::showHint(const std::string& key) {
    hintTimer_ = {};
    // The old hint fades out while the new one fades in, so hint_ refers to a single hint at a
    // time.
    if (hint_) hideHint(HINT_QUICK_OUT_MS);
    Display& d = Display::of(app_);
    const ScreenMetrics& m = d.metrics();
    auto text =
        d.newText(nullptr, translate(app_, key), 0, 0, app_.data().get("handFont"), HINT_SIZE);
    DropShadowOptions o;
    o.offset = Value(Table::list({Value(1), Value(1.5)}));
    o.color = Value(Table::list({Value(0), Value(0), Value(0), Value(255)}));
    auto shadowed = newDropShadowText(app_, text, o);
    if (!shadowed) return;
    shadowed->name = "hint";
    d.stage().root()->insert(shadowed);
    shadowed->x = m.centerX;
    shadowed->y = m.centerY + 20;
    const double w = shadowed->contentBounds().w;
    // Long translations are shrunk to 70 % of the screen's width: on a screen 320 wide the limit
    // is 224, so a text 400 wide is scaled by 0.56. The width is measured before any scaling is
    // set.
    if (w > 0.7 * m.screenWidth) shadowed->xScale = shadowed->yScale = 0.7 * m.screenWidth / w;
    DisplayMethods::of(app_).fadeIn(shadowed, HINT_FADE_IN_MS);
    hint_ = shadowed;
    hintKey_ = key;
}

void BallManager::hideHint(double ms) {
    if (!hint_) return;
    // hint_ is emptied as the fade begins, so the fading text is no longer the current hint and a
    // new one can take its place.
    DisplayMethods::of(app_).fadeOutRemove(std::exchange(hint_, nullptr), ms);
    hintKey_.clear();
}

// --- bus events ----------------------------------------------------------------------------

void BallManager::onBall(const AppEvent& e) {
    if (e.is(BALL.readyToLaunch)) {
        // The tutorial round arms the aim with its own timer in setUpShot.
        if (tutorialRound()) return;
        readyTimer_ =
            app_.engine().timers().performWithDelay(READY_MS, [this](const platform::TimerEvent&) {
                // During a pause the aim stays off; resume arms it later.
                if (!paused_) armAim();
            });
    } else if (e.is(BALL.die)) {
        die(e.target);
    } else if (e.is(BALL.fever)) {
        // The old kind's countdown is stopped first, so that it cannot turn the fire balls back
        // early.
        stopCountdown();
        swap(ballKind(BallKindId::FireBall));
        countdown_ = FEVER_FRAMES;
        startCountdown();
    }
}

void BallManager::onPowerup(const AppEvent& e) {
    // Events with a phase are passed over; only the plain event brings the effect.
    if (e.hasPhase()) return;
    const PowerupEffect* powerup = findPowerupByEvent(e.get(FIELD.type).textOr(""));
    if (!powerup) return;
    switch (powerup->id) {
        case PowerupType::MultiBall: addBalls(e.target, MULTI_BALLS); break;
        case PowerupType::SuperBall: addBalls(e.target, SUPER_BALLS); break;
        case PowerupType::SlowMo:
            app_.data().set("slowmo", true);
            // The ghosts run for as long as the flag set above stays on.
            startGhosts();
            break;
        // Ignored during fever, so a power-up does not replace the fire balls or their countdown.
        case PowerupType::BombBall:
        case PowerupType::AcidBall:
        case PowerupType::SmallBall:
        case PowerupType::PointsBall:
        case PowerupType::StrongBall:
            // The event's type names the ball kind the power-up gives.
            if (app_.data().get("fever").asBool()) return;
            if (const BallKind* kind = findBallKind(powerup->type)) takeKind(*kind);
            break;
        // These change nothing about the balls, so there is nothing to do here.
        case PowerupType::Life:
        case PowerupType::Bomb:
        case PowerupType::Bumper:
        case PowerupType::Line: break;
    }
}

// --- added balls ---------------------------------------------------------------------------

void BallManager::addBalls(const Value& target, int count) {
    BallPtr source;
    // The ball named by the event is the source if it is still in play, otherwise the first ball;
    // with neither, nothing is added. source holds its own reference, so it stays valid while
    // balls_ grows.
    if (auto t = target.as<Ball>(); t && !t->cleaned() && !t->removed()) source = t;
    if (!source && !balls_.empty()) source = balls_.front();
    if (!source) return;
    platform::Random& rnd = app_.engine().random();
    std::vector<double> taken = {source->velocity().x};
    for (int i = 0; i < count; ++i) {
        auto b = newBall(source->kind());
        balls_.push_back(b);
        const double vy = static_cast<double>(rnd.range(-ADDED_SPEED, ADDED_SPEED));
        double vx = 0;
        // Draws again until the sideways speed differs from all earlier ones, the source's
        // included. Magnitudes are compared, so -120 and 120 count as equal and the balls do not
        // fly as mirror images. The loop needs a range wide enough for count + 1 speeds at that
        // distance, or it would not end.
        for (;;) {
            vx = static_cast<double>(rnd.range(-ADDED_SPEED, ADDED_SPEED));
            const bool apart = std::all_of(taken.begin(), taken.end(), [vx](double t) {
                return std::abs(std::abs(vx) - std::abs(t)) >= LEAST_SPEED_GAP;
            });
            if (apart) break;
        }
        taken.push_back(vx);
        b->place(source->x, source->y, vx, vy);
    }
}

// --- power-up kinds ------------------------------------------------------------------------

void BallManager::takeKind(const BallKind& kind) {
    stopCountdown();
    // Set even when the same kind is taken again: swap then returns at once, but the time starts
    // afresh.
    countdown_ = kind.id == BallKindId::StrongBall ? STRONG_FRAMES : KIND_FRAMES;
    swap(kind);
    startCountdown();
}

void BallManager::startCountdown() {
    // While a countdown runs, a new value in countdown_ is enough; a second operation would count
    // twice as fast.
    if (countdownOp_) return;
    countdownOp_ = app_.loop().add(
        countdownScope_, [this](const platform::FrameEvent&) { countdownFrame(); }, GAME_GROUP);
}

void BallManager::stopCountdown() {
    countdownScope_.clear();
    countdownOp_.reset();
}

void BallManager::countdownFrame() {
    --countdown_;
    // Near the end the plain ball shows through more and more as a warning: at OVERLAY_FRAMES its
    // alpha is 0, and three frames later it is 3 * OVERLAY_STEP.
    if (countdown_ <= OVERLAY_FRAMES)
        for (const auto& b : balls_)
            if (auto plain = b->normalBall())
                plain->alpha = (OVERLAY_FRAMES - countdown_) * OVERLAY_STEP;
    if (countdown_ <= 0) {
        // Stopped before the swap, so the balls are plain and no countdown is left when the end is
        // announced.
        stopCountdown();
        swap(ballKind(BallKindId::Ball));
        app_.manager().dispatchEvent(POWERUP.ended);
    }
}

void BallManager::endKindWithLastBall() {
    // The kind (or fever's fire) went with the last ball that carried it: its end is still
    // announced, once, and no countdown is left to run on without a ball.
    if (!countdownOp_) return;
    stopCountdown();
    app_.manager().dispatchEvent(POWERUP.ended);
}

void BallManager::swap(const BallKind& kind) {
    // Kinds are compared by address, so callers must pass the shared entry and not a copy of it.
    if (currentKind_ == &kind) return;
    currentKind_ = &kind;
    swapping_ = true;
    std::vector<BallPtr> fresh;
    // Works from the back, so the order turns round: A, B, C become C', B', A'. Each new ball
    // takes over the position and velocity of the old one before that is cleaned.
    while (!balls_.empty()) {
        BallPtr old = balls_.back();
        balls_.pop_back();
        // Must come before the velocity is read, because the release gives the ball the motion its
        // successor inherits.
        if (old->eaten) releaseEaten(*old);
        const platform::Point v = old->velocity();
        auto b = newBall(kind);
        b->place(old->x, old->y, v.x, v.y);
        old->clean();
        fresh.push_back(b);
    }
    balls_ = std::move(fresh);
    swapping_ = false;
    // Sent once the new list is complete, so listeners find the fresh balls in place.
    app_.manager().dispatchEvent(BALL.swap);
}

void BallManager::releaseEaten(Ball& ball) {
    // The block that holds the ball lets it go and sets it moving.
    if (auto holder = std::dynamic_pointer_cast<Block>(ball.block.lock())) holder->explode();
}

// --- slow-motion ghosts --------------------------------------------------------------------

void BallManager::startGhosts() {
    if (ghostsRunning_) return;
    ghostsRunning_ = true;
    app_.loop().add(
        ghostScope_, [this](const platform::FrameEvent&) { ghostFrame(); }, GAME_GROUP);
}

void BallManager::ghostFrame() {
    const bool slow = app_.data().get("slowmo").asBool();
    // Goes over a copy, so a change to balls_ during the loop does no harm.
    for (const auto& b : std::vector(balls_)) {
        if (!slow) {
            b->cache.reset();
            continue;
        }
        // One frame notes the position, and the next draws a ghost there and forgets it, so each
        // ball leaves a ghost in every second frame.
        if (!b->cache) {
            b->cache = platform::Point{b->x, b->y};
            continue;
        }
        auto ghost = BallView::of(app_).make(b->type);
        ghost->x = b->cache->x;
        ghost->y = b->cache->y;
        ghost->alpha = GHOST_ALPHA;
        if (auto* parent = b->parent()) parent->insertAt(1, ghost);
        platform::TweenParams p;
        // The ghost glides from the noted position to where the ball is now, shrinking and fading
        // on the way.
        p.set(Prop::X, b->x).set(Prop::Y, b->y).set(Prop::XScale, 0.7).set(Prop::YScale, 0.7);
        p.set(Prop::Alpha, 0);
        p.time = GHOST_MS;
        p.easing = platform::easing::outQuad;
        p.onComplete = [](const platform::DisplayPtr& o) { Display::remove(o); };
        app_.engine().tweens().to(ghost, std::move(p));
        b->cache.reset();
    }
    // The pass above has just cleared the noted positions, so the next slow motion does not begin
    // with a stale one.
    if (!slow) {
        ghostsRunning_ = false;
        ghostScope_.clear();
    }
}

// --- a ball lost ---------------------------------------------------------------------------

void BallManager::die(const Value& target) {
    auto ball = target.as<Ball>();
    if (!ball) return;
    ball->clean();
    auto it = std::find(balls_.begin(), balls_.end(), ball);
    // A ball no longer in the list, such as one already swapped out, is cleaned but costs no life.
    if (it == balls_.end()) return;
    balls_.erase(it);
    // While other balls are in play, losing this one has no further effect.
    if (!balls_.empty()) return;
    launched_ = false;
    endKindWithLastBall();
    // The life is taken before the event goes out, so listeners see the new count.
    app_.inventory().loseLife();
    app_.manager().dispatchEvent(GAME.loseLife);
    detachAim();
    currentKind_ = nullptr;
    // With no lives left, no new ball is set up. During a pause the reset is noted for resume,
    // because a new shot would start its timers at once.
    if (app_.inventory().getLives() > 0) {
        if (paused_)
            resetPending_ = true;
        else
            reset();
    }
}

}  // namespace iq
