// The reactions of a block that the grid and the acid ball start: fire, acid, shock, the
// two steps of an infection, the bottom-row warning and the penalty drop.
#include "config.hpp"
#include "controller/Block.hpp"
#include "controller/ShakeStep.hpp"
#include "controller/WarningParticles.hpp"
#include "framework/core/Constants.hpp"
#include "framework/core/Data.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/util/Audio.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Sprite.hpp"
#include "view/BlockView.hpp"
#include "view/ParticleView.hpp"

namespace iq {

using platform::Prop;

// With the default 40 by 40 content size this gives (19.2, 13).
platform::Point Block::burnAt() const { return {0.48 * width_, 0.325 * height_}; }

void Block::placeWarnOverlay(platform::DisplayObject& o) const {
    o.x = 20;
    o.y = 20;
}

// Leaving play comes first: from then on `alive()` is false, so a second burn, an acid, a shock or
// a drop returns at its guard while the fire is still showing. The block is parked only when the
// overlay's fade ends, 650 + 600 = 1250 ms after the start.
void Block::burn(std::optional<std::string> source) {
    if (!alive()) return;
    leavePlay();
    playOnFreeChannel(app_, "sfx/burn.mp3");
    stopMotion();
    // The body is still active when this call returns; until the deferred step runs,
    // `stopContacts` below is what keeps balls from hitting the block.
    after(KILL_DELAY_MS, [](Block& b) { b.body_->setActive(false); });

    auto burnt = BlockView::of(app_).make(burntName());
    const platform::Point at = burnAt();
    showOverlay(burnt, at.x, at.y);
    overlayKind_ = "burn";
    toFront();
    stopContacts();
    if (auto b = picture_->part("block")) b->alpha = 0;
    if (auto fire = burnt->clip("fire")) fire->play();

    // `source` is captured by value because the step outlives the call. The death event goes out
    // here, while the block is still fading and not yet parked.
    after(BURN_DEAD_MS, [source](Block& b) {
        if (!b.def_.burnEndSound.empty()) playOnFreeChannel(b.app_, b.def_.burnEndSound);
        if (auto o = std::dynamic_pointer_cast<Picture>(b.overlay)) {
            if (auto fire = o->part("fire")) fire->isVisible = false;
            if (auto burntPart = o->part("burnt")) burntPart->isVisible = false;
        }
        if (auto smoke = b.picture_->clip("smoke")) {
            smoke->isVisible = true;
            smoke->setFrame(1);
            smoke->play();
        }
        if (b.overlay) {
            platform::TweenParams p;
            p.set(Prop::Alpha, 0);
            p.time = BURN_FADE_MS;
            b.tween(b.overlay, std::move(p), [](Block& k) { k.reset(); });
        }
        b.sendDead(source);
    });
}

// Unlike `burn`, this leaves the block alive for the 100 ms, because `explode` does nothing on a
// block that is out of play. Contacts stop at once, so no ball can hit it meanwhile.
void Block::acidify() {
    if (!alive()) return;
    removeOverlay();
    stopMotion();
    showOverlay(ParticleView::of(app_).make("acidify"));
    overlayKind_ = "acidify";
    stopContacts();
    after(ACID_MS, [](Block& b) { b.explode(); });
}

void Block::shock() {
    if (!alive()) return;
    auto o = ParticleView::of(app_).make("shock");
    o->setReferencePoint(platform::Anchor::Center);
    showOverlay(o);
    overlayKind_ = "shock";
    Audio& audio = Audio::of(app_);
    const int shockChannel =
        GameConstants::of(app_).channels.shock;
    // A second shock that overlaps the first moves to channel 20. `playOnChannel` skips a busy
    // channel, so a third one is silent.
    if (!audio.isChannelPlaying(shockChannel))
        playOnChannel(app_, "sfx/shocks.mp3", shockChannel);
    else
        playOnChannel(app_, "sfx/shocks.mp3", 20);
    if (auto electric = o->clip("electric")) electric->play();
    // Comparing the object rather than `overlayKind_` also protects a newer shock: with shocks at
    // 0 and 200 ms, the step at 500 ms leaves the second overlay alone and the one at 700 ms
    // removes it.
    std::weak_ptr<platform::DisplayObject> shown = o;
    after(SHOCK_MS, [shown](Block& b) {
        // Only the shock's own overlay goes: a burn or an infection shown since stays.
        if (b.overlay && b.overlay == shown.lock()) b.removeOverlay();
    });
}

void Block::showInfection() {
    showOverlay(ParticleView::of(app_).make("zombify"));
    overlayKind_ = "zombify";
    toFront();
}

// Reuses the overlay `beginZombie` put up, or shows it first when something else holds the slot.
// The block's state is not touched: only its "block" part fades, and the block stays in play.
void Block::playZombify() {
    if (overlayKind_ != "zombify") showInfection();
    auto o = std::dynamic_pointer_cast<Picture>(overlay);
    if (o) {
        if (auto bubbles = o->part("bubbles")) bubbles->isVisible = false;
        if (auto cloud = o->clip("cloud")) {
            cloud->isVisible = true;
            cloud->setFrame(1);
            cloud->play();
        }
    }
    if (auto b = picture_->part("block")) {
        platform::TweenParams p;
        p.set(Prop::Alpha, 0);
        p.time = ZOMBIFY_FADE_MS;
        tween(b, std::move(p));
    }
}

// A warned block is refused because the infection would take the overlay slot from the warning.
void InfectableBlock::beginZombie() {
    if (!alive() || warned) return;
    showInfection();
}

void InfectableBlock::zombify() {
    if (!alive() || warned) return;
    playZombify();
}

// Nothing here tests `alive()`; the `drop` at the end does. `ox` is taken before the first shake
// step, so the shake stays centred on where the block stood.
void Block::warning() {
    shake_ = WARNING_FRAMES;
    warned = true;
    ox = x;
    auto o = ParticleView::of(app_).make("warn");
    showOverlay(o);
    placeWarnOverlay(*o);
    overlayKind_ = "warn";
    o->alpha = 0;
    platform::TweenParams fade;
    fade.set(Prop::Alpha, 1);
    fade.time = WARN_FADE_MS;
    tween(o, std::move(fade));
    toFront();
    if (warnParticles()) {
        // Held weakly so the callback does not keep the block alive; it turns false once the block
        // is gone or out of play.
        std::weak_ptr<Block> weak = self();
        warnParticle = WarningParticles::begin(app_, self(), [weak] {
            auto b = weak.lock();
            return b && b->alive();
        });
    }
    // Without this a repeated warning would leave two frame steps counting `shake_` down at double
    // speed.
    stopFrameWork(shakeOp_);
    shakeOp_ = everyGameFrame([](Block& b) {
        if (b.app_.data().get("paused").asBool()) return;
        --b.shake_;
        // One pixel a frame, never more than one from the centre of the shake.
        const double step = shakeStep(b.app_.engine().random(), b.x, b.ox, 1);
        // The home position moves along with the picture, so the distance between them stays the
        // same.
        b.x += step;
        b.cx += step;
        if (b.shake_ > 0) return;
        // Stopped before the hop starts, or the next frame would start another one.
        b.stopFrameWork(b.shakeOp_);
        platform::TweenParams hop;
        hop.set(Prop::Y, b.y - HOP);
        hop.time = HOP_MS;
        hop.easing = platform::easing::inQuad;
        b.hopTween_ = b.tween(b.self(), std::move(hop), [](Block& k) { k.drop(); });
    });
}

// Reached at the end of the hop or directly, so it ends a shake or hop still under way before the
// fall takes over `y`.
void Block::drop() {
    if (!alive()) return;
    stopFrameWork(shakeOp_);
    shake_ = 0;
    body_->setActive(false);
    state_ = BlockState::Falling;
    hopTween_.cancel();
    const double bottom = app_.constants().get("screenBottom").asNumber(480);
    platform::TweenParams fall;
    // With the fallback of 480 the fall ends at y = 560, turned by a whole number of degrees from
    // -25 to 25.
    fall.set(Prop::Y, bottom + 80).set(Prop::Rotation, random(-25, 25));
    fall.time = DROP_MS;
    fall.easing = platform::easing::inOutQuad;
    hopTween_ = tween(self(), std::move(fall), [](Block& b) { b.reset(); });
    // Sent as the fall begins; the block is parked 3000 ms later.
    sendDead({}, std::string("penalty"));
}

}  // namespace iq
