#include "controller/monsters/Bouncer.hpp"

#include "framework/display/Display.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Sprite.hpp"

namespace iq {

using platform::Prop;

namespace {

constexpr const char* HIGHLIGHTS[] = {"h1", "h2", "h3", "h4"};

}  // namespace

BlockDef Bouncer::definition() {
    BlockDef d;
    d.kind = "Bouncer";
    d.hits = HITS;
    d.bounce = BOUNCE;
    d.ballIsAreaSource = true;
    d.acidDissolves = true;
    // A square with cut corners in quarters, drawn for a block group 33 wide and 29 high
    // (x from 6.5 to 32, y from -1 to 24.5, split at x = 20 and y = 12) and moved so that its
    // centre is the picture's: the ball meets it on every side where it meets the picture.
    d.polygons = [](double w, double h) -> std::vector<std::vector<platform::Point>> {
        constexpr double W = 33, H = 29, MX = W - 13, MY = H - 17;
        const double dx = w / 2 - (6.5 + W - 1) / 2, dy = h / 2 - (-1 + H - 4.5) / 2;
        std::vector<std::vector<platform::Point>> quarters = {
            {{6.5, 3}, {10, -1}, {MX, -1}, {MX, MY}, {6.5, MY}},
            {{MX, -1}, {W - 5, -1}, {W - 1, 3}, {W - 1, MY}, {MX, MY}},
            {{6.5, MY}, {MX, MY}, {MX, H - 4.5}, {10, H - 4.5}, {6.5, H - 8}},
            {{MX, MY}, {W - 1, MY}, {W - 1, H - 9}, {W - 5, H - 4.5}, {MX, H - 4.5}},
        };
        for (auto& q : quarters)
            for (platform::Point& p : q) p = {p.x + dx, p.y + dy};
        return quarters;
    };
    return d;
}

void Bouncer::build() {
    Block::build();
    xs_ = xScale;
}

void Bouncer::onPlace() {
    // Only the end of a contact counts, and no hit timer runs.
    std::weak_ptr<Bouncer> weak = std::static_pointer_cast<Bouncer>(self());
    body_->setCollisionListener([weak](const platform::Collision& c) {
        if (auto b = weak.lock()) b->onContact(c);
    });
}

int& Bouncer::quartersTouched(const platform::DisplayPtr& ball) {
    std::erase_if(touching_, [](const auto& t) { return t.first.expired(); });
    for (auto& [b, n] : touching_)
        if (b.lock() == ball) return n;
    return touching_.emplace_back(ball, 0).second;
}

void Bouncer::onContact(const platform::Collision& c) {
    if (!isVisible || !listening_ || !c.other) return;
    // A ball may touch two quarters at once: it counts when it has left the last one.
    int& quarters = quartersTouched(c.other);
    if (c.phase == platform::ContactPhase::Began) {
        ++quarters;
        return;
    }
    if (quarters > 0 && --quarters > 0) return;
    const BallKind* ball = findBallKind(c.other->name);
    if (ball && ball->special()) {
        for (int n = 1; n <= HITS; ++n) light(n);
        after(KILL_DELAY_MS, [ball](Block& b) { static_cast<Bouncer&>(b).finishKill(ball); });
        return;
    }
    playOnFreeChannel(app_, "sfx/bounceBouncer.mp3");
    if (hits_ > 0) {
        --hits_;
        light(HITS - hits_);
    }
    pop();
    if (hits_ <= 0) effect_ = after(EXPLODE_MS, [](Block& b) { b.explode(); });
}

void Bouncer::light(int n) {
    if (n < 1 || n > HITS) return;
    if (auto h = picture_->part(HIGHLIGHTS[n - 1])) h->isVisible = true;
}

std::array<bool, 4> Bouncer::lit() const {
    std::array<bool, 4> out{};
    for (int i = 0; i < HITS; ++i)
        if (auto h = picture_->part(HIGHLIGHTS[i])) out[static_cast<std::size_t>(i)] = h->isVisible;
    return out;
}

void Bouncer::pop() {
    popTween_.cancel();
    xScale = yScale = xs_ + POP;
    platform::TweenParams p;
    p.set(Prop::XScale, xs_).set(Prop::YScale, xs_);
    p.time = POP_MS;
    p.easing = platform::easing::linear;
    popTween_ = tween(self(), std::move(p));
}

void Bouncer::explode(std::optional<std::string> source) {
    if (!alive()) return;
    playOnFreeChannel(app_, "sfx/explode.mp3");
    Block::explode(std::move(source));
}

void Bouncer::burn(std::optional<std::string> source) {
    if (!alive()) return;
    effect_.cancel();
    // The overlay shown stays beneath the burnt picture until the Bouncer is parked.
    beneath_ = std::exchange(overlay, nullptr);
    Block::burn(std::move(source));
    if (auto o = std::dynamic_pointer_cast<Picture>(overlay))
        if (auto fire = o->part("fire")) {
            fire->xScale *= OVERLAY_SCALE;
            fire->yScale *= OVERLAY_SCALE;
        }
}

platform::Point Bouncer::burnAt() const { return {0.55 * width_, 0.08 * height_}; }

void Bouncer::placeSmall(const platform::DisplayPtr& o, const char* glow) {
    if (!o) return;
    o->setReferencePoint(platform::Anchor::Center);
    o->xScale *= OVERLAY_SCALE;
    o->yScale *= OVERLAY_SCALE;
    o->x = 18;
    o->y = 10;
    if (auto p = std::dynamic_pointer_cast<Picture>(o))
        if (auto g = p->part(glow)) {
            g->xScale *= OVERLAY_GLOW;
            g->yScale *= OVERLAY_GLOW;
        }
}

void Bouncer::acidify() {
    if (!alive()) return;
    effect_.cancel();
    Block::acidify();
}

void Bouncer::shock() {
    if (!alive()) return;
    // A shock within the 200 ms after the last hit calls that explosion off.
    effect_.cancel();
    Block::shock();
    placeSmall(overlay, "white");
}

void Bouncer::beginZombie() {
    if (!alive() || warned) return;
    effect_.cancel();
    InfectableBlock::beginZombie();
    placeSmall(overlay, "green");
}

void Bouncer::zombify() {
    if (!alive() || warned) return;
    InfectableBlock::zombify();
}

void Bouncer::warning() {
    // The shake and the embers, without the red overlay; an overlay shown stays.
    platform::DisplayPtr shown = std::exchange(overlay, nullptr);
    const std::string kind = overlayKind();
    Block::warning();
    removeOverlay();
    overlay = shown;
    overlayKind_ = kind;
}

Block& Bouncer::reset() {
    touching_.clear();
    effect_.cancel();
    popTween_.cancel();
    if (beneath_) Display::remove(beneath_);
    beneath_ = nullptr;
    Block::reset();
    if (cleaned_) return *this;
    xScale = yScale = xs_;
    for (const char* h : HIGHLIGHTS)
        if (auto part = picture_->part(h)) part->isVisible = false;
    // A parked Bouncer is never handed out again.
    retire();
    return *this;
}

BlockPtr makeBouncer(App& app, const std::string&) {
    return Block::create<Bouncer>(app, Bouncer::definition());
}

}  // namespace iq
