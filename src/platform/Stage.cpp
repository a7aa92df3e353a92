#include "platform/Stage.hpp"

#include "platform/Engine.hpp"
#include "platform/Sprite.hpp"

namespace iq::platform {

namespace {

// Collects, top-most first, the hit objects with listeners under g; true when any object
// under g was hit at all (which makes g itself hit).
bool collect(const Group& g, double cx, double cy, std::vector<DisplayPtr>& out) {
    bool any = false;
    const auto& kids = g.children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        const DisplayPtr& c = *it;
        if (c->removed()) continue;
        const bool hidden = !c->isVisible || c->alpha <= 0;
        if (hidden && !c->isHitTestable) continue;
        if (c->mask && c->isHitTestMasked) {
            Point l = c->contentToLocal(cx, cy);
            if (!c->maskAllows(l.x, l.y)) continue;
        }
        bool hit = false;
        if (auto* sub = dynamic_cast<const Group*>(c.get()))
            hit = collect(*sub, cx, cy, out);
        else
            hit = c->hitTest(cx, cy);
        if (!hit) continue;
        any = true;
        if (c->hasTouchListeners()) out.push_back(c);
    }
    return any;
}

}  // namespace

Stage::Stage(Engine& e)
    : engine_(e), root_(Group::make()), sprites_(std::make_shared<SpriteDriver>(e.clock())) {
    root_->isStageRoot_ = true;
    // Sprites send their loop and end events with the frame event.
    engine_.addFrameListener([d = std::weak_ptr<SpriteDriver>(sprites_)](const FrameEvent&) {
        if (auto s = d.lock()) s->advance();
    });
}

Stage::~Stage() { root_->removeChildren(); }

std::vector<DisplayPtr> Stage::objectsAt(double cx, double cy) const {
    std::vector<DisplayPtr> out;
    collect(*root_, cx, cy, out);
    return out;
}

}  // namespace iq::platform
