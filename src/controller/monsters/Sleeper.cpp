/*
 * Turns ball contacts into hits and lets the sleep state decide what each hit does. A contact goes
 * from onContact() through deal() to carryOut(), which either wakes the block or kills it. A
 * waking hit stops the snore timer and the letter work and starts a frame countdown; the countdown
 * ends in fallAsleep(), which starts both again. Shock and acid wake it without a countdown. The
 * letters rise in a scope of their own, apart from the frame work that makes them.
 */
#include "controller/monsters/Sleeper.hpp"

#include <algorithm>

#include "framework/display/Display.hpp"
#include "framework/display/TextObject.hpp"
#include "framework/display/Transition.hpp"
#include "framework/util/Audio.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"

namespace iq {

using platform::Prop;

BlockDef Sleeper::definition() {
    BlockDef d;
    d.kind = "Sleeper";
    d.burnEndSound = "sfx/sleeperBurn.mp3";
    d.ballIsAreaSource = true;
    d.acidDissolves = true;
    return d;
}

// --- contacts -------------------------------------------------------------------------------

void Sleeper::onPlace() {
    // Two states decide instead of a count: one hit 100 ms into a contact, one as it ends.
    std::weak_ptr<Sleeper> weak = std::static_pointer_cast<Sleeper>(self());
    // The listener holds a weak pointer, so the block does not keep itself alive through its own
    // body.
    body_->setCollisionListener([weak](const platform::Collision& c) {
        if (auto s = weak.lock()) s->onContact(c);
    });
    fallAsleep();
}

// One contact can deal two hits. If a plain ball touches a sleeping block for 150 ms, the timer's
// hit at 100 ms wakes it and the hit at the end, with the countdown still running, kills it. A
// contact of 40 ms deals only the ending hit, because carryOut() cancels the timer.
void Sleeper::onContact(const platform::Collision& c) {
    if (!isVisible || !listening_) return;
    if (c.phase == platform::ContactPhase::Began) {
        began_.cancel();
        std::weak_ptr<platform::DisplayObject> ball = c.other;
        const BallTouch first = touchOf(c, *this);
        auto run = guard(
            [ball, first](Block& b) { static_cast<Sleeper&>(b).deal(touchNow(ball, first, b)); });
        began_ = app_.engine().timers().performWithDelay(
            HIT_MS, [run](const platform::TimerEvent&) { run(); });
        return;
    }
    deal(touchOf(c, *this));
}

void Sleeper::deal(const BallTouch& ball) {
    // The touch is captured by value, since the caller's object may be gone when the delayed call
    // runs.
    after(KILL_DELAY_MS, [ball](Block& b) { static_cast<Sleeper&>(b).carryOut(ball); });
}

void Sleeper::carryOut(const BallTouch& ball) {
    began_.cancel();
    // Two hits can be waiting at once, so the second may find the block already dead.
    if (!alive()) return;
    // A plain ball wakes it while it sleeps and kills it while it is awake.
    if (!ball.special() && asleep_)
        wake(true, &ball);
    else
        finishKill(ball.kind);
}

// --- asleep and awake -----------------------------------------------------------------------

void Sleeper::wake(bool byBall, const BallTouch* ball) {
    asleep_ = false;
    if (auto p = picture_->part("asleep")) p->isVisible = false;
    if (auto p = picture_->part("awake")) p->isVisible = true;
    showLetters(false);
    stopSleeping();
    // Shock and acid stop here: no sound, no countdown and no bump.
    if (!byBall) return;
    playOnFreeChannel(app_,
                      "sfx/sleeper" + std::to_string(static_cast<int>(random(2, 4))) + ".mp3");
    wake_ = AWAKE_FRAMES;
    // An earlier countdown is ended first, or two of them would lower wake_ in the same frame.
    stopFrameWork(wakeOp_);
    wakeOp_ = everyGameFrame([](Block& b) {
        auto& s = static_cast<Sleeper&>(b);
        if (--s.wake_ > 0) return;
        s.stopFrameWork(s.wakeOp_);
        // A falling or dying Sleeper stays as it is.
        if (s.alive()) s.fallAsleep();
    });
    if (!advancing && ball) bump(*ball);
}

void Sleeper::fallAsleep() {
    asleep_ = true;
    if (auto p = picture_->part("asleep")) p->isVisible = true;
    if (auto p = picture_->part("awake")) p->isVisible = false;
    showLetters(true);
    stopFrameWork(zOp_);
    zOp_ = everyGameFrame([](Block& b) { static_cast<Sleeper&>(b).letterFrame(); });
    snore_.cancel();
    // Picked anew for each sleep: a pick of 5 gives a period of 10 s.
    snorePeriod_ = SNORE_MS * random(1, SNORE_MAX);
    auto snore = guard([](Block& b) { Audio::of(b.app()).playSFX("sfx/sleeper1.mp3"); });
    snore_ = app_.engine().timers().performWithDelay(
        snorePeriod_, [snore](const platform::TimerEvent&) { snore(); }, 0);
}

void Sleeper::stopSleeping() {
    stopFrameWork(zOp_);
    snore_.cancel();
}

// --- the letters ------------------------------------------------------------------------------

void Sleeper::showLetters(bool shown) {
    for (const auto& z : letters_) z->isVisible = shown;
}

void Sleeper::letterFrame() {
    // No new letters once the warning shake is over.
    if (warned && shakeLeft() <= 0) {
        stopFrameWork(zOp_);
        return;
    }
    // z_ goes on falling while the block is hidden, so once it has run out the next visible frame
    // makes a letter at once.
    if (--z_ > 0 || !isVisible) return;
    z_ = Z_FRAMES;
    makeLetter();
}

void Sleeper::makeLetter() {
    auto z = Display::of(app_).newText(nullptr, "z", 0, 0, app_.globals().get("din"), Z_SIZE);
    picture_->insert(z);
    z->x = Z_X;
    z->y = Z_Y;
    letters_.push_back(z);
    platform::TweenParams p;
    p.delta = true;
    // These are relative moves: a letter goes from (10, 8) to (-6, -4) while its alpha falls by 1.
    p.set(Prop::X, Z_DX).set(Prop::Y, Z_DY).set(Prop::Alpha, -1);
    p.time = Z_RISE_MS;
    p.easing = platform::easing::linear;
    std::weak_ptr<Sleeper> weak = std::static_pointer_cast<Sleeper>(self());
    std::weak_ptr<platform::DisplayObject> letter = z;
    p.onComplete = [weak, letter](const platform::DisplayPtr&) {
        auto s = weak.lock();
        auto l = letter.lock();
        if (!s || !l) return;
        // showLetters() and clean() walk letters_, so a finished letter has to leave the list as
        // well as the display.
        std::erase(s->letters_, l);
        Display::remove(l);
    };
    Transition::of(app_).to(letterScope_, z, std::move(p));
}

// --- deaths and reactions ---------------------------------------------------------------------

void Sleeper::explode(std::optional<std::string> source) {
    if (alive()) showLetters(false);
    Block::explode(std::move(source));
}

void Sleeper::burn(std::optional<std::string> source) {
    if (alive()) showLetters(false);
    Block::burn(std::move(source));
}

void Sleeper::acidify() {
    if (alive()) wake(false, nullptr);
    Block::acidify();
}

void Sleeper::shock() {
    // Awake until it is placed again, unless a running countdown puts it back to sleep.
    if (alive()) wake(false, nullptr);
    Block::shock();
}

void Sleeper::drop() {
    stopFrameWork(zOp_);
    Block::drop();
}

Block& Sleeper::reset() {
    // The letters stay: they finish their rise and go.
    stopFrameWork(wakeOp_);
    stopSleeping();
    began_.cancel();
    // Only the flag is set here; the picture parts follow when onPlace() calls fallAsleep().
    asleep_ = true;
    return Block::reset();
}

void Sleeper::clean() {
    // The rises end before the letters are removed, so no tween is left working on a removed
    // letter.
    letterScope_.clear();
    for (const auto& z : letters_) Display::remove(z);
    letters_.clear();
    Block::clean();
}

BlockPtr makeSleeper(App& app, const std::string&) {
    return Block::create<Sleeper>(app, Sleeper::definition());
}

}  // namespace iq
