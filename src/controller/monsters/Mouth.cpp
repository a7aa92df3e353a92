#include "controller/monsters/Mouth.hpp"

#include "controller/Ball.hpp"
#include "framework/core/Constants.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/Transition.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Sprite.hpp"

namespace iq {

using platform::Prop;

namespace {

bool present(const std::shared_ptr<Ball>& b) { return b && !b->cleaned() && !b->removed(); }

}  // namespace

BlockDef Mouth::definition() {
    BlockDef d;
    d.kind = "Mouth";
    d.burnEndSound = "sfx/mouthBurn.mp3";
    d.ballIsAreaSource = true;
    return d;
}

void Mouth::onPlace() {
    // The first contact with a ball decides; there is no hit timer.
    std::weak_ptr<Mouth> weak = std::static_pointer_cast<Mouth>(self());
    body_->setCollisionListener([weak](const platform::Collision& c) {
        if (auto m = weak.lock()) m->onContact(c);
    });
}

void Mouth::onContact(const platform::Collision& c) {
    if (!isVisible || !listening_ || !alive() || !c.other) return;
    const BallKind* kind = findBallKind(c.other->name);
    if (!kind) return;
    if (kind->special()) {
        stopContacts();
        after(KILL_DELAY_MS, [kind](Block& b) { static_cast<Mouth&>(b).finishKill(kind); });
    } else if (auto ball = std::dynamic_pointer_cast<Ball>(c.other)) {
        swallow(ball);
    }
}

platform::Point Mouth::mouthIn(const platform::DisplayObject& o, double dy) const {
    const platform::Point at = localToContent(0, dy);
    return o.parent() ? o.parent()->contentToLocal(at.x, at.y) : at;
}

void Mouth::swallow(const std::shared_ptr<Ball>& ball) {
    held_ = ball;
    ball->eaten = true;
    ball->block = self();
    stopContacts();
    if (const auto& body = ball->body()) {
        body->setLinearVelocity(0, 0);
        body->setType(platform::BodyType::Static);
    }
    const platform::Point at = mouthIn(*ball);
    platform::TweenParams p;
    p.set(Prop::X, at.x).set(Prop::Y, at.y);
    if (ball->kind().id == BallKindId::Ball) p.set(Prop::XScale, 0.5 * ball->xs).set(Prop::YScale, 0.5 * ball->xs);
    p.time = SWALLOW_MS;
    p.easing = platform::easing::inQuad;
    swallow_ = Transition::of(app_).to(ball, std::move(p));
    // Timed apart from the tween, which ends quietly when the ball goes meanwhile.
    chew_ = after(SWALLOW_MS, [](Block& b) { static_cast<Mouth&>(b).chew(); });
}

void Mouth::chew() {
    auto ball = held_.lock();
    if (!present(ball)) {
        chew_ = after(GONE_MS, [](Block& b) { b.explode(); });
        return;
    }
    playOnFreeChannel(app_, "sfx/mouth" + std::to_string(static_cast<int>(random(1, 2))) + ".mp3");
    if (auto c = picture_->clip("clip")) {
        c->setFrame(1);
        c->play();
    }
    ball->isVisible = false;
    chew_ = after(CHEW_MS, [](Block& b) { b.explode(); });
}

void Mouth::spit() { release(true); }

void Mouth::release(bool sound) {
    auto ball = held_.lock();
    held_.reset();
    swallow_.cancel();
    if (!present(ball)) return;
    if (sound) playOnFreeChannel(app_, "sfx/spit.mp3");
    const platform::Point at = mouthIn(*ball, SPIT_BELOW);
    ball->x = at.x;
    ball->y = at.y;
    ball->isVisible = true;
    // The ball's own tween: it runs on whatever becomes of the Mouth.
    platform::TweenParams grow;
    grow.set(Prop::XScale, ball->xs).set(Prop::YScale, ball->xs);
    grow.time = SPIT_SCALE_MS;
    grow.easing = platform::easing::inOutQuad;
    Transition::of(app_).to(ball, std::move(grow));
    if (const auto& body = ball->body(); body && body->valid()) {
        body->setType(platform::BodyType::Dynamic);
        // Towards the middle of the field.
        const double centre = Display::of(app_).metrics().centerX;
        const bool left = localToContent(0, 0).x < centre;
        const double vx = left ? random(1, SPIT_SPEED) : random(-SPIT_SPEED, 1);
        const double vy = random(-SPIT_SPEED, SPIT_SPEED);
        body->setLinearVelocity(vx, vy);
    }
    ball->eaten = false;
    ball->block.reset();
}

void Mouth::explode(std::optional<std::string> source) {
    if (!alive()) return;
    const double delay = present(held_.lock()) ? DEATH_MS : KILL_DELAY_MS;
    spit();
    leavePlay();
    stopContacts();
    stopMotion();
    // The body stays until the blow-up shows, so the spat ball can bounce off the Mouth.
    after(delay, [source](Block& b) {
        static_cast<Mouth&>(b).backInPlay();
        b.Block::explode(source);
    });
}

void Mouth::burn(std::optional<std::string> source) {
    if (!alive()) return;
    spit();
    Block::burn(std::move(source));
}

void Mouth::acidify() {
    if (!alive()) return;
    spit();
    Block::acidify();
}

void Mouth::zombify() {
    if (!alive() || warned) return;
    spit();
    InfectableBlock::zombify();
}

void Mouth::drop() {
    spit();
    if (!alive()) return;
    const double rotationTo = random(-25, 25);
    Block::drop();
    // The Mouth falls with a quadratic ease-in, unless the penalty parked or ended it.
    if (!falling() || cleaned_) return;
    hopTween_.cancel();
    platform::TweenParams fall;
    fall.set(Prop::Y, app_.constants().get("screenBottom").asNumber(480) + 80)
        .set(Prop::Rotation, rotationTo);
    fall.time = DROP_MS;
    fall.easing = platform::easing::inQuad;
    hopTween_ = tween(self(), std::move(fall), [](Block& b) { b.reset(); });
}

Block& Mouth::reset() {
    // Parked while it holds a ball (a refill, the end of a round): the ball goes back into
    // play instead of staying hidden and still for good.
    spit();
    chew_.cancel();
    Block::reset();
    if (auto c = picture_->clip("clip")) c->setFrame(1);
    return *this;
}

void Mouth::clean() {
    // The round is over: a held ball goes back without a sound, for the balls' own clean.
    release(false);
    Block::clean();
}

BlockPtr makeMouth(App& app, const std::string&) {
    return Block::create<Mouth>(app, Mouth::definition());
}

}  // namespace iq
