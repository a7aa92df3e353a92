/*
 * Runs the hits and the cloud deaths of two kinds of block. A hit reaches `damage`, which lets
 * Block handle it first and then changes the picture. `explode` halts the block, puts a cloud
 * behind its picture, sends the cloud's event and, in a second timer started from the first, blows
 * up and reports the death. Red calls `leavePlay` as its cloud starts; Uno stays alive until the
 * blow-up and relies on `dying_` to refuse everything else. What a life changes in the picture is
 * undone in `onReset` and `onPlace`.
 */
#include "controller/monsters/Cloud.hpp"

#include <cmath>

#include "events.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Sprite.hpp"
#include "view/ParticleView.hpp"

namespace iq {

using platform::Prop;

namespace {

// A cloud grows to twice its size and drifts `dx` while it thickens.
platform::TweenParams drift(const platform::DisplayObject& o, double dx, double ms) {
    // The targets come from the object's present scale and x, so both must be at their starting
    // values before the call: from x 0 and scale 1 with dx -45 it ends at x -45 and scale 2.
    platform::TweenParams p;
    p.set(Prop::Alpha, 1)
        .set(Prop::XScale, 2 * o.xScale)
        .set(Prop::YScale, 2 * o.yScale)
        .set(Prop::X, o.x + dx);
    p.time = ms;
    p.easing = platform::easing::outQuad;
    return p;
}

void playClip(const platform::DisplayPtr& o) {
    // A missing part, or one that is no Sprite, fails the cast and is passed over.
    if (auto s = std::dynamic_pointer_cast<platform::Sprite>(o)) {
        s->setFrame(1);
        s->play();
    }
}

}  // namespace

// --- Red ----------------------------------------------------------------------------------------

void Red::hitSound(const BallTouch&) {
    // The count went down first: the first hit plays "red1", the third "red3".
    const int n = def_.hits - hits_;
    if (n >= 1 && n <= 3) playOnFreeChannel(app_, "sfx/red" + std::to_string(n) + ".mp3");
}

void Red::damage(const BallTouch& ball) {
    Block::damage(ball);
    if (hits_ <= 0) return;
    wobble(0);
    const int q = sideOfBall(*this, ball.x, ball.y, false);
    // One unit step per side that `sideOfBall` can return: side 0 moves the eyes by (0, 10), side
    // 1 by (-10, 0). A negative q means no side, and the eyes then fade where they are.
    static constexpr double PUSH[4][2] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
    const double px = q < 0 ? 0 : PUSH[q][0] * EYE_PUSH, py = q < 0 ? 0 : PUSH[q][1] * EYE_PUSH;
    // Of three hits, the first leaves 2 and takes the upper eyes, the second leaves 1 and takes
    // the lower.
    if (auto eyes = picture_->part(hits_ == 1 ? "lowerEyes" : "upperEyes")) {
        platform::TweenParams p;
        p.set(Prop::X, eyes->x + px).set(Prop::Y, eyes->y + py).set(Prop::Alpha, 0);
        p.time = EYE_MS;
        p.easing = platform::easing::inQuad;
        tween(eyes, std::move(p));
    }
    // `recoil` is empty for a Red, so this is where it bumps; a block that is advancing is left to
    // its own movement.
    if (!advancing) bump(ball);
}

// Each finished tween starts the next step, six of 60 ms, and the last turns back to 0 so the Red
// ends upright. Step 0 cancels a wobble still running, so a quick second hit starts over instead
// of running two chains at once.
void Red::wobble(int step) {
    static constexpr double ANGLES[] = {10, -10, 10, -10, 10, 0};
    if (step == 0) wobble_.cancel();
    if (step >= 6) return;
    platform::TweenParams p;
    p.set(Prop::Rotation, ANGLES[step]);
    p.time = WOBBLE_MS;
    p.easing = platform::easing::inOutQuad;
    wobble_ = tween(self(), std::move(p), [step](Block& b) { static_cast<Red&>(b).wobble(step + 1); });
}

void Red::explode(std::optional<std::string> source) {
    if (!alive()) return;
    stopMotion();
    leavePlay();
    stopContacts();
    auto cloud = ParticleView::of(app_).make("redCloud");
    showOverlay(cloud);
    overlayKind_ = "redCloud";
    picture_->insertAt(1, cloud);  // behind the picture
    for (const char* eyes : {"upperEyes", "lowerEyes"})
        if (auto e = picture_->part(eyes)) e->alpha = 0;
    toFront();
    // The two halves part from each other, one 45 to the left and one 45 to the right; a half the
    // picture lacks is skipped.
    for (auto [part, dx] : {std::pair{"cloud1", -CLOUD_DRIFT}, std::pair{"cloud2", CLOUD_DRIFT}}) {
        auto c = cloud->part(part);
        if (!c) continue;
        c->alpha = 0.5;
        playClip(c);
        tween(c, drift(*c, dx, CLOUD_MS));
    }
    // The death comes 100 + 200 = 300 ms after the start, while the drift takes 400, so the
    // blow-up begins on a cloud still spreading. `source` is copied into both callbacks because
    // they run after `explode` has returned.
    after(CLOUD_EVENT_MS, [source](Block& b) {
        auto& red = static_cast<Red&>(b);
        red.sendBareEvent(BLOCK.redCloud);
        red.after(CLOUD_DEATH_MS, [source](Block& k) {
            playOnFreeChannel(k.app(), "sfx/explode.mp3");
            static_cast<Red&>(k).explodeEffect();
            static_cast<Red&>(k).sendDead(source);
        });
    });
}

void Red::acidify() {
    // Tested here as well because the eyes are hidden below whatever the base call does.
    if (!alive()) return;
    InfectableBlock::acidify();
    for (const char* eyes : {"upperEyes", "lowerEyes"})
        if (auto e = picture_->part(eyes)) e->alpha = 0;
}

void Red::warning() {
    InfectableBlock::warning();
    warned = false;
}

// Hits leave the eyes faded and shifted, and a later push starts from where they stand, so they go
// back to the stored home. Without a stored number the present position is kept.
void Red::onReset() {
    wobble_.cancel();
    for (const char* eyes : {"upperEyes", "lowerEyes"}) {
        auto e = picture_->part(eyes);
        if (!e) continue;
        e->x = e->props.get("origX").asNumber(e->x);
        e->y = e->props.get("origY").asNumber(e->y);
        e->alpha = 1;
    }
}

// --- Uno ----------------------------------------------------------------------------------------

void Uno::damage(const BallTouch& ball) {
    Block::damage(ball);
    // Only a clip still on frame 1 moves to the cracked frame; `onPlace` puts it back.
    if (auto c = picture_->clip("clip"); c && c->currentFrame() == 1) c->setFrame(2);
}

void Uno::onPlace() {
    dying_ = false;
    warned = false;
    auto c = picture_->clip("clip");
    if (c) c->setFrame(1);
    const bool right = random(1, 2) == 1;
    direction = right ? "right" : "left";
    if (auto p = picture_->part("pupil"); p && c) {
        // The width is measured after the clip's own transform, since the pupil is placed relative
        // to the clip's x. At a width of 40 the pupil sits 3 to the left of that x for "right" and
        // 10 to its right for "left".
        const double w = c->localTransform().mapRect(c->localBounds()).w;
        p->x = c->x + (right ? -0.075 : 0.25) * w;
    }
}

void Uno::onReset() {
    dying_ = false;
    if (auto b = picture_->part("block")) b->alpha = 1;
}

void Uno::explode(std::optional<std::string> source) {
    // `alive()` stays true throughout the cloud, so without `dying_` a second call would start
    // another cloud and report a second death.
    if (!alive() || dying_) return;
    dying_ = true;
    stopMotion();
    stopContacts();
    auto cloud = ParticleView::of(app_).make("blueCloud");
    showOverlay(cloud);
    overlayKind_ = "blueCloud";
    picture_->insertAt(1, cloud);  // behind the picture
    cloud->alpha = 0.5;
    toFront();
    playClip(cloud->part("cloud"));
    // The cloud moves as a whole, against `direction`: "right" sends it 45 to the left.
    tween(cloud, drift(*cloud, direction == "right" ? -CLOUD_DRIFT : CLOUD_DRIFT, CLOUD_MS));
    after(CLOUD_EVENT_MS, [source](Block& b) {
        auto& uno = static_cast<Uno&>(b);
        uno.sendBareEvent(BLOCK.unoCloud);
        uno.after(CLOUD_DEATH_MS, [source](Block& k) {
            playOnFreeChannel(k.app(), "sfx/explode.mp3");
            auto& dead = static_cast<Uno&>(k);
            dead.explodeEffect();  // only now is it no longer alive
            dead.sendDead(source);
        });
    });
}

void Uno::burn(std::optional<std::string> source) {
    if (!dying_) InfectableBlock::burn(std::move(source));
}
void Uno::acidify() {
    if (!dying_) InfectableBlock::acidify();
}
void Uno::shock() {
    if (!dying_) InfectableBlock::shock();
}
void Uno::beginZombie() {
    if (!dying_) InfectableBlock::beginZombie();
}
void Uno::zombify() {
    if (!dying_) InfectableBlock::zombify();
}

// --- makers -------------------------------------------------------------------------------------

BlockPtr makeRed(App& app, const std::string&) {
    BlockDef def;
    def.kind = "Red";
    // `hitSound` and `damage` are built around this count: three numbered sounds, and two pairs of
    // eyes for the two hits survived.
    def.hits = 3;
    def.burnEndSound = "sfx/redBurn.mp3";
    def.silentKill = true;
    def.ballIsAreaSource = true;
    return Block::create<Red>(app, std::move(def));
}

BlockPtr makeUno(App& app, const std::string&) {
    BlockDef def;
    def.kind = "Uno";
    def.eventType = "uno";
    def.hits = 2;
    def.burnEndSound = "sfx/unoBurn.mp3";
    def.silentKill = true;
    def.ballIsAreaSource = true;
    return Block::create<Uno>(app, std::move(def));
}

}  // namespace iq
