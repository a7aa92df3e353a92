/*
 * Puts a bouncing bar at the bottom of the screen that squashes when a ball leaves it and, unless
 * it is to stay, disappears after a countdown in frames. create() builds the view, adds a static
 * body and hooks up the game events; tick() then leads to blink() and finally remove(). The
 * removing_ flag is shared by these paths: once it is set, the other methods do nothing, so late
 * callbacks can't disturb the closing animation.
 */
#include "controller/Bumper.hpp"

#include "controller/BallContacts.hpp"
#include "controller/GameGroup.hpp"
#include "events.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/events/Manager.hpp"
#include "framework/util/Audio.hpp"
#include "framework/util/Inventory.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Physics.hpp"
#include "view/BumperView.hpp"

namespace iq {

using platform::Prop;

namespace {
}

Bumper::~Bumper() = default;

// Needs a shared_ptr owner already, so it can't be used from a constructor.
std::shared_ptr<Bumper> Bumper::self() {
    return std::static_pointer_cast<Bumper>(shared_from_this());
}

std::shared_ptr<Bumper> Bumper::create(App& app, const platform::GroupPtr& group, bool permanent) {
    auto b = std::make_shared<Bumper>(app);
    DisplayMethods::of(app).set(b);
    BumperView::build(app, *b);
    // Kept as the resting scale that squash() returns to.
    b->xs_ = b->xScale;
    // The size of the row before its scale, for the body.
    const platform::Rect row = b->localBounds();
    const ScreenMetrics& m = Display::of(app).metrics();
    b->setReferencePoint(platform::Anchor::BottomCenter);
    b->x = m.centerX;
    b->y = m.screenBottom + 5;
    b->alpha = 0;
    b->name = "bumper";
    if (group) group->insert(b);

    const double w = row.w, h = row.h;
    platform::FixtureDef f =
        platform::FixtureDef::polygon({{-w, 0.6 * h}, {w, 0.6 * h}, {w, 40}, {-w, 40}});
    f.bounce = BOUNCE;
    // The body counts as a wall and its mask accepts balls alone, so other categories pass through
    // it.
    f.categoryBits = CATEGORY_WALL;
    f.maskBits = CATEGORY_BALL;
    platform::BodyDef def;
    def.type = platform::BodyType::Static;
    def.fixtures = {f};
    b->body_ = app.engine().physics().world().addBody(b, def);
    std::weak_ptr<Bumper> weak = b;
    b->body_->setCollisionListener([weak](const platform::Collision& c) {
        // Reacts when contact ends, giving one squash as the ball leaves rather than one on
        // touching as well.
        if (c.phase != platform::ContactPhase::Ended) return;
        if (auto me = weak.lock()) me->squash();
    });
    DisplayMethods::of(app).fadeIn(b, 300);

    // In episode 1, round 2 the countdown waits for the first ball launch, and this case is tested
    // before permanent, so even a permanent bumper counts down there. In other rounds a permanent
    // one gets no countdown.
    const bool secondRound =
        app.inventory().number("episode") == 1 && app.inventory().number("round") == 2;
    if (secondRound) {
        app.manager().listen(b->waiting_, GAME, [weak](const AppEvent& e) {
            if (!e.is(GAME.ballLaunch)) return;
            auto me = weak.lock();
            if (!me || me->removing_) return;
            me->waiting_.clear();
            me->startCountdown();
        });
    } else if (!permanent) {
        b->startCountdown();
    }
    app.manager().listen(b->scope_, GAME, [weak, a = &app](const AppEvent& e) {
        auto me = weak.lock();
        if (!me) return;
        // Losing a life removes the bumper only when the inventory shows no lives left at the
        // moment the event arrives.
        if (e.is(GAME.replay) || e.is(GAME.roundComplete) || e.is(GAME.nextRound) ||
            e.is(GAME.exit) || (e.is(GAME.loseLife) && a->inventory().getLives() == 0))
            me->remove();
    });
    return b;
}

// The handle doubles as a guard: a second call would otherwise add another tick per frame and
// halve the bumper's time.
void Bumper::startCountdown() {
    if (countdown_ || removing_) return;
    std::weak_ptr<Bumper> weak = self();
    countdown_ = app_.loop().add(
        scope_,
        [weak](const platform::FrameEvent&) {
            if (auto me = weak.lock()) me->tick();
        },
        GAME_GROUP);
}

void Bumper::tick() {
    if (removing_) return;
    --count_;
    // Tested for equality so that blinking starts once; blink() then keeps itself going.
    if (count_ == BLINK_AT) blink(true);
    if (count_ <= 0) remove();
}

// Fades to half alpha and back, 150 ms each way, with each completion starting the opposite fade.
// blink_ is replaced every time so that remove() cancels the fade now running.
void Bumper::blink(bool down) {
    if (removing_) return;
    platform::TweenParams p;
    p.set(Prop::Alpha, down ? 0.5 : 1);
    p.time = 150;
    std::weak_ptr<Bumper> weak = self();
    p.onComplete = [weak, down](const platform::DisplayPtr&) {
        if (auto me = weak.lock()) me->blink(!down);
    };
    blink_ = app_.engine().tweens().to(self(), std::move(p));
}

void Bumper::squash() {
    if (removing_) return;
    Audio::of(app_).playSFX("sfx/bumper.mp3");
    platform::Tweens& t = app_.engine().tweens();
    auto step = [&](Prop prop, double to, double ms, double delay) {
        platform::TweenParams p;
        p.set(prop, to);
        p.time = ms;
        p.delay = delay;
        p.easing = platform::easing::outBounce;
        t.to(self(), std::move(p));
    };
    // Targets are absolute, so quick repeated hits don't add up. Both axes rest at xs_: at a scale
    // of 1, the height drops to 0.8 and the width grows to 1.1. The return tweens start at 50 ms,
    // before the widening ends at 100, and the last one settles the width by 300 ms.
    step(Prop::YScale, xs_ - 0.2, 50, 0);
    step(Prop::XScale, xs_ + 0.1, 100, 0);
    step(Prop::YScale, xs_, 100, 50);
    step(Prop::XScale, xs_, 100, 50);
    step(Prop::XScale, xs_, 200, 100);
}

// Sets the flag first, then cuts off collisions, events and the countdown. The blink and the
// fade-in must be cancelled too, since both drive the alpha that the closing tween takes to 0. The
// object leaves the display only when that tween completes.
void Bumper::remove() {
    if (removing_) return;
    removing_ = true;
    if (body_) body_->setCollisionListener({});
    waiting_.clear();
    scope_.clear();
    countdown_.reset();
    blink_.cancel();
    DisplayMethods::fader(self()).cancel();
    platform::TweenParams p;
    p.set(Prop::YScale, 0.3).set(Prop::Alpha, 0);
    p.time = 100;
    p.easing = platform::easing::inExpo;
    p.onComplete = [](const platform::DisplayPtr& o) { Display::remove(o); };
    app_.engine().tweens().to(self(), std::move(p));
}

}  // namespace iq
