/*
 * Runs a power-up block from its placing to its retirement, with collect() as the one way its
 * effect is given. Touches, explosions, fire and acid all lead there, some after a delay;
 * collect() pops the block first and then sends the effect and the death. Frame work drives the
 * bobbing icon, the glass clock and the shake, while a timer and tweens drive the glimmer. pop()
 * takes the block out of play and schedules the reset, and onReset() undoes what the animations
 * changed.
 */
#include "controller/monsters/Powerup.hpp"

#include "controller/ShakeStep.hpp"
#include "events.hpp"
#include "framework/core/Data.hpp"
#include "framework/events/Manager.hpp"
#include "framework/util/Audio.hpp"
#include "framework/util/Inventory.hpp"
#include "model/LevelNames.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Sprite.hpp"
#include "view/ParticleView.hpp"

namespace iq {

using platform::Prop;

namespace {

// Prefers the scale kept in the part's props over its current one, which a tween may have changed,
// so growth doesn't add up. A missing part counts as 1.
double baseScale(const platform::DisplayPtr& d, const char* key = "xs") {
    return d ? d->props.get(key).asNumber(d->xScale) : 1;
}

}  // namespace

BlockDef Powerup::definition(const std::string& levelName) {
    BlockDef d;
    d.kind = levelName;  // the picture of the full name: timed glass, mystery icon
    d.hits = 1;
    d.fixtures = {BlockFixture{2, 1, 1, 2}};
    return d;
}

// A Mystery draw happens here, once, so the effect is fixed for the block's life while the kind
// keeps the level name. effect_ stays null for a name the catalogue lacks, and giveEffect() then
// does nothing.
Powerup::Powerup(App& app, BlockDef def, std::string levelName) : Block(app, std::move(def)) {
    timed_ = isTimedPowerupName(levelName);
    const std::string held = resolvePowerup(app, levelName);
    effect_ = findPowerup(held);
    if (effect_) powerupType = effect_->id;
    // Its events name the power-up it holds.
    def_.eventType = held;
}

void Powerup::playAnywhere(App& app, const std::string& path) { Audio::of(app).playSFX(path); }

int Powerup::glassFrame() const {
    auto g = picture_->clip("glass");
    return g ? g->currentFrame() : 1;
}

// --- in play ----------------------------------------------------------------------------------

void Powerup::onPlace() {
    auto icon = picture_->part("powerup");
    if (icon) {
        // The rest height is taken only once; at a later call the icon may be off it by part of a
        // bob.
        if (!restSet_) {
            restY_ = icon->y;
            restSet_ = true;
        }
        icon->y = restY_;
    }
    bobTarget_ = restY_ + BOB;
    bobDivisor_ = random(20, 30);
    bobOp_ = everyGameFrame([](Block& b) {
        auto& p = static_cast<Powerup&>(b);
        auto icon = p.picture_->part("powerup");
        if (!icon) return;
        // Each frame covers a fraction of the remaining way: from rest with divisor 20 the first
        // step is 1.5 / 20 = 0.075. The steps shrink and would never quite arrive, so the
        // direction turns within 0.5 of the target, at about 1 from rest.
        icon->y += (p.bobTarget_ - icon->y) / p.bobDivisor_;
        const double lower = p.restY_ + BOB, upper = p.restY_ - BOB;
        if (p.bobTarget_ == lower && icon->y >= lower - 0.5) p.bobTarget_ = upper;
        else if (p.bobTarget_ == upper && icon->y <= upper + 0.5) p.bobTarget_ = lower;
    });
    std::function<void()> tick = guard([](Block& b) { static_cast<Powerup&>(b).glimmer(); });
    glimmer_ = app_.engine().timers().performWithDelay(
        GLIMMER_MS, [tick](const platform::TimerEvent&) { tick(); }, 0);
    // The scope holds its own copy of the handle, so this cancel doesn't depend on what glimmer_
    // holds by then.
    lifeScope_.defer([h = glimmer_]() mutable { h.cancel(); });
}

void Powerup::glimmer() {
    // The last step starts at 1200 ms and takes 400, so it ends at 1600, well before the next
    // glimmer at 2500.
    glimmerTweens_.clear();  // the last glimmer's tweens are over by now
    struct Step {
        const char* part;
        double alpha, delay;
    };
    for (const Step& s : {Step{"glimmer1", 1, 0}, Step{"glimmer1", 0, 400}, Step{"glimmer2", 1, 800},
                          Step{"glimmer2", 0, 1200}}) {
        auto g = picture_->part(s.part);
        if (!g) continue;
        platform::TweenParams p;
        // Both steps of a part read its rotation now, before either has run, so they share one
        // target and a glimmer turns the part by 30 in all, not 60.
        p.set(Prop::Alpha, s.alpha).set(Prop::Rotation, g->rotation + GLIMMER_TURN);
        p.time = GLIMMER_TWEEN_MS;
        p.delay = s.delay;
        glimmerTweens_.push_back(tween(g, std::move(p)));
    }
}

void Powerup::stopGlimmer() {
    glimmer_.cancel();
    // A cancelled tween can leave a part half lit, hence the alpha of 0 below.
    for (auto& t : glimmerTweens_) t.cancel();
    glimmerTweens_.clear();
    for (const char* part : {"glimmer1", "glimmer2"})
        if (auto g = picture_->part(part)) g->alpha = 0;
}

void Powerup::startTimer() {
    if (!timed_ || !alive()) return;
    unexpired_ = true;
    // Without this a second call would leave two ticks counting. The frame count and the glass
    // frame are kept, so the clock goes on from where it was.
    stopFrameWork(expiryOp_);
    expiryOp_ = everyGameFrame([](Block& b) {
        auto& p = static_cast<Powerup&>(b);
        if (--p.expiry_ > 0) return;
        p.expiry_ = EXPIRY_FRAMES;
        auto glass = p.picture_->clip("glass");
        if (!glass) return;
        // From frame 1 to 36 takes 35 steps of 33 game frames, so the glass runs out after 1155
        // counted frames.
        if (glass->currentFrame() < GLASS_FRAMES) glass->setFrame(glass->currentFrame() + 1);
        if (glass->currentFrame() >= GLASS_FRAMES) p.expire();
    });
}

// The block stays in play after this and can still be touched. expired_ is set when the icon's
// shrink ends, 150 + 400 = 550 ms from here, or at once when there is no icon.
void Powerup::expire() {
    stopFrameWork(expiryOp_);
    if (auto glass = picture_->clip("glass")) glass->setFrame(1);
    stopGlimmer();
    // The bob and the glimmer must not go on under the swell and shrink.
    stopBob();
    auto icon = picture_->part("powerup");
    if (!icon) {
        expired_ = true;
        return;
    }
    const double xs = baseScale(icon);
    platform::TweenParams swell;
    swell.set(Prop::XScale, xs + 0.05).set(Prop::YScale, xs + 0.05);
    swell.time = 150;
    swell.easing = platform::easing::inOutQuad;
    tween(icon, std::move(swell));
    platform::TweenParams shrink;
    shrink.set(Prop::XScale, 0.2).set(Prop::YScale, 0.2).set(Prop::Alpha, 0);
    shrink.time = 400;
    shrink.delay = 150;  // once the swell is done
    shrink.easing = platform::easing::inQuad;
    // Until the icon is gone a touch still gives the power-up.
    tween(icon, std::move(shrink), [](Block& b) { static_cast<Powerup&>(b).expired_ = true; });
}

// --- contacts and collection ------------------------------------------------------------------

void Powerup::collision(const platform::Collision& c) {
    if (!isVisible || !listening_ || !alive()) return;
    // Held weakly, as the ball may be gone when the delay ends; the collection then goes ahead
    // without one.
    std::weak_ptr<platform::DisplayObject> ball = c.other;
    const double delay = c.phase == platform::ContactPhase::Ended ? KILL_DELAY_MS : BEGAN_MS + KILL_DELAY_MS;
    // Whichever comes first collects; the later one finds the block popped.
    after(delay, [ball](Block& b) {
        auto& p = static_cast<Powerup&>(b);
        p.stopBob();
        p.collect(false, ball.lock());
    });
}

void Powerup::explode(std::optional<std::string>) { collect(); }

void Powerup::burn(std::optional<std::string>) { collect(); }

void Powerup::collect(bool noEffect, platform::DisplayPtr ball) {
    if (!alive()) return;
    // Read before the pop, whose delayed reset clears the flag.
    const bool empty = expired_;
    pop();
    if (empty) {
        // An empty glass gives nothing and is no destroyed block (no death for the score, the
        // combo or the objectives), but the grid learns that its cell is free.
        sendBlockEvent(BLOCK.expired);
        return;
    }
    // The pop with its sound has already happened; the effect, the collection sound and both
    // events are left out.
    if (noEffect) return;
    giveEffect(ball);
    playAnywhere(app_, "sfx/powerup.mp3");
    app_.manager().dispatchEvent(POWERUP.begin);
    sendDead({}, std::string("powerup"));
}

void Powerup::giveEffect(const platform::DisplayPtr& ball) {
    if (!effect_) return;
    // An empty type marks the extra life, which goes to the inventory with no event and without
    // the effect's own sound.
    if (effect_->type.empty()) {
        app_.inventory().addLife();
        return;
    }
    if (!effect_->sound.empty()) playAnywhere(app_, std::string(effect_->sound));
    AppEvent e(POWERUP);
    if (effect_->ballTarget) {
        // With no ball, or one already removed from the display, the event still goes out but
        // carries no target.
        if (ball && !ball->removed()) e.target = Value(ball);
    } else {
        e.target = Value(self());
    }
    e.with(FIELD.type, Value(std::string(effect_->type)));
    e.with(FIELD.timed, Value(timed_));
    app_.manager().dispatchEvent(e);
}

void Powerup::pop() {
    stopBob();
    stopMotion();
    stopFrameWork(expiryOp_);
    stopGlimmer();
    // Once out of play the block fails the alive() checks, so a second delayed touch or area
    // effect can't collect it again.
    leavePlay();
    stopContacts();
    body_->setActive(false);
    if (auto e = picture_->clip("explosion")) {
        e->isVisible = true;
        e->setFrame(1);
        e->play();
    }
    if (auto glass = picture_->part("glass")) {
        platform::TweenParams p;
        p.set(Prop::Alpha, 0);
        p.time = FADE_MS;
        tween(glass, std::move(p));
    }
    playAnywhere(app_, "sfx/explode.mp3");
    removeOverlay();
    // The icon of an expired glass has already shrunk away, so only the glass fades and the reset
    // can come sooner.
    if (expired_) {
        after(EXPIRED_RESET_MS, [](Block& b) { b.reset(); });
        return;
    }
    if (auto icon = picture_->part("powerup")) {
        const double grown = baseScale(icon) + 0.3;
        platform::TweenParams p;
        p.set(Prop::XScale, grown).set(Prop::YScale, grown).set(Prop::Alpha, 0);
        // The icon is done at 100 + 600 = 700 ms, before the reset at 800 puts its scale and alpha
        // back.
        p.delay = 100;
        p.time = 600;
        p.easing = platform::easing::inQuad;
        tween(icon, std::move(p));
    }
    after(SHIMMER_AT_MS, [](Block& b) {
        if (auto s = b.picture()->clip("shimmer")) {
            s->xScale = 1.25 * baseScale(s, "xs");
            s->yScale = 1.25 * baseScale(s, "ys");
            s->isVisible = true;
            s->setFrame(1);
            s->play();
        }
    });
    after(POP_RESET_MS, [](Block& b) { b.reset(); });
}

// --- reactions ----------------------------------------------------------------------------------

void Powerup::acidify() {
    if (!alive()) return;
    stopMotion();
    showOverlay(ParticleView::of(app_).make("acidify"));
    overlayKind_ = "acidify";
    // Touches no longer start a collection, but the block stays alive until the acid has run its
    // time; it then gives its effect without a ball.
    stopContacts();
    stopGlimmer();
    after(ACID_MS, [](Block& b) { static_cast<Powerup&>(b).collect(); });
}

// Does no damage: the block stays collectable and only loses its glimmer.
void Powerup::shock() {
    if (!alive()) return;
    auto o = ParticleView::of(app_).make("shock");
    o->setReferencePoint(platform::Anchor::Center);
    showOverlay(o);
    overlayKind_ = "shock";
    if (auto electric = o->clip("electric")) electric->play();
    playAnywhere(app_, "sfx/shocks.mp3");
    shocked_ = true;
    stopGlimmer();
    std::weak_ptr<platform::DisplayObject> shown = o;
    after(SHOCK_MS, [shown](Block& b) {
        // Another overlay may have replaced this one within the 300 ms, and that one must stay.
        if (b.overlay && b.overlay == shown.lock()) b.removeOverlayOf("shock");
    });
}

void Powerup::warning() {
    if (!alive()) return;
    shake_ = WARNING_FRAMES;
    ox = x;
    removeOverlay();
    toFront();
    stopFrameWork(shakeOp_);
    shakeOp_ = everyGameFrame([](Block& b) {
        auto& p = static_cast<Powerup&>(b);
        // While the game is paused, neither the countdown nor the shake moves on.
        if (p.app_.data().get("paused").asBool()) return;
        --p.shake_;
        const double step = shakeStep(p.app_.engine().random(), p.cx, p.ox, 1);
        p.x += step;
        // x and cx move by the same step, so the shake leaves the offset between them unchanged.
        p.cx += step;
        if (p.shake_ <= 0) p.drop();
    });
}

// Pops where it stands, expired or not, and reports the death as a penalty without going through
// collect().
void Powerup::drop() {
    if (!alive()) return;
    pop();
    sendDead({}, std::string("penalty"));
}

void Powerup::onReset() {
    // A power-up is never taken back from the pool: each one placed is a new block.
    retire();
    bobOp_ = nullptr;
    expiryOp_ = nullptr;
    glimmer_.cancel();
    glimmerTweens_.clear();
    shocked_ = false;
    expired_ = false;
    unexpired_ = timed_;
    expiry_ = EXPIRY_FRAMES;
    if (auto glass = picture_->clip("glass")) glass->setFrame(1);
    for (const char* part : {"glass", "powerup"})
        if (auto d = picture_->part(part)) d->alpha = 1;
    // Both axes go back to the one base scale, undoing the growth or shrink of the icon tweens.
    if (auto icon = picture_->part("powerup")) icon->xScale = icon->yScale = baseScale(icon);
    for (const char* part : {"glimmer1", "glimmer2"})
        if (auto g = picture_->part(part)) g->alpha = 0;
    if (auto s = picture_->part("shimmer")) {
        s->isVisible = false;
        s->xScale = baseScale(s, "xs");
        s->yScale = baseScale(s, "ys");
    }
}

BlockPtr makePowerup(App& app, const std::string& name) {
    // The name is passed twice: the definition takes the picture from it, the constructor the
    // effect.
    return Block::create<Powerup>(app, Powerup::definition(name), name);
}

}  // namespace iq
