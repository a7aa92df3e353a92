/*
 * Runs the Ogre and the Skull, two blocks that die slowly behind a beam. explode() freezes the
 * block, shows the beam and starts a shake, then two timers send the beam event and the death.
 * Ogre and Skull fill in the steps through showBeam(), startDeathShake() and beforeBlowUp().
 * dying_ guards this stretch: a second explode() and new effects such as burning or acid are
 * refused. onReset() drops the old frame work and puts the pictures back, so a block can live
 * again.
 */
#include "controller/monsters/Beam.hpp"

#include <cmath>

#include "config.hpp"
#include "controller/ShakeStep.hpp"
#include "events.hpp"
#include "framework/core/Constants.hpp"
#include "framework/events/Manager.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Sprite.hpp"
#include "view/ParticleView.hpp"

namespace iq {

using platform::Prop;

namespace {

// Only direct children are started; sprites in nested groups and children of other kinds are
// passed over.
void playSprites(platform::Group& g) {
    for (const auto& c : g.children())
        if (auto s = std::dynamic_pointer_cast<platform::Sprite>(c)) s->play();
}

double contentOf(App& app, const char* key, double fallback) {
    return app.constants().get(key).asNumber(fallback);
}

}  // namespace

// --- the shared beam ------------------------------------------------------------------------

void BeamBlock::explode(std::optional<std::string> source) {
    // Without this check a second kill during the delay would start another beam and send the
    // death twice.
    if (!alive() || dying_) return;
    dying_ = true;
    stopMotion();
    stopContacts();
    // The old overlay has to go before showBeam(), since growBeam() puts the beam in as the new
    // overlay.
    removeOverlay();
    showBeam();
    toFront();
    playOnChannel(app_, "sfx/blast.mp3", GameConstants::of(app_).channels.beam);
    startDeathShake();
    const EventRecord beam = def_.kind == "Ogre" ? BLOCK.ogreBeam : BLOCK.skullBeam;
    // Both delays count from this moment, not one from the other. The event is chosen now and
    // copied into the callback.
    after(BEAM_EVENT_MS, [beam](Block& b) { static_cast<BeamBlock&>(b).sendBareEvent(beam); });
    after(BEAM_DEATH_MS, [source](Block& b) {
        auto& k = static_cast<BeamBlock&>(b);
        // The subclass stops its remaining frame work before the effect, and the death goes out
        // last with the source given at the start.
        k.beforeBlowUp();
        k.explodeEffect();
        k.sendDead(source);
    });
}

// This and the four overrides below drop effects that arrive while the beam is showing; before
// that they pass straight on to InfectableBlock.
void BeamBlock::burn(std::optional<std::string> source) {
    if (!dying_) InfectableBlock::burn(std::move(source));
}
void BeamBlock::acidify() {
    if (!dying_) InfectableBlock::acidify();
}
void BeamBlock::shock() {
    if (!dying_) InfectableBlock::shock();
}
void BeamBlock::beginZombie() {
    if (!dying_) InfectableBlock::beginZombie();
}
void BeamBlock::zombify() {
    if (!dying_) InfectableBlock::zombify();
}

// `across` is the scale that grows, and the caller sets the other one beforehand. The Ogre's beam
// opens in YScale from 0.1 to 1, the Skull's in XScale from 0.1 to 1.1, both fading in from alpha
// 0.
void BeamBlock::growBeam(const PicturePtr& beam, const std::string& kind, Prop across,
                         double from, double to, double ms) {
    showOverlay(beam);
    overlayKind_ = kind;
    picture_->insertAt(1, beam);  // behind the picture
    playSprites(*beam);
    beam->alpha = 0;
    beam->set(across, from);
    platform::TweenParams p;
    p.set(Prop::Alpha, 1).set(across, to);
    p.time = ms;
    p.easing = platform::easing::outBounce;
    tween(beam, std::move(p));
}

void BeamBlock::onReset() {
    dying_ = false;
    deathShake_ = nullptr;  // the life's frame work is gone with it
}

// --- Ogre ---------------------------------------------------------------------------------------

void Ogre::hitSound(const BallTouch&) {
    // With 3 hits, the first leaves hits_ at 2, so n is 1 and ogre1 plays; the last plays ogre3.
    const int n = def_.hits - hits_;  // the count went down first
    if (n >= 1 && n <= 3) playOnFreeChannel(app_, "sfx/ogre" + std::to_string(n) + ".mp3");
}

void Ogre::damage(const BallTouch& ball) {
    Block::damage(ball);
    if (auto lid = picture_->part("eyelid")) {
        platform::TweenParams p;
        p.set(Prop::Y, lid->y + LID_STEP);
        p.time = LID_MS;
        p.easing = platform::easing::inOutQuad;
        tween(lid, std::move(p));
    }
    auto glow = picture_->clip("glow");
    if (!glow) return;
    // The base call has already counted the hit: of three, the first leaves 2 and starts the glow
    // at half strength, and the second leaves 1 and makes it full.
    if (hits_ == 2) {
        glow->isVisible = true;
        glow->alpha = 0.5;
        glow->play();
    } else if (hits_ < 2) {
        glow->alpha = 1;
    }
}

void Ogre::look(double bx, double by) {
    if (std::hypot(bx - cx, by - cy) >= LOOK_RANGE) return;
    // Subtracting 90 makes straight below 0, as y grows downwards. A ball level on the right gives
    // -90, limited to -40; one level on the left gives 90, limited to 40.
    double t = std::ceil(std::atan2(by - cy, bx - cx) * 180.0 / M_PI) - 90;
    // A ball up and to the left gives for example -135 - 90 = -225. Without this case the next
    // test would turn the pupil to the right.
    if (t < -180) t = 40;
    else if (t < -40) t = -40;
    else if (t > 40) t = 40;
    target_ = t;
}

void Ogre::onPlace() {
    if (auto pupil = picture_->part("pupil")) pupil->rotation = 0;
    // Each game frame closes a tenth of the gap to target_: from 0 towards 40 the pupil goes to 4,
    // then 7.6. look() only sets the target, so the pupil never jumps.
    pupilEase_ = everyGameFrame([](Block& b) {
        auto& o = static_cast<Ogre&>(b);
        if (auto pupil = o.picture_->part("pupil"))
            pupil->rotation += (o.target_ - pupil->rotation) / 10;
    });
    std::weak_ptr<Block> weak = self();
    app_.manager().listen(lifeScope_, BALL.name, [this, weak](const AppEvent& e) {
        // The weak pointer is tested before `this` is used. Other BALL events and positions that
        // aren't numbers are ignored.
        if (weak.expired() || !e.is(BALL.collision)) return;
        const Value x = e.get(FIELD.x), y = e.get(FIELD.y);
        if (x.isNumber() && y.isNumber()) look(x.asNumber(), y.asNumber());
    });
}

void Ogre::onReset() {
    BeamBlock::onReset();
    pupilEase_ = nullptr;
    if (auto lid = picture_->part("eyelid")) {
        // The first reset takes the lid's present y as its home, so it has to come before any hit
        // lowers the lid. Later resets return to that value.
        if (!lidKnown_) {
            lidHome_ = lid->y;
            lidKnown_ = true;
        }
        lid->y = lidHome_;
    }
    if (auto glow = picture_->clip("glow")) {
        glow->alpha = 0;
        glow->isVisible = false;
        glow->pause();
    }
}

void Ogre::showBeam() {
    auto beam = ParticleView::of(app_).make("ogreBeam");
    const double w = beam->localBounds().w;
    // Stretches the beam to 2.5 screen widths: a width of 400 on a 320 screen gives a scale of 2.
    // An empty beam keeps its scale, which avoids dividing by zero.
    if (w > 0) beam->xScale = contentOf(app_, "screenWidth", 320) * 2.5 / w;
    growBeam(beam, "ogreBeam", Prop::YScale, 0.1, 1, BEAM_IN_MS);
}

void Ogre::startDeathShake() {
    if (advancing) return;
    oy = cy;
    deathShake_ = everyGameFrame([](Block& b) {
        auto& o = static_cast<Ogre&>(b);
        // While its row slides down it stands still, and shakes about its new home after.
        if (o.advancing) {
            o.slid_ = true;
            return;
        }
        // The first frame after a slide takes the new cy as the centre of the shake, or the steps
        // would still be measured from the old row.
        if (o.slid_) o.oy = o.cy;
        o.slid_ = false;
        const double step = shakeStep(o.app_.engine().random(), o.cy, o.oy, SHAKE);
        // Picture and logical centre move by the same step, so they stay together.
        o.y += step;
        o.cy += step;
    });
}

void Ogre::beforeBlowUp() {
    stopFrameWork(pupilEase_);
    stopFrameWork(returnOp_);
    playOnFreeChannel(app_, "sfx/explode.mp3");
}

// --- Skull --------------------------------------------------------------------------------------

void Skull::flash(bool fade) {
    auto red = picture_->part("red");
    if (!red) return;
    red->isVisible = true;
    red->alpha = 1;
    // Each flash restarts the hold at full red. If a fade is already running it goes on from
    // there, so no second one is started.
    hold_ = RED_HOLD;
    if (!fade || redFade_) return;
    redFade_ = everyGameFrame([](Block& b) {
        auto& s = static_cast<Skull&>(b);
        auto r = s.picture_->part("red");
        // Once the hold runs out, alpha drops by RED_FADE per frame. At RED_FADE or below it is
        // set to 0 and the work ends, so alpha never goes negative.
        if (--s.hold_ > 0 || !r) return;
        r->alpha -= RED_FADE;
        if (r->alpha > RED_FADE) return;
        r->alpha = 0;
        r->isVisible = false;
        s.stopRedFade();
    });
}

void Skull::stopRedFade() { stopFrameWork(redFade_); }

void Skull::damage(const BallTouch& ball) {
    // Read before the base lowers the count, so a touch with no hits left gives no flash.
    const bool counted = hits_ > 0;
    Block::damage(ball);
    if (counted) flash();
    if (hits_ <= 0) stopContacts();  // no hit counts between the last one and the kill
}

void Skull::burn(std::optional<std::string> source) {
    // The base makes this check too, but only after stopRedFade() would have changed the picture.
    // acidify() and shock() repeat it to keep flash() from running on a dying block.
    if (!alive() || dying_) return;
    stopRedFade();
    BeamBlock::burn(std::move(source));
}

void Skull::acidify() {
    if (!alive() || dying_) return;
    flash();
    BeamBlock::acidify();
}

void Skull::shock() {
    if (!alive() || dying_) return;
    flash();
    BeamBlock::shock();
}

void Skull::warning() {
    BeamBlock::warning();
    warned = false;
}

void Skull::onPlace() {
    if (auto red = picture_->part("red")) {
        red->isVisible = false;
        red->alpha = 1;
    }
    hold_ = 0;
}

void Skull::onReset() {
    BeamBlock::onReset();
    // A handle left over from the last life would make flash() believe a fade is running, and the
    // red would never fade.
    redFade_ = nullptr;
    hold_ = 0;
}

void Skull::showBeam() {
    // A fade still running would take away the red that the next line turns on for good.
    stopRedFade();
    flash(false);  // red to the end
    auto beam = ParticleView::of(app_).make("skullBeam");
    // With the anchor at the centre, the beam widens evenly to both sides.
    beam->setReferencePoint(platform::Anchor::Center);
    const double h = beam->localBounds().h;
    if (h > 0) beam->yScale = contentOf(app_, "screenHeight", 480) * 2.5 / h;
    growBeam(beam, "skullBeam", Prop::XScale, 0.1, 1.1, BEAM_IN_MS);
}

// Shakes sideways about ox. A row sliding down doesn't change cx, so the Ogre's handling of
// `advancing` isn't needed.
void Skull::startDeathShake() {
    ox = cx;
    deathShake_ = everyGameFrame([](Block& b) {
        auto& s = static_cast<Skull&>(b);
        const double step = shakeStep(s.app_.engine().random(), s.cx, s.ox, SHAKE);
        s.x += step;
        s.cx += step;
    });
}

void Skull::beforeBlowUp() { stopFrameWork(deathShake_); }

// --- makers -------------------------------------------------------------------------------------

BlockPtr makeOgre(App& app, const std::string&) {
    BlockDef def;
    def.kind = "Ogre";
    // hitSound() and the glow steps in damage() are written for 3 hits; with more, the sounds stop
    // after the third and the glow starts later.
    def.hits = 3;
    def.burnEndSound = "sfx/ogreBurn.mp3";
    def.silentKill = true;
    def.ballIsAreaSource = true;
    return Block::create<Ogre>(app, std::move(def));
}

BlockPtr makeSkull(App& app, const std::string&) {
    BlockDef def;
    // explode() compares this text to choose the beam event: any kind other than "Ogre" sends the
    // Skull's.
    def.kind = "Skull";
    def.hits = 3;
    def.silentKill = true;
    def.ballIsAreaSource = true;
    return Block::create<Skull>(app, std::move(def));
}

}  // namespace iq
