// A group holds children in drawing order (first drawn first) and owns them.
#pragma once

#include <vector>

#include "platform/DisplayObject.hpp"

namespace iq::platform {

class Group : public DisplayObject {
public:
    static std::shared_ptr<Group> make() { return std::make_shared<Group>(); }
    // A group holding the given children, inserted in order (absent ones skipped).
    static std::shared_ptr<Group> make(const std::vector<DisplayPtr>& children) {
        auto g = make();
        for (const auto& c : children) g->insert(c);
        return g;
    }

    // Inserts a child on top, or at a 1-based position of the child list (clamped). A child
    // that has another parent is taken from it first. With resetTransform the child's
    // position, rotation and scale are reset.
    void insert(const DisplayPtr& child, bool resetTransform = false);
    void insertAt(int position, const DisplayPtr& child, bool resetTransform = false);
    // Takes a child out of the group without marking it removed; returns it.
    DisplayPtr detach(DisplayObject* child);

    const std::vector<DisplayPtr>& children() const { return children_; }
    int numChildren() const { return static_cast<int>(children_.size()); }
    DisplayPtr child(int index1) const;  // 1-based, null when out of range
    int indexOf(const DisplayObject* child) const;  // 1-based, 0 when absent

    Rect localBounds() const override;  // union of the children's bounds
    bool hitTest(double cx, double cy) const override;
    void draw(Renderer& r, const Affine& parentTransform, double parentAlpha) override;
    bool covers(const Affine& parentTransform, double parentAlpha, const Rect& area) const override;

    // Removes every child (each marked removed).
    void removeChildren();

private:
    std::vector<DisplayPtr> children_;
};

using GroupPtr = std::shared_ptr<Group>;

}  // namespace iq::platform
