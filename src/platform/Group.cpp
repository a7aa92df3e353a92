#include "platform/Group.hpp"

#include <algorithm>

namespace iq::platform {

void Group::insert(const DisplayPtr& child, bool resetTransform) {
    insertAt(numChildren() + 1, child, resetTransform);
}

void Group::insertAt(int position, const DisplayPtr& child, bool resetTransform) {
    if (!child || child.get() == this || child->removed_) return;
    DisplayPtr keep = child;
    if (child->parent_) child->parent_->detach(child.get());
    int pos = std::clamp(position, 1, numChildren() + 1);
    children_.insert(children_.begin() + (pos - 1), keep);
    keep->parent_ = this;
    if (resetTransform) {
        keep->x = keep->y = 0;
        keep->rotation = 0;
        keep->xScale = keep->yScale = 1;
    }
}

DisplayPtr Group::detach(DisplayObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const DisplayPtr& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    DisplayPtr out = *it;
    children_.erase(it);
    out->parent_ = nullptr;
    return out;
}

DisplayPtr Group::child(int index1) const {
    if (index1 < 1 || index1 > numChildren()) return nullptr;
    return children_[static_cast<std::size_t>(index1 - 1)];
}

int Group::indexOf(const DisplayObject* c) const {
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == c) return static_cast<int>(i) + 1;
    return 0;
}

Rect Group::localBounds() const {
    Rect r;
    for (const auto& c : children_) r = r.united(c->localTransform().mapRect(c->localBounds()));
    return r;
}

bool Group::hitTest(double cx, double cy) const {
    for (const auto& c : children_)
        if (c->isVisible && c->hitTest(cx, cy)) return true;
    return false;
}

void Group::draw(Renderer& r, const Affine& parentTransform, double parentAlpha) {
    if (!isVisible || removed_) return;
    Affine t = parentTransform * localTransform();
    double a = parentAlpha * alpha;
    // Copy: drawing never changes the tree, but be safe against re-entrant removal.
    auto kids = children_;
    for (const auto& c : kids) c->render(r, t, a);
}

void Group::removeChildren() {
    auto kids = std::move(children_);
    children_.clear();
    for (auto& c : kids) {
        c->parent_ = nullptr;
        c->removeSelf();
    }
}

}  // namespace iq::platform
