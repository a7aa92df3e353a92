/*
 * Turns a ball's physics contacts into events, sounds, sparks and contact marks, and draws the
 * particles of its trail. A touched body is marked so that a lasting contact is not handled twice;
 * the mark comes off at once for walls and after a short timer for lines and the reset sensor,
 * while other bodies keep it as far as this code goes. For an acid ball the pre-contact step
 * merely queues the block, and the following contact event dissolves it.
 */
#include "controller/BallContacts.hpp"

#include <memory>

#include "config.hpp"
#include "controller/Ball.hpp"
#include "events.hpp"
#include "framework/core/Data.hpp"
#include "framework/core/Platform.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/events/Manager.hpp"
#include "framework/util/Audio.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Stage.hpp"
#include "platform/Timers.hpp"
#include "platform/Tweens.hpp"
#include "view/BallView.hpp"
#include "view/PictureParts.hpp"
#include "view/SparkView.hpp"

namespace iq {

using platform::Prop;

// A body that is neither a BallTarget nor a Block yields the defaults, and onCollision then treats
// it like an ordinary block.
ContactFacts contactFacts(platform::DisplayObject& other) {
    ContactFacts f;
    if (auto* t = dynamic_cast<BallTarget*>(&other)) {
        f.position = t->position;
        return f;
    }
    if (auto* b = dynamic_cast<Block*>(&other)) {
        f.isBlock = true;
        f.blockType = b->blockType;
        f.powerupType = b->powerupType;
    }
    return f;
}

// Tries the types in the same order as setTouched, so a mark is read from the place it was written
// to.
bool isTouched(platform::DisplayObject& other) {
    if (auto* t = dynamic_cast<BallTarget*>(&other)) return t->touched;
    if (auto* b = dynamic_cast<Block*>(&other)) return b->touched;
    return other.props.get("touched").asBool();
}

void setTouched(platform::DisplayObject& other, bool on) {
    if (auto* t = dynamic_cast<BallTarget*>(&other)) {
        t->touched = on;
        return;
    }
    if (auto* b = dynamic_cast<Block*>(&other)) {
        b->touched = on;
        return;
    }
    other.props.set("touched", on);
}

void acidifyBlock(platform::DisplayObject& block) {
    if (auto* b = dynamic_cast<Block*>(&block)) b->acidify();
}

namespace {

// The module-wide half-rate parity of the trail emitters.
struct TrailParity : Object {
    int value = 0;
};

// Returns a reference into the object the registry holds, so the caller's change is kept for the
// next frame and shared by all trails of the app.
int& trailParity(App& app) {
    static constexpr const char* KEY = "Ball.trailParity";
    auto p = app.registry().get(KEY).as<TrailParity>();
    if (!p) {
        p = std::make_shared<TrailParity>();
        app.registry().set(KEY, Value(p));
    }
    return p->value;
}

}  // namespace

void Ball::onPreCollision(platform::PreCollision& c) {
    // Inside the step: only switch the contact off and ask for the sensor; the block's
    // own reaction waits for the contact event after the step.
    if (!c.other || !c.otherBody) return;
    const ContactFacts f = contactFacts(*c.other);
    if (!f.isBlock) return;
    // From now on the block reports contacts without pushing the ball back; the line below also
    // lifts the contact already being solved.
    c.otherBody->setSensor(true);
    c.setEnabled(false);
    // The same block can come up several times before the queue is emptied, and must be dissolved
    // once.
    for (const auto& w : toAcidify_)
        if (w.lock() == c.other) return;
    toAcidify_.push_back(c.other);
}

void Ball::acidifyPending() {
    if (toAcidify_.empty()) return;
    // The queue is emptied before any block reacts, so blocks added meanwhile land in a fresh list
    // and do not disturb this loop.
    auto pending = std::exchange(toAcidify_, {});
    if (parent()) parent()->insert(self());
    for (const auto& w : pending)
        if (auto block = w.lock()) acidifyBlock(*block);
}

void Ball::onCollision(const platform::Collision& c) {
    if (cleaned_ || !c.other) return;
    // Comes before the touched check, so queued blocks dissolve even when the present contact
    // itself is not handled any further.
    acidifyPending();
    // The first contact ends a launched ball's free flight; from here on its speed is regulated.
    startRegulator();
    platform::DisplayObject& other = *c.other;
    platform::Timers& timers = app_.engine().timers();
    std::weak_ptr<platform::DisplayObject> weakOther = c.other;
    std::weak_ptr<Ball> weak = self();
    App* app = &app_;
    // One death a ball: leaving the sensor again says nothing more.
    if (other.name == "resetBlock" && alive) {
        alive = false;
        // The listener of this event cleans the ball, so it is sent from a timer and not from the
        // middle of the contact handling. The sensor's mark is cleared then even if the ball is
        // gone, ready for the next one.
        timers.performWithDelay(
            EVENT_DELAY_MS, [app, weak, weakOther](const platform::TimerEvent&) {
                if (auto b = weak.lock())
                    app->manager().dispatchEvent(AppEvent(BALL.die, Value(b)));
                if (auto o = weakOther.lock()) setTouched(*o, false);
            });
    }
    if (isTouched(other)) return;
    setTouched(other, true);
    app_.manager().dispatchEvent(AppEvent(BALL.collision).with(FIELD.x, x).with(FIELD.y, y));

    Audio& audio = Audio::of(app_);
    // 0 means that no bounce channel is free, and then the bounce is silent. With 30 busy and 31
    // free, 31 is taken.
    int channel = 0;
    for (int ch = FIRST_BOUNCE_CHANNEL; ch <= LAST_BOUNCE_CHANNEL; ++ch)
        if (!audio.isChannelPlaying(ch)) {
            channel = ch;
            break;
        }
    // The end of a contact is reported here too, so sounds and sparks are tied to its beginning.
    const bool began = c.phase == platform::ContactPhase::Began;
    const bool acid = kind_->kill == BallKill::Acid;
    platform::Random& rnd = app_.engine().random();
    auto playOn = [&audio](const std::string& path, int ch) {
        audio.playSFX(path, {.play = {.channel = ch}});
    };
    auto acidSound = [&, app] {
        const int acidChannel = GameConstants::of(*app).channels.acid;
        if (!audio.isChannelPlaying(acidChannel))
            playOn("sfx/acid" + std::to_string(rnd.range(1, 3)) + ".mp3", acidChannel);
    };
    const ContactFacts facts = contactFacts(other);

    if (other.name == "line") {
        // The phase and channel are copied in, because the collision record is not at hand when
        // the timer fires. The line is unmarked in any case, but its event is sent only if the
        // ball still exists.
        timers.performWithDelay(EVENT_DELAY_MS, [app, weak, weakOther, channel, began,
                                                 acid](const platform::TimerEvent&) {
            if (auto o = weakOther.lock()) setTouched(*o, false);
            Audio& a = Audio::of(*app);
            if (acid) {
                const int acidChannel = GameConstants::of(*app).channels.acid;
                if (!a.isChannelPlaying(acidChannel))
                    a.playSFX(
                        "sfx/acid" + std::to_string(app->engine().random().range(1, 3)) + ".mp3",
                        {.play = {.channel = acidChannel}});
            } else if (channel && began) {
                a.playSFX("sfx/bounceNormal.mp3", {.play = {.channel = channel}});
            }
            if (weak.lock()) app->manager().dispatchEvent(BALL.line);
        });
    } else if (other.name == "wall") {
        // A wall is hit again and again, so its mark is lifted at once and the next contact is
        // handled in full.
        setTouched(other, false);
        if (began && facts.position != "bottom") {
            if (acid)
                acidSound();
            else if (channel)
                playOn("sfx/bounceWall.mp3", channel);
            sparks(facts.position);
        }
    } else if (facts.powerupType == PowerupType::Bomb) {
        if (began) {
            const int bombChannel = GameConstants::of(app_).channels.bomb;
            // The bomb has a channel of its own and is not started again while it still sounds.
            if (!audio.isChannelPlaying(bombChannel)) playOn("sfx/bomb.mp3", bombChannel);
        }
    } else if (facts.blockType == "Zombie") {
        if (channel && began) playOn("sfx/bounceZombie.mp3", channel);
    } else if (channel && began) {
        // Anything without a case of its own, plain blocks included, gets one of five bounce
        // sounds.
        playOn("sfx/bounce" + std::to_string(rnd.range(1, 5)) + ".mp3", channel);
    }
}

// A ball at (30, 200) touching the left wall sparks from (10, 200) at angle 0. Any side other than
// left or right is treated as the top; the caller has already ruled out the bottom.
void Ball::sparks(const std::string& side) {
    // Moved 20 towards the wall, flying away from it.
    const platform::Point at = localToContent(0, 0);
    if (side == "left")
        sparkRays(app_, at.x - 20, at.y, 0);
    else if (side == "right")
        sparkRays(app_, at.x + 20, at.y, 180);
    else
        sparkRays(app_, at.x, at.y - 20, 90);
}

// --- trails ----------------------------------------------------------------------------

void Ball::startTrail() {
    // putInPlay may run again for the same ball, which must not double the trail.
    if (trail_ || cleaned_) return;
    std::weak_ptr<Ball> weak = self();
    trail_ = app_.loop().add(scope_, [weak](const platform::FrameEvent&) {
        if (auto b = weak.lock()) b->emitTrail();
    });
}

void Ball::emitTrail() {
    // A pause skips the frame but keeps the loop operation, so the trail goes on afterwards.
    if (app_.data().get("paused").asBool()) return;
    if (app_.platform().record().android) {
        int& parity = trailParity(app_);
        // On Android the parity runs 1, 0, 1, 0, so a single trail emits in every second frame.
        parity = (parity + 1) % 2;
        if (parity != 1) return;
    }
    // A ball that has left the stage takes its own emitter out of the loop.
    if (cleaned_ || removed() || !onStage()) {
        if (trail_) app_.loop().remove(trail_);
        trail_.reset();
        return;
    }
    Display& d = Display::of(app_);
    platform::Random& rnd = app_.engine().random();
    // The particles go into the stage's root and not into the ball's group, so the position is
    // needed in content coordinates.
    const platform::Point at = localToContent(0, 0);
    const double px = at.x + static_cast<double>(rnd.range(-TRAIL_SPREAD, TRAIL_SPREAD));
    const double py = at.y + static_cast<double>(rnd.range(-TRAIL_SPREAD, TRAIL_SPREAD));
    platform::DisplayPtr particle;
    const auto& root = d.stage().root();
    if (kind_->trail == BallTrail::Stars) {
        auto star =
            BallView::of(app_).sheet().still("star" + std::to_string(rnd.range(1, 4)) + "Particle");
        // Without a star picture this frame emits nothing.
        if (!star) return;
        picture::fitWidth(*star, static_cast<double>(rnd.range(4, 12)));
        root->insert(star);
        particle = star;
    } else {
        auto dot = d.newCircle(root, 0, 0, static_cast<double>(rnd.range(1, 5)));
        const bool fire = kind_->trail == BallTrail::Fire;
        // Fire mixes strong red with some green and hardly any blue; the other dot trail leans
        // towards green.
        const double r = static_cast<double>(fire ? rnd.range(200, 255) : rnd.range(140, 215));
        const double g = static_cast<double>(fire ? rnd.range(20, 150) : rnd.range(200, 223));
        const double b = static_cast<double>(fire ? rnd.range(0, 20) : rnd.range(30, 70));
        DisplayMethods::setFillColor(dot, r, g, b);
        particle = dot;
    }
    particle->x = px;
    particle->y = py;
    platform::TweenParams p;
    // The start lies up to 10 from the ball's centre on each axis and the drift adds up to 25, so
    // a particle ends at most 35 from where the ball was.
    p.set(Prop::X, px + static_cast<double>(rnd.range(-TRAIL_DRIFT, TRAIL_DRIFT)))
        .set(Prop::Y, py + static_cast<double>(rnd.range(-TRAIL_DRIFT, TRAIL_DRIFT)))
        .set(Prop::Alpha, 0);
    p.time = TRAIL_MS;
    p.easing = platform::easing::outQuad;
    // The particle removes itself and has no tie to the ball, so a trail fades out properly even
    // after the ball is cleaned.
    p.onComplete = [](const platform::DisplayPtr& o) { Display::remove(o); };
    app_.engine().tweens().to(particle, std::move(p));
}

}  // namespace iq
