#include "controller/monsters/MovingKinds.hpp"

#include "events.hpp"
#include "framework/events/Manager.hpp"
#include "platform/Engine.hpp"
#include "platform/Sprite.hpp"

namespace iq {

using platform::Prop;

namespace {

// The warning's embers stop streaming into the block.
void stopEmbers(App& app, Block& b) {
    if (b.warnParticle) app.loop().remove(b.warnParticle);
    b.warnParticle = nullptr;
}

// Calls off a zombie conversion pending on the block (a copy runs: the call clears the field).
void escapeInfection(Block& b) {
    if (auto cancel = b.cancelZombie) cancel();
}

void askForACell(App& app, const BlockPtr& b, const char* type) {
    AppEvent e(BLOCK.findEmpty, Value(b));
    e.with(FIELD.blockType, Value(b->eventType()));
    e.with(FIELD.type, Value(type));
    app.manager().dispatchEvent(e);
}

}  // namespace

// --- Spider -------------------------------------------------------------------------------------

BlockDef Spider::definition() {
    BlockDef d;
    d.kind = "Spider";
    d.hits = HITS;
    d.ballIsAreaSource = true;
    return d;
}

int Spider::clipFrame() const {
    auto c = picture_->clip("clip");
    return c ? c->currentFrame() : 1;
}

void Spider::damage(const BallTouch& ball) {
    Block::damage(ball);
    if (auto c = picture_->clip("clip")) {
        if (ball.special())
            c->setFrame(3);
        else if (c->currentFrame() < 3)
            c->setFrame(c->currentFrame() + 1);
    }
    // The killing hit ends the hopping before the kill follows.
    if (hits_ <= 0) stopFrameWork(hopOp_);
}

void Spider::recoil(const BallTouch& ball) {
    bump(ball);
    hop_ = BUMPED_HOP_FRAMES;
}

void Spider::onPlace() {
    hop_ = HOP_FRAMES + static_cast<int>(random(-HOP_SPREAD, HOP_SPREAD));
    hopOp_ = everyGameFrame([](Block& b) {
        auto& s = static_cast<Spider&>(b);
        if (--s.hop_ > 0) return;
        s.hop_ = HOP_FRAMES;
        s.hopAttempt();
    });
}

void Spider::hopAttempt() {
    stopEmbers(app_, *this);
    escapeInfection(*this);
    // The grid places the spider in its new cell within this call, or leaves it be.
    askForACell(app_, self(), "spider");
}

void Spider::explode(std::optional<std::string> source) {
    if (alive()) stopFrameWork(hopOp_);
    Block::explode(std::move(source));
}

void Spider::burn(std::optional<std::string> source) {
    if (alive()) stopFrameWork(hopOp_);
    Block::burn(std::move(source));
}

void Spider::acidify() {
    if (alive()) stopFrameWork(hopOp_);
    Block::acidify();
}

Block& Spider::reset() {
    stopEmbers(app_, *this);
    stopFrameWork(hopOp_);
    return Block::reset();
}

void Spider::onReset() {
    if (auto c = picture_->clip("clip")) c->setFrame(1);
    if (auto b = picture_->part("block")) b->alpha = 1;
    alpha = 1;
}

BlockPtr makeSpider(App& app, const std::string&) {
    return Block::create<Spider>(app, Spider::definition());
}

// --- Ghost --------------------------------------------------------------------------------------

BlockDef Ghost::definition() {
    BlockDef d;
    d.kind = "Ghost";
    d.picture = "ghost";
    d.eventType = "ghost";
    d.hits = HITS;
    d.ballIsAreaSource = true;
    return d;
}

BlockPtr Ghost::make(App& app, std::optional<platform::Point> at) {
    BlockPtr g = Block::create<Ghost>(app, definition());
    if (at) g->place(at->x, at->y);
    return g;
}

void Ghost::damage(const BallTouch& ball) {
    Block::damage(ball);
    if (hits_ <= 0 || warned || advancing) return;
    playOnFreeChannel(app_, "sfx/ghost" + std::to_string(static_cast<int>(random(1, 4))) + ".mp3");
    // A hit during the fade starts it again from where it is.
    fade_.cancel();
    fadingOut_ = true;
    platform::TweenParams p;
    p.set(Prop::Alpha, 0);
    p.time = FADE_OUT_MS;
    fade_ = tween(self(), std::move(p), [](Block& b) { static_cast<Ghost&>(b).faded(); });
}

void Ghost::faded() {
    fadingOut_ = false;
    stopEmbers(app_, *this);
    stopMotion();
    body_->setActive(false);
    stopContacts();
    if (!alive()) return;
    const std::uint64_t before = life_;
    askForACell(app_, self(), "ghost");
    if (cleaned_ || !alive() || life_ != before) return;
    // No free cell, or standing in the warning row: it comes back where it is instead of
    // staying invisible and out of reach of every ball; in the warning row it warns again.
    const bool wasWarned = warned;
    place(wasWarned ? ox : cx, y);
    if (wasWarned) warning();
}

void Ghost::place(double px, double py) {
    if (!alive()) {
        reset();
        backInPlay();
    }
    stopMotion();
    stopEmbers(app_, *this);
    escapeInfection(*this);
    removeOverlay();
    stopContacts();
    body_->setActive(false);
    // A new life in the new cell: what the old one left pending does nothing.
    ++life_;
    ++epoch_;
    fade_.cancel();
    fadingOut_ = false;
    body_->setBullet(true);
    isVisible = true;
    x = cx = px;
    y = cy = py;
    if (auto b = picture_->part("block")) {
        b->alpha = 1;
        b->isVisible = true;
    }
    alpha = 0;
    platform::TweenParams in;
    in.set(Prop::Alpha, 1);
    in.time = FADE_IN_MS;
    fade_ = tween(self(), std::move(in));
    // Out of reach for its first 100 ms, and for good when it died in them.
    after(SOLID_MS, [](Block& b) {
        if (!b.alive()) return;
        b.body()->setActive(true);
        auto& g = static_cast<Ghost&>(b);
        g.listening_ = true;
        std::weak_ptr<Block> weak = g.self();
        g.body_->setCollisionListener([weak](const platform::Collision& c) {
            if (auto k = weak.lock()) k->collision(c);
        });
    });
}

void Ghost::acidify() {
    if (!alive()) return;
    InfectableBlock::acidify();
    if (fadingOut_) {
        fade_.cancel();
        fadingOut_ = false;
    }
}

BlockPtr makeGhost(App& app, const std::string&) { return Ghost::make(app); }

}  // namespace iq
