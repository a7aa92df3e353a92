/*
 * Runs two pieces of frame work from placement on: one pulses the eyes, the other counts down to
 * the next infection request, which goes out as an event carrying the block itself. Contacts pass
 * through onContact(), which marks how the hit came about, and damage() reads that mark to decide
 * whether a tooth falls. Explosion and burning call off a pending infection before the base class
 * takes over. Reset puts the teeth back for the next life.
 */
#include "controller/monsters/Zombie.hpp"

#include "events.hpp"
#include "framework/core/Data.hpp"
#include "framework/events/Manager.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Sprite.hpp"

namespace iq {

using platform::Prop;

namespace {

// Indexed by the hits left: tooth3 falls with 3 left, tooth1 with 1 left.
constexpr const char* TEETH[] = {"tooth1", "tooth2", "tooth3"};

}  // namespace

BlockDef Zombie::definition() {
    BlockDef d;
    d.kind = "Zombie";
    d.eventType = "zombie";
    d.hits = HITS;
    d.burnEndSound = "sfx/zombieBurn.mp3";
    d.ballIsAreaSource = true;
    return d;
}

// The period belongs to the object: a Zombie reused from the pool keeps it.
Zombie::Zombie(App& app, BlockDef def)
    : Block(app, std::move(def)),
      period_(PERIOD + static_cast<int>(random(PERIOD_LOW, PERIOD_HIGH))) {}

void Zombie::hitSound(const BallTouch&) {
    playOnFreeChannel(app_, "sfx/zombie" + std::to_string(static_cast<int>(random(1, 2))) + ".mp3");
}

void Zombie::onContact(const platform::Collision& c) {
    // Teeth fall only for hits dealt as a contact ends, not for the hit timer's ticks.
    endedHit_ = c.phase == platform::ContactPhase::Ended;
    // The mark is set only for the length of this call, so damage() sees it only when it runs
    // inside.
    collision(c);
    endedHit_ = false;
}

void Zombie::damage(const BallTouch& ball) {
    // The base call comes first, so hits_ below is the count after this hit.
    Block::damage(ball);
    if (hits_ <= 0) {
        // The killing hit stops the infection count; the teeth go with the Zombie.
        stopFrameWork(countOp_);
        for (const char* t : TEETH)
            if (auto tooth = picture_->part(t)) tooth->isVisible = false;
        return;
    }
    // A timer hit that takes the count from 4 to 3 leaves tooth3 in place; if the next hit ends a
    // contact, tooth2 falls at 2.
    if (endedHit_) dropTooth(hits_);
}

void Zombie::dropTooth(int n) {
    if (n < 1 || n > 3) return;
    auto tooth = picture_->part(TEETH[n - 1]);
    if (!tooth) return;
    platform::TweenParams p;
    // The target is an absolute position, 10 below where the tooth hangs now; onReset() brings it
    // back.
    p.set(Prop::Y, tooth->y + TOOTH_FALL);
    p.delay = TOOTH_DELAY_MS;
    p.time = TOOTH_MS;
    p.easing = platform::easing::inQuad;
    std::weak_ptr<platform::DisplayObject> weak = tooth;
    tween(tooth, std::move(p), [weak](Block&) {
        if (auto t = weak.lock()) t->isVisible = false;
    });
}

void Zombie::onPlace() {
    std::weak_ptr<Zombie> weak = std::static_pointer_cast<Zombie>(self());
    body_->setCollisionListener([weak](const platform::Collision& c) {
        if (auto z = weak.lock()) z->onContact(c);
    });
    if (auto c = picture_->clip("clip")) c->setFrame(1);
    // Each placement starts with a full period, whatever was left of the last count.
    count_ = period_;
    if (auto l = picture_->part("leftEye")) eyeTarget_ = l->props.get("xs").asNumber(1) + EYE_RISE;
    eyeOp_ = everyGameFrame([](Block& b) { static_cast<Zombie&>(b).eyeFrame(); });
    countOp_ = everyGameFrame([](Block& b) { static_cast<Zombie&>(b).countFrame(); });
}

void Zombie::eyeFrame() {
    auto left = picture_->part("leftEye");
    if (!left) return;
    const double xs = left->props.get("xs").asNumber(1), upper = xs + EYE_RISE;
    // Each frame closes 5% of the gap to the target. With xs = 1 the scale goes 1, 1.005, 1.00975
    // and so on towards 1.1.
    const double s = left->xScale + EYE_STEP * (eyeTarget_ - left->xScale);
    left->xScale = left->yScale = s;
    if (auto right = picture_->part("rightEye")) right->xScale = right->yScale = s;
    // The steps shrink and do not quite reach the target, so the pulse turns within 0.01 of it: at
    // 1.09 on the way up, about 45 frames from 1, and at 1.01 on the way down.
    if (eyeTarget_ == upper && s >= upper - EYE_NEAR)
        eyeTarget_ = xs;
    else if (eyeTarget_ == xs && s <= xs + EYE_NEAR)
        eyeTarget_ = upper;
}

void Zombie::countFrame() {
    // Stands still while the ball is lost (the store's `paused`) and while parked or dying.
    if (!alive() || !isVisible || app_.data().get("paused").asBool()) return;
    if (--count_ > 0) return;
    // Reloaded before the event goes out, so listeners already see the new period in
    // infectionLeft().
    count_ = period_;
    app_.manager().dispatchEvent(AppEvent(BLOCK.zombify, Value(self())));
}

void Zombie::callOffInfection() {
    // Calls a copy, which stays valid if the call itself clears or replaces cancelZombie.
    if (auto cancel = cancelZombie) cancel();
}

void Zombie::explode(std::optional<std::string> source) {
    if (alive()) callOffInfection();
    Block::explode(std::move(source));
}

void Zombie::burn(std::optional<std::string> source) {
    if (alive()) callOffInfection();
    Block::burn(std::move(source));
}

void Zombie::onReset() {
    for (const char* t : TEETH) {
        auto tooth = picture_->part(t);
        if (!tooth) continue;
        // The fall moved the tooth and its end hid it, so both place and visibility are restored.
        // Without a stored origin it stays where it is.
        tooth->x = tooth->props.get("origX").asNumber(tooth->x);
        tooth->y = tooth->props.get("origY").asNumber(tooth->y);
        tooth->alpha = 1;
        tooth->isVisible = true;
    }
}

BlockPtr makeZombie(App& app, const std::string&) {
    return Block::create<Zombie>(app, Zombie::definition());
}

}  // namespace iq
