/*
 * Runs a block through its lives: the picture and physics body are built once, then the block is
 * placed, hit, killed and parked for the next placing. Contacts enter through collision, which
 * turns them into hits; the last hit starts a short Killing state, after which finishKill chooses
 * the ending by the ball's kind and the events go out. Deferred callbacks carry the epoch_ they
 * were made in and do nothing once reset or place has raised it. build must come before place, and
 * clean ends the block for good.
 */
#include "controller/Block.hpp"

#include <algorithm>
#include <cmath>

#include "config.hpp"
#include "controller/GameGroup.hpp"
#include "events.hpp"
#include "framework/core/Constants.hpp"
#include "framework/core/Data.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/display/Transition.hpp"
#include "framework/events/Manager.hpp"
#include "framework/util/Audio.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Physics.hpp"
#include "platform/Sprite.hpp"
#include "view/BlockView.hpp"

namespace iq {

using platform::Prop;

Block::Block(App& app, BlockDef def) : app_(app), def_(std::move(def)) {
    // The checks read def_ because def has already been moved from.
    if (def_.picture.empty()) def_.picture = def_.kind;
    if (def_.eventType.empty()) def_.eventType = def_.kind;
    blockType = def_.kind;
    hits_ = def_.hits;
}

Block::~Block() {
    for (auto& [key, t] : hitTimers_) t.cancel();
}

// Works only while a shared_ptr owns the block, so the constructor can't use it; work that needs
// it is done in build.
std::shared_ptr<Block> Block::self() {
    return std::static_pointer_cast<Block>(shared_from_this());
}

double Block::random(double lo, double hi) const {
    // The bounds lose their fractions first: 2.9 counts as 2.
    return static_cast<double>(app_.engine().random().range(static_cast<long long>(lo),
                                                            static_cast<long long>(hi)));
}

void Block::build() {
    picture_ = BlockView::of(app_).make(def_.picture);
    insert(picture_);
    picture_->x = picture_->y = 0;  // the picture's centre is the block's origin
    const platform::Rect r = picture_->localTransform().mapRect(picture_->localBounds());
    width_ = r.w;
    height_ = r.h;

    platform::BodyDef bd;
    bd.type = platform::BodyType::Kinematic;
    // The body takes no part in physics until place switches it on.
    bd.isActive = false;
    auto add = [&](platform::FixtureDef fx) {
        fx.bounce = def_.bounce;
        fx.categoryBits = CATEGORY_BLOCK;
        fx.maskBits = CATEGORY_BALL;
        bd.fixtures.push_back(fx);
    };
    if (def_.polygons) {
        for (std::vector<platform::Point> corners : def_.polygons(r.w, r.h)) {
            // Corners are given from the picture's top left, while fixtures count from the block's
            // origin. For a centred picture of 40 by 30, (0, 0) becomes (-20, -15).
            for (platform::Point& p : corners) p = {r.x + p.x, r.y + p.y};
            add(platform::FixtureDef::polygon(std::move(corners)));
        }
    } else {
        for (const BlockFixture& f : def_.fixtures) {
            // Fixture values are insets from the picture's edges, but topFromBottom measures the
            // top up from the lower edge. With r.y = -15 and r.h = 30, a top of 10 gives -5, or 5
            // from the bottom.
            const double top = f.topFromBottom ? r.y + r.h - f.top : r.y + f.top;
            add(platform::FixtureDef::rect(r.x + f.left, top, r.x + r.w - f.right,
                                           r.y + r.h - f.bottom));
        }
    }
    body_ = app_.engine().physics().world().addBody(self(), bd);
    reset();
}

// --- deferred work of one life --------------------------------------------------------------

std::function<void()> Block::guard(std::function<void(Block&)> fn) {
    // The weak pointer lets a waiting callback outlast the block without keeping it in memory. The
    // epoch stops work left from an earlier life from acting on a block that has since been parked
    // or placed again.
    std::weak_ptr<Block> weak = self();
    const std::uint64_t epoch = epoch_;
    return [weak, epoch, fn = std::move(fn)] {
        auto b = weak.lock();
        if (!b || b->cleaned_ || b->epoch_ != epoch) return;
        fn(*b);
    };
}

platform::TimerHandle Block::after(double ms, std::function<void(Block&)> fn) {
    auto run = guard(std::move(fn));
    auto h = app_.engine().timers().performWithDelay(
        ms, [run](const platform::TimerEvent&) { run(); });
    // The scope cancels the timer when the life ends; the returned handle lets a caller cancel it
    // sooner.
    lifeScope_.defer([h]() mutable { h.cancel(); });
    return h;
}

platform::TweenHandle Block::tween(const platform::DisplayPtr& obj, platform::TweenParams p,
                                   std::function<void(Block&)> onComplete) {
    // A callback given here replaces the one in p; without it, p.onComplete stays as the caller
    // set it and is not guarded.
    if (onComplete) {
        auto run = guard(std::move(onComplete));
        p.onComplete = [run](const platform::DisplayPtr&) { run(); };
    }
    auto h = Transition::of(app_).to(obj, std::move(p));
    lifeScope_.defer([h]() mutable { h.cancel(); });
    return h;
}

LoopOp Block::everyGameFrame(std::function<void(Block&)> fn) {
    // The work repeats each frame until stopFrameWork is called on the returned operation or the
    // life ends.
    auto run = guard(std::move(fn));
    auto op = Loop::operation([run](const platform::FrameEvent&) { run(); });
    app_.loop().add(op, GAME_GROUP);
    // The loop may be gone before a block that outlived its game.
    std::weak_ptr<Module> loop = app_.loop().shared_from_this();
    lifeScope_.defer([loop, op] {
        if (auto l = loop.lock()) static_cast<Loop&>(*l).remove(op, GAME_GROUP);
    });
    return op;
}

void Block::listenBus(std::string_view category,
                      std::function<void(Block&, const AppEvent&)> fn) {
    std::weak_ptr<Block> weak = self();
    const std::uint64_t epoch = epoch_;
    // The same checks as in guard, written out because guard's callbacks can't carry the event.
    app_.manager().listen(lifeScope_, category, [weak, epoch, fn = std::move(fn)](const AppEvent& e) {
        auto b = weak.lock();
        if (!b || b->cleaned_ || b->epoch_ != epoch) return;
        fn(*b, e);
    });
}

// Takes the operation by reference and empties it, so stopping twice does nothing.
void Block::stopFrameWork(LoopOp& op) {
    if (!op) return;
    app_.loop().remove(op, GAME_GROUP);
    op = nullptr;
}

// --- sounds -----------------------------------------------------------------------------------

void Block::playOnFreeChannel(App& app, const std::string& path, int last) {
    Audio& audio = Audio::of(app);
    const int first = GameConstants::of(app).channels.sfx;
    // Takes the first idle channel from first to last, both included. If all are busy the sound is
    // dropped, so nothing already playing is cut off.
    for (int ch = first; ch <= last; ++ch) {
        if (audio.isChannelPlaying(ch)) continue;
        audio.playSFX(path, {.play = {.channel = ch}});
        return;
    }
}

void Block::playOnChannel(App& app, const std::string& path, int channel) {
    Audio& audio = Audio::of(app);
    if (audio.isChannelPlaying(channel)) return;
    audio.playSFX(path, {.play = {.channel = channel}});
}

// --- life cycle -------------------------------------------------------------------------------

void Block::place(double px, double py) {
    // Must come first: it ends the work of the previous life and moves the block off screen, which
    // the position below then overrides.
    reset();
    ++life_;
    // Raised before any work of the new life is set up, as callbacks made earlier than this would
    // never run.
    ++epoch_;
    touched = false;
    x = cx = px;
    y = cy = py;
    body_->setActive(true);
    if (auto b = picture_->part("block")) b->alpha = 1;
    alpha = 1;
    body_->setBullet(true);
    listening_ = true;
    std::weak_ptr<Block> weak = self();
    // The listener holds the block weakly, so the body it is stored in does not keep the block
    // alive.
    body_->setCollisionListener([weak](const platform::Collision& c) {
        if (auto b = weak.lock()) b->collision(c);
    });
    isVisible = true;
    if (auto b = picture_->part("block")) b->isVisible = true;
    state_ = BlockState::Alive;
    if (def_.clipWhilePlaced) {
        if (auto c = picture_->clip("clip")) {
            c->isVisible = true;
            c->alpha = 1;
            c->play();
        }
    }
    if (picture_->has("eyelidClosed")) startBlink();
    // Called last, so the hook finds the block alive, visible and in position.
    onPlace();
}

Block& Block::reset() {
    // The hook is taken out before it is called, so it runs once even if it leads to another
    // reset.
    if (auto hook = std::exchange(parkedHook, nullptr)) hook();
    hits_ = def_.hits;
    if (state_ == BlockState::Killing) state_ = BlockState::Alive;
    stopMotion();
    stopFrameWork(blinkOp_);
    stopFrameWork(returnOp_);
    bumpTween_.cancel();
    for (auto& [key, t] : hitTimers_) t.cancel();
    hitTimers_.clear();
    lifeScope_.clear();
    // Covers callbacks that the cancelling above doesn't reach: their stored epoch no longer
    // matches.
    ++epoch_;
    warnParticle = nullptr;
    // Pending work is stopped for any block, but a cleaned or removed one goes no further, since
    // the rest needs its body and picture.
    if (cleaned_ || removed()) return *this;
    stopContacts();
    removeOverlay();
    touched = false;
    body_->setSensor(false);
    state_ = BlockState::Parked;
    isVisible = false;
    warned = false;
    for (const char* part : {"explosion", "smoke", "eyelidClosed"})
        if (auto p = picture_->part(part)) p->isVisible = false;
    const double sw = app_.constants().get("screenWidth").asNumber(320);
    cx = -sw;
    // x moves by one screen width from where it was, not to a fixed spot: with a width of 320, 100
    // becomes -220 and a second reset gives -540. place sets x afresh.
    x -= sw;
    advancing = false;
    rotation = 0;
    body_->setActive(false);
    if (auto c = picture_->clip("clip")) c->pause();
    onReset();
    return *this;
}

void Block::clean() {
    if (cleaned_) return;
    // Has to run before cleaned_ is set, or reset would return early and skip the parking and
    // onReset.
    reset();
    cleaned_ = true;
    if (body_) body_->remove();
    removeSelf();
    cancelZombie = nullptr;
}

// --- contacts and hits --------------------------------------------------------------------

BallTouch Block::touchOf(const platform::Collision& c, const Block& block) {
    BallTouch t;
    t.fixture = c.selfFixture;
    if (!c.other) return t;
    t.kind = findBallKind(c.other->name);
    // The ball's reference point goes through content space into the parent's space, where the
    // block's own x and y are, so the two can be compared. Without a parent the content position
    // is used.
    const platform::Point at = c.other->localToContent(c.other->xReference, c.other->yReference);
    t.contentX = at.x;
    t.contentY = at.y;
    if (auto* p = block.parent()) {
        const platform::Point local = p->contentToLocal(at.x, at.y);
        t.x = local.x;
        t.y = local.y;
    } else {
        t.x = at.x;
        t.y = at.y;
    }
    return t;
}

// A later tick should judge the side by where the ball is now, so the position is measured again.
// If the ball is gone, the first touch stands in.
BallTouch Block::touchNow(const std::weak_ptr<platform::DisplayObject>& ball,
                          const BallTouch& first, const Block& block) {
    auto o = ball.lock();
    if (!o) return first;
    platform::Collision now;
    now.other = o;
    now.selfFixture = first.fixture;
    return touchOf(now, block);
}

void Block::collision(const platform::Collision& c) {
    if (!alive() || !listening_) return;
    // Keyed by ball and fixture, so a ball touching two fixtures of the block has a timer for
    // each.
    const auto key = std::make_pair(c.other.get(), c.selfFixture);
    if (c.phase == platform::ContactPhase::Began) {
        if (hits_ <= 0 || state_ == BlockState::Killing) return;
        if (auto it = hitTimers_.find(key); it != hitTimers_.end()) it->second.cancel();
        // While the ball rests on the block it deals a hit every 100 ms.
        std::weak_ptr<platform::DisplayObject> ball = c.other;
        const BallTouch first = touchOf(c, *this);
        auto tick = guard([ball, first](Block& b) { b.hit(touchNow(ball, first, b)); });
        hitTimers_[key] = app_.engine().timers().performWithDelay(
            HIT_MS, [tick](const platform::TimerEvent&) { tick(); }, std::max(1, hits_));
        return;
    }
    if (auto it = hitTimers_.find(key); it != hitTimers_.end()) {
        it->second.cancel();
        hitTimers_.erase(it);
    }
    // The end of a contact deals a hit of its own, so a quick bounce costs one hit. A contact of
    // 250 ms costs three: at 100 ms, at 200 ms and on leaving. The block recoils only if it
    // survives and is not advancing.
    const BallTouch t = touchOf(c, *this);
    if (!hit(t) && alive() && !advancing) recoil(t);
}

// Returns true when the block is dying or not in play, which tells collision not to recoil, and
// false when it survives the hit.
bool Block::hit(const BallTouch& ball) {
    if (state_ != BlockState::Alive) return true;
    damage(ball);
    hitReaction(ball);
    if (hits_ > 0) return false;
    // Killing turns away further hits during the delay. The timer also takes the kill out of the
    // contact callback. Only the kind is passed on, since the ball may be gone by then, so the
    // kind must outlive the delay.
    state_ = BlockState::Killing;
    for (auto& [key, t] : hitTimers_) t.cancel();
    hitTimers_.clear();
    const BallKind* kind = ball.kind;
    after(KILL_DELAY_MS, [kind](Block& b) { b.finishKill(kind); });
    return true;
}

void Block::damage(const BallTouch& ball) {
    if (hits_ > 0) {
        --hits_;
        hitSound(ball);
    }
    // A special ball kills whatever is left: from 3 hits a plain ball leaves 2, a special one 0.
    if (ball.special()) hits_ = 0;
}

void Block::hitSound(const BallTouch&) {
    if (def_.hitSounds.empty()) return;
    const int n = static_cast<int>(random(1, std::max(1, def_.hitSoundCount)));
    playOnFreeChannel(app_, def_.hitSounds + std::to_string(n) + ".mp3", def_.lastHitChannel);
}

void Block::finishKill(const BallKind* ball) {
    if (def_.killSwitchesOff) {
        stopContacts();
        body_->setActive(false);
    }
    // A missing kind counts as a plain kill.
    const BallKill kill = ball ? ball->kill : BallKill::Plain;
    const std::string source =
        def_.ballIsAreaSource && ball ? std::string(ball->name) : std::string();
    switch (kill) {
        case BallKill::Burn:
            sendBlockEvent(BLOCK.burnArea, source);
            // Checked again after the event, in case a listener has already ended this block;
            // otherwise it would die twice.
            if (alive()) burn();
            return;
        case BallKill::Bomb:
            sendBlockEvent(BLOCK.bombArea, source);
            playOnChannel(app_, "sfx/bomb.mp3", GameConstants::of(app_).channels.bomb);
            if (alive()) explode();
            return;
        case BallKill::Acid:
            // Blocks that acid can't dissolve leave the switch here and explode like a plain kill.
            if (!def_.acidDissolves) break;
            acidify();
            return;
        case BallKill::Plain:
        case BallKill::Strong: break;
    }
    if (!def_.silentKill)
        playOnFreeChannel(app_, kill == BallKill::Strong ? "sfx/strong.mp3" : "sfx/explode.mp3");
    if (alive()) explode();
}

int sideOfBall(const platform::DisplayObject& block, double x, double y, bool upperLeftIsLeft) {
    double a = DisplayMethods::angleTo(block, x, y);
    // Angles are cut into quarters centred on 0, 90, 180 and 270, giving 0 to 3. 100 gives
    // floor(145 / 90) = 1. Below -45 there is no side unless upperLeftIsLeft wraps it: -60 becomes
    // 300 and gives 3.
    if (a < -45) {
        if (!upperLeftIsLeft) return -1;
        a += 360;
    }
    return std::clamp(static_cast<int>(std::floor((a + 45) / 90)), 0, 3);
}

void Block::bump(const BallTouch& ball) {
    // Without a side the tween still runs, moving nothing, and the return follows as usual.
    const int q = sideOfBall(*this, ball.x, ball.y, def_.upperLeftIsLeft);
    // The target is set from the home position cx, cy and not from the current x, y, so quick
    // repeated bumps don't add up.
    gx = cx;
    gy = cy;
    switch (q) {
        case 0: gy = cy + BUMP; break;
        case 1: gx = cx - BUMP; break;
        case 2: gy = cy - BUMP; break;
        case 3: gx = cx + BUMP; break;
        default: break;
    }
    bumpTween_.cancel();
    stopFrameWork(returnOp_);
    platform::TweenParams p;
    p.set(Prop::X, gx).set(Prop::Y, gy);
    p.time = BUMP_MS;
    p.easing = platform::easing::outQuad;
    bumpTween_ = tween(self(), std::move(p), [](Block& b) {
        b.returnOp_ = b.everyGameFrame([](Block& k) {
            // Adds the rest of the gap and takes the result as the new home. x and gx move by
            // equal steps, so any shift made by other code during the return is kept.
            auto home = [&k] {
                k.x += k.cx - k.gx;
                k.y += k.cy - k.gy;
                k.cx = k.x;
                k.cy = k.y;
                k.stopFrameWork(k.returnOp_);
            };
            // An advancing block closes the gap in one frame, so the return doesn't mix with its
            // advance.
            if (k.advancing) return home();
            const double sx = BUMP_RETURN * (k.cx - k.gx), sy = BUMP_RETURN * (k.cy - k.gy);
            k.x += sx;
            k.y += sy;
            k.gx += sx;
            k.gy += sy;
            // Steps shrink with the gap, so the return ends once both are small. If BUMP_RETURN
            // were 0.5, a gap of -8 would give -4, -2, -1 and -0.5, and home would add the last
            // -0.5.
            if (sx > -1 && sx <= 1 && sy > -1 && sy <= 1) home();
        });
    });
}

// --- the blow-up --------------------------------------------------------------------------

void Block::explode(std::optional<std::string> source) {
    if (!alive()) return;
    // The effect comes first, so listeners to the death find the contacts and the body already
    // off.
    explodeEffect();
    sendDead(std::move(source));
}

// Sends no event itself. The body goes off at once, while the explosion waits for delayMs and the
// block is parked EXPLOSION_RESET_MS after that, even if the picture has no explosion clip.
void Block::explodeEffect(double delayMs, bool sound) {
    shutEyes(true);
    stopMotion();
    removeOverlay();
    leavePlay();
    if (sound) playOnFreeChannel(app_, "sfx/explode.mp3");
    if (auto b = picture_->part("block")) {
        platform::TweenParams p;
        p.set(Prop::Alpha, 0);
        p.time = FADE_MS;
        tween(b, std::move(p));
    }
    stopContacts();
    body_->setActive(false);
    after(delayMs, [](Block& b) {
        if (auto e = b.picture_->clip("explosion")) {
            e->isVisible = true;
            e->setFrame(1);
            e->play();
        }
        b.after(EXPLOSION_RESET_MS, [](Block& k) { k.reset(); });
    });
}

// --- shared pieces ----------------------------------------------------------------------------

void Block::stopMotion() {
    stopFrameWork(shakeOp_);
    shake_ = 0;
    hopTween_.cancel();
}

void Block::stopContacts() {
    listening_ = false;
    if (body_) body_->setCollisionListener(nullptr);
    // Without this a ball resting on the block would go on dealing hits after the listener is
    // gone.
    for (auto& [key, t] : hitTimers_) t.cancel();
    hitTimers_.clear();
}

void Block::sendDead(std::optional<std::string> source, std::optional<std::string> type) {
    AppEvent e(BLOCK.dead, Value(self()));
    // Listeners get the event type, which can differ from blockType, the kind. Source and type are
    // left out when not given.
    e.with(FIELD.blockType, Value(def_.eventType));
    if (source) e.with(FIELD.source, Value(*source));
    if (type) e.with(FIELD.type, Value(*type));
    app_.manager().dispatchEvent(e);
}

void Block::sendBlockEvent(const EventRecord& record, const std::string& source) {
    AppEvent e(record, Value(self()));
    e.with(FIELD.blockType, Value(def_.eventType));
    if (!source.empty()) e.with(FIELD.source, Value(source));
    app_.manager().dispatchEvent(e);
}

void Block::sendBareEvent(const EventRecord& record) {
    app_.manager().dispatchEvent(AppEvent(record, Value(self())));
}

void Block::showOverlay(const platform::DisplayPtr& o, double ox2, double oy2) {
    // Done before the null check, so passing null just clears the overlay. It also empties
    // overlayKind_, so a caller that records a kind must do so afterwards.
    removeOverlay();
    if (!o) return;
    o->x = ox2;
    o->y = oy2;
    picture_->insert(o);
    overlay = o;
}

void Block::removeOverlay() {
    if (overlay) Display::remove(overlay);
    overlay = nullptr;
    overlayKind_.clear();
}

void Block::toFront() {
    if (auto* p = parent()) p->insert(self());
}

void Block::startBlink() {
    stopFrameWork(blinkOp_);
    blink_ = static_cast<int>(random(def_.blinkMin, def_.blinkMax));
    blinkOp_ = everyGameFrame([](Block& b) {
        // The counter runs on below zero: the eyes shut at 0, open again at -BLINK_SHUT, and a new
        // random wait begins.
        --b.blink_;
        if (b.blink_ == 0) b.shutEyes(true);
        if (b.blink_ <= -BLINK_SHUT) {
            b.shutEyes(false);
            b.blink_ = static_cast<int>(b.random(b.def_.blinkMin, b.def_.blinkMax));
        }
    });
}

void Block::shutEyes(bool shut) {
    // Pictures without eyelids are left as they are, so callers needn't check.
    if (auto e = picture_->part("eyelidClosed")) e->isVisible = shut;
}

}  // namespace iq
