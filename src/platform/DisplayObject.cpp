/*
 * Places, draws, hit-tests and removes a node of the display tree. Everything geometric rests on
 * localTransform: contentTransform chains it up through the parents, and bounds, hit tests and
 * point conversions go through that chain. Nothing is cached, so a changed field counts from the
 * next call, at the price of a walk to the root each time. The removed_ flag is what drawing,
 * touch dispatch and the stage test consult once an object has been taken out.
 */
#include "platform/DisplayObject.hpp"

#include "platform/Group.hpp"
#include "platform/Mask.hpp"

namespace iq::platform {

DisplayObject::DisplayObject() = default;
DisplayObject::~DisplayObject() = default;

// Properties that the base does not have, such as fill, stroke and text size, read as 0 here and
// are ignored by set; a subclass that has them must override both.
double DisplayObject::get(Prop p) const {
    switch (p) {
        case Prop::X: return x;
        case Prop::Y: return y;
        case Prop::Alpha: return alpha;
        case Prop::Rotation: return rotation;
        case Prop::XScale: return xScale;
        case Prop::YScale: return yScale;
        case Prop::Width: return width();
        case Prop::Height: return height();
        case Prop::XReference: return xReference;
        case Prop::YReference: return yReference;
        default: return 0;
    }
}

void DisplayObject::set(Prop p, double v) {
    switch (p) {
        case Prop::X: x = v; break;
        case Prop::Y: y = v; break;
        case Prop::Alpha: alpha = v; break;
        case Prop::Rotation: rotation = v; break;
        case Prop::XScale: xScale = v; break;
        case Prop::YScale: yScale = v; break;
        // Width and height go through the virtual setters, which do nothing in the base, so
        // writing them has an effect only where a subclass overrides them.
        case Prop::Width: setWidth(v); break;
        case Prop::Height: setHeight(v); break;
        case Prop::XReference: xReference = v; break;
        case Prop::YReference: yReference = v; break;
        default: break;
    }
}

// Fractions of the bounds pick the anchor. With bounds from (-50, -20), 100 by 40, TopLeft gives
// the reference (-50, -20); an unrotated object at (200, 100) with scale 2 and reference (0, 0)
// then gets x, y = (100, 60) and stays where it was on screen.
void DisplayObject::setReferencePoint(Anchor a) {
    Rect b = localBounds();
    double fx = 0.5, fy = 0.5;
    switch (a) {
        case Anchor::TopLeft: fx = 0; fy = 0; break;
        case Anchor::TopCenter: fx = 0.5; fy = 0; break;
        case Anchor::TopRight: fx = 1; fy = 0; break;
        case Anchor::CenterLeft: fx = 0; fy = 0.5; break;
        case Anchor::Center: break;
        case Anchor::CenterRight: fx = 1; fy = 0.5; break;
        case Anchor::BottomLeft: fx = 0; fy = 1; break;
        case Anchor::BottomCenter: fx = 0.5; fy = 1; break;
        case Anchor::BottomRight: fx = 1; fy = 1; break;
    }
    double nx = b.x + fx * b.w, ny = b.y + fy * b.h;
    // Keep the object where it is: the new reference point's parent position becomes x, y.
    Point np = localTransform().apply(nx, ny);
    // The fields change only after np is computed, since localTransform reads all four of them.
    xReference = nx;
    yReference = ny;
    x = np.x;
    y = np.y;
}

// Read from right to left: the reference point moves to the origin, then scale, rotation and the
// move to x, y follow. That order makes the object scale and turn about its reference point.
Affine DisplayObject::localTransform() const {
    return Affine::translate(x, y) * Affine::rotateDegrees(rotation) *
           Affine::scale(xScale, yScale) * Affine::translate(-xReference, -yReference);
}

Affine DisplayObject::contentTransform() const {
    Affine t = localTransform();
    for (const DisplayObject* p = parent_; p; p = p->parent_) t = p->localTransform() * t;
    return t;
}

Point DisplayObject::localToContent(double lx, double ly) const {
    return contentTransform().apply(lx, ly);
}

// Needs a transform that can be inverted; a scale of 0 on the object or an ancestor has no
// inverse, which is why hitTest checks the determinant before calling this.
Point DisplayObject::contentToLocal(double cx, double cy) const {
    return contentTransform().inverse().apply(cx, cy);
}

Rect DisplayObject::contentBounds() const { return contentTransform().mapRect(localBounds()); }

// The product of the alphas up to the root: 0.5 inside a parent of 0.5 gives 0.25. isVisible plays
// no part in it.
double DisplayObject::contentAlpha() const {
    double a = alpha;
    for (const DisplayObject* p = parent_; p; p = p->parent_) a *= p->alpha;
    return a;
}

// True only if the topmost ancestor is the stage's root and no object on the way, this one
// included, has been removed; a detached subtree ends at an ordinary object and gives false.
bool DisplayObject::onStage() const {
    const DisplayObject* o = this;
    while (o->parent_) {
        if (o->removed_) return false;
        o = o->parent_;
    }
    return !o->removed_ && o->isStageRoot_;
}

bool DisplayObject::hitTest(double cx, double cy) const {
    // Squashed to nothing (a scale of 0 on the way in or out): nowhere to touch.
    if (contentTransform().determinant() == 0) return false;
    Point p = contentToLocal(cx, cy);
    return localBounds().contains(p.x, p.y);
}

DisplayObject::ListenerId DisplayObject::addTouchListener(TouchListener l) {
    return touch_.add(std::move(l));
}

void DisplayObject::removeTouchListener(ListenerId id) {
    touch_.remove(id);
}

bool DisplayObject::dispatchTouch(const TouchEvent& e) {
    // The latest added first; an object a listener removed takes the touch and hears no more.
    return touch_.dispatch(ListenerList<TouchListener>::Order::Newest,
                           [&](const TouchListener& fn) { return removed_ || fn(e); });
}

bool DisplayObject::maskAllows(double lx, double ly) const {
    if (!mask) return true;
    // Such a mask has no area, so it hides everything; returning here also avoids dividing by zero
    // below.
    if (maskScaleX == 0 || maskScaleY == 0) return false;
    // From own coordinates to mask pixels, whose origin is the picture's corner rather than its
    // centre. With a mask 100 wide, maskX 10 and maskScaleX 2, lx 10 falls on pixel 50 and lx 110
    // on 100, the right edge.
    double mx = (lx - maskX) / maskScaleX + mask->width() / 2.0;
    double my = (ly - maskY) / maskScaleY + mask->height() / 2.0;
    return mask->at(mx, my) > 0;
}

// Passes parentAlpha on without this object's alpha, so draw has to multiply its own in. Skipping
// a group here skips its children as well.
void DisplayObject::render(Renderer& r, const Affine& parentTransform, double parentAlpha) {
    if (!isVisible || removed_ || parentAlpha * alpha <= 0) return;
    if (mask)
        drawMasked(r, *this, parentTransform, parentAlpha);
    else
        draw(r, parentTransform, parentAlpha);
}

bool DisplayObject::covers(const Affine&, double, const Rect&) const { return false; }

// The flag is set before anything else, so a call that comes back here during the removal returns
// at once. A group also removes its children.
void DisplayObject::removeSelf() {
    if (removed_) return;
    removed_ = true;
    if (parent_) parent_->detach(this);
    if (auto* g = dynamic_cast<Group*>(this)) g->removeChildren();
}

}  // namespace iq::platform
