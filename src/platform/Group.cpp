/*
 * Keeps an ordered list of shared children in step with each child's parent_ pointer, and answers
 * drawing, hit tests, bounds and covering by asking the children. Insertion goes through
 * insertAt(), which first detaches the child from its old parent, so a child sits in one list at a
 * time. Drawing passes transform and alpha down the tree and skips children hidden under one that
 * covers the target.
 */
#include "platform/Group.hpp"

#include "platform/Renderer.hpp"

#include <algorithm>

namespace iq::platform {

void Group::insert(const DisplayPtr& child, bool resetTransform) {
    insertAt(numChildren() + 1, child, resetTransform);
}

void Group::insertAt(int position, const DisplayPtr& child, bool resetTransform) {
    if (!child || child.get() == this || child->removed_) return;
    // child may refer to the very element that detach() erases from the old parent's list; this
    // copy keeps the object alive and reachable.
    DisplayPtr keep = child;
    if (child->parent_) child->parent_->detach(child.get());
    // Clamped after the detach, because the child may have come from this same group: with A, B,
    // C, inserting A on top asks for position 4, only two children remain, and 3 gives B, C, A.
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
    // Copied before the erase, which may drop the last other reference.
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
    // What lies under a child that hides the whole target is never seen: drawing starts there.
    const Rect area = r.targetArea();
    // Walks down from the top until a child covers the area, leaving first one past it; the step
    // back then includes that child. With five children and index 3 covering, first stops at 4 and
    // becomes 3, so 3 and 4 are drawn. With none covering, it reaches 0 and all are drawn.
    std::size_t first = kids.size();
    while (first > 0 && !kids[first - 1]->covers(t, a, area)) --first;
    if (first > 0) --first;
    for (std::size_t i = first; i < kids.size(); ++i) kids[i]->render(r, t, a);
}

bool Group::covers(const Affine& parentTransform, double parentAlpha, const Rect& area) const {
    // A mask or any transparency may let the background show through, so such a group cannot
    // promise to hide it.
    if (!isVisible || removed_ || mask || alpha * parentAlpha < 1) return false;
    const Affine t = parentTransform * localTransform();
    for (const auto& c : children_)
        if (c->covers(t, parentAlpha * alpha, area)) return true;
    return false;
}

void Group::removeChildren() {
    // The list is emptied and each parent_ cleared before removeSelf() runs, so the group is
    // already consistent during those calls; kids keeps the children alive until the end.
    auto kids = std::move(children_);
    children_.clear();
    for (auto& c : kids) {
        c->parent_ = nullptr;
        c->removeSelf();
    }
}

}  // namespace iq::platform
