/*
 * Gives two kinds of block their eyes, hit looks and deaths. Both start from `eyedDef` and differ
 * in hits and sounds. Green's pupil is led by ball events, which set a target that a per-frame
 * step eases towards; Orange's pupil sweeps by itself each frame. Orange keeps its colour only in
 * which picture parts are visible, so `red`, `shutEyes` and `onReset` depend on those parts being
 * switched together.
 */
#include "controller/monsters/Eyed.hpp"

#include <cmath>
#include <numbers>

#include "events.hpp"
#include "platform/Sprite.hpp"

namespace iq {

namespace {

constexpr int EYED_BLINK_MIN = 240, EYED_BLINK_MAX = 480;

BlockDef eyedDef(const char* kind, int hits, const char* hitSounds, const char* burnt) {
    BlockDef d;
    d.kind = kind;
    d.hits = hits;
    d.hitSounds = hitSounds;  // followed by 1 to 4 and ".mp3"
    d.hitSoundCount = 4;
    d.burnEndSound = burnt;
    d.blinkMin = EYED_BLINK_MIN;
    d.blinkMax = EYED_BLINK_MAX;
    d.ballIsAreaSource = true;
    return d;
}

}  // namespace

// --- Green ------------------------------------------------------------------------------------

BlockDef Green::definition() { return eyedDef("Green", 1, "sfx/green", "sfx/greenBurn.mp3"); }

// With y growing downwards, a strike straight below gives 90 degrees and so 0, one to the right
// gives 0 and so -90, held to -80, and one to the left gives 180 and so 90, held to 80.
double Green::lookAt(double cx, double cy, double x, double y) {
    const double deg = std::atan2(y - cy, x - cx) * 180 / std::numbers::pi;
    double t = std::ceil(deg) + 90 - 180;
    // Strikes from the upper left wrap round: -135 degrees becomes -225, which is the same as 135,
    // so the pupil goes to the left limit and not the right one.
    if (t < -180) t = PUPIL_LIMIT;
    else if (t < -PUPIL_LIMIT) t = -PUPIL_LIMIT;
    else if (t > PUPIL_LIMIT) t = PUPIL_LIMIT;
    return t;
}

void Green::onPlace() {
    listenBus(BALL.name, [](Block& b, const AppEvent& e) {
        if (e.phase != BALL.collision.phase) return;
        auto& g = static_cast<Green&>(b);
        const double x = e.get(FIELD.x).asNumber(), y = e.get(FIELD.y).asNumber();
        // The edge is outside: a strike 90 across and 120 down is exactly 150 away and is ignored.
        if (std::hypot(x - g.cx, y - g.cy) >= LOOK_RANGE) return;
        g.target_ = lookAt(g.cx, g.cy, x, y);
    });
    everyGameFrame([](Block& b) {
        auto& g = static_cast<Green&>(b);
        // Each frame covers a tenth of what is left: towards 80 from 0 it turns 8, then 7.2,
        // slowing as it nears.
        if (auto p = g.picture_->part("pupil")) p->rotation += (g.target_ - p->rotation) / PUPIL_EASE;
    });
}

void Green::onReset() { shutEyes(false); }

void Green::shutEyes(bool shut) {
    if (auto e = picture_->part("eyelidClosed")) e->isVisible = shut;
    if (auto e = picture_->part("eyelid")) e->isVisible = !shut;
}

platform::Point Green::burnAt() const { return {0.485 * width_, 0.325 * height_}; }

void Green::explode(std::optional<std::string> source) {
    if (!alive()) return;
    shutEyes(true);
    // The blow-up is given a delay, but the death is reported straight away on the next line.
    explodeEffect(KILL_DELAY_MS, true);
    sendDead(std::move(source));
}

// --- Orange -----------------------------------------------------------------------------------

BlockDef Orange::definition() { return eyedDef("Orange", 2, "sfx/orange", "sfx/orangeBurn.mp3"); }

void Orange::build() {
    InfectableBlock::build();
    step_ = static_cast<int>(random(-PUPIL_STEP_MAX, PUPIL_STEP_MAX));
}

void Orange::show(const char* part, bool on) {
    if (auto p = picture_->part(part)) p->isVisible = on;
}

bool Orange::red() const {
    auto p = picture_->part("red");
    return p && p->isVisible;
}

void Orange::hitReaction(const BallTouch&) {
    // The closed lid goes too, in case the hit lands in a blink: once red, `shutEyes` switches
    // only the red lid and would leave this one showing.
    for (const char* part : {"orange", "eyelid", "eyelidClosed"}) show(part, false);
    for (const char* part : {"red", "redEyelid"}) show(part, true);
}

// The lid of its present colour: red once it has been hit, also while it dies.
void Orange::shutEyes(bool shut) { show(red() ? "redEyelidClosed" : "eyelidClosed", shut); }

void Orange::finishKill(const BallKind* ball) {
    body_->setActive(false);
    stopContacts();
    InfectableBlock::finishKill(ball);
}

void Orange::onPlace() {
    everyGameFrame([](Block& b) {
        auto& o = static_cast<Orange&>(b);
        auto p = o.picture_->part("pupil");
        if (!p) return;
        p->rotation += o.step_;
        // The pupil may pass the limit by part of a step: at 7 a frame it goes 77, 84, flips, and
        // the next frame is back at 77, inside the limit, so it does not flip again.
        if (p->rotation > PUPIL_SWEEP || p->rotation < -PUPIL_SWEEP) o.step_ = -o.step_;
    });
}

void Orange::onReset() {
    // Cleared so that a reused Orange does not smoke at a death of its own because acid took it in
    // an earlier life.
    dissolving_ = false;
    for (const char* part : {"orange", "eyelid"}) show(part, true);
    for (const char* part : {"red", "eyelidClosed", "redEyelid", "redEyelidClosed"})
        show(part, false);
}

platform::Point Orange::burnAt() const { return {0.485 * width_, 0.325 * height_}; }

void Orange::explode(std::optional<std::string> source) {
    if (!alive()) return;
    // Caught in a blast from outside (or dissolved), it smokes before it blows up.
    const bool smoke = source.has_value() || dissolving_;
    if (smoke) {
        if (auto s = picture_->clip("smoke")) {
            s->isVisible = true;
            s->setFrame(1);
            s->play();
        }
    }
    explodeEffect(smoke ? SMOKE_MS : KILL_DELAY_MS);
    shutEyes(false);  // unlike a Green, it blows up with its eye open
    // The source served only to choose the smoke; the death is reported without it.
    sendDead({});
}

void Orange::burn(std::optional<std::string>) { InfectableBlock::burn(); }

void Orange::acidify() {
    if (!alive()) return;
    InfectableBlock::acidify();
    // Lets `explode` smoke for acid even when it is called without a source.
    dissolving_ = true;
}

// --- making -----------------------------------------------------------------------------------

BlockPtr makeGreen(App& app, const std::string&) {
    return Block::create<Green>(app, Green::definition());
}

BlockPtr makeOrange(App& app, const std::string&) {
    return Block::create<Orange>(app, Orange::definition());
}

}  // namespace iq
