// The base of every node of the display tree: position of the reference point in the parent's
// coordinates, rotation and scale about that point, alpha, visibility, touch listeners and
// the free-form props table that layouts copy their extra fields into.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Geometry.hpp"
#include "platform/ListenerList.hpp"
#include "platform/Value.hpp"

namespace iq::platform {

class Group;
class Mask;
class Renderer;
class Stage;
struct TouchEvent;

// Numeric properties that tweens and the framework address by name.
enum class Prop {
    X,
    Y,
    Alpha,
    Rotation,
    XScale,
    YScale,
    Width,
    Height,
    XReference,
    YReference,
    FillR,
    FillG,
    FillB,
    FillA,
    StrokeR,
    StrokeG,
    StrokeB,
    StrokeA,
    StrokeWidth,
    Size,  // text size
};

// The nine anchor points of an object's bounding box.
enum class Anchor { TopLeft, TopCenter, TopRight, CenterLeft, Center, CenterRight, BottomLeft,
                    BottomCenter, BottomRight };

enum class BlendMode { Normal, Add };

class DisplayObject : public Object, public std::enable_shared_from_this<DisplayObject> {
public:
    using TouchListener = std::function<bool(const TouchEvent&)>;
    using ListenerId = platform::ListenerId;

    DisplayObject();
    ~DisplayObject() override;
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    // Position of the reference point in the parent's coordinates.
    double x = 0, y = 0;
    double xScale = 1, yScale = 1;
    double rotation = 0;  // degrees, clockwise on screen
    double alpha = 1;
    bool isVisible = true;
    // Reference point in the object's own coordinates (its geometry is centred on the origin
    // for shapes, images and texts; a group's origin is its children's origin).
    double xReference = 0, yReference = 0;
    BlendMode blendMode = BlendMode::Normal;
    // An object hidden or fully transparent still takes touches when this is set.
    bool isHitTestable = false;

    std::string name;
    Table props;  // fields a layout or a caller attaches

    // A bitmap mask in the object's own coordinates: its centre at (maskX, maskY), its pixels
    // one point each before maskScaleX/Y. White shows the object, black hides it, and so does
    // everything outside the mask picture.
    std::shared_ptr<const Mask> mask;
    double maskX = 0, maskY = 0, maskScaleX = 1, maskScaleY = 1;
    // Whether a point of the own coordinates shows through the mask (always without one).
    bool maskAllows(double lx, double ly) const;
    // Whether touches outside the mask's window miss the object (and what it holds); false
    // lets a masked list take taps on rows its mask hides.
    bool isHitTestMasked = true;

    // Size of the object's own geometry (before scale).
    virtual double width() const { return localBounds().w; }
    virtual double height() const { return localBounds().h; }
    virtual void setWidth(double) {}
    virtual void setHeight(double) {}

    // Bounds of the own geometry in the object's own coordinates.
    virtual Rect localBounds() const = 0;

    // Reads and writes the numeric properties tweens address.
    virtual double get(Prop p) const;
    virtual void set(Prop p, double v);

    // Moves the reference point to an anchor of the bounds without moving the object.
    void setReferencePoint(Anchor a);

    // Parent chain and transforms.
    Group* parent() const { return parent_; }
    Affine localTransform() const;    // own coordinates -> parent's
    Affine contentTransform() const;  // own coordinates -> content coordinates
    Point localToContent(double lx, double ly) const;
    Point contentToLocal(double cx, double cy) const;
    Rect contentBounds() const;
    // Effective alpha and visibility including every ancestor; false once removed or when
    // not on the stage.
    double contentAlpha() const;
    bool onStage() const;

    // Hit testing in content coordinates against the object's own geometry.
    virtual bool hitTest(double cx, double cy) const;

    // Touch listeners, called from the most recent; a listener returning true takes the touch.
    ListenerId addTouchListener(TouchListener l);
    void removeTouchListener(ListenerId id);
    bool hasTouchListeners() const { return !touch_.empty(); }
    bool dispatchTouch(const TouchEvent& e);

    // Removes the object from its parent; idempotent. The object is released at the end of
    // the frame by whoever still holds it; removed objects draw nothing and take no touches.
    void removeSelf();
    bool removed() const { return removed_; }

    // Draws the object, with its mask when it has one: what a group calls for each child.
    // The transform maps the parent's coordinates to device pixels.
    void render(Renderer& r, const Affine& parentTransform, double parentAlpha);
    // Draws the object's own picture (and a group's children) with the given parent
    // transform and alpha, ignoring the mask.
    virtual void draw(Renderer& r, const Affine& parentTransform, double parentAlpha) = 0;
    // True when what render() would draw hides every pixel of the device rectangle area
    // (opaque, unblended and whole there), so that whatever was drawn before it there need
    // not be drawn at all. A conservative answer: false unless known.
    virtual bool covers(const Affine& parentTransform, double parentAlpha, const Rect& area) const;

protected:
    friend class Group;
    friend class Stage;
    Group* parent_ = nullptr;
    bool removed_ = false;
    bool isStageRoot_ = false;  // set by the stage on its root group

private:
    ListenerList<TouchListener> touch_;
};

using DisplayPtr = std::shared_ptr<DisplayObject>;
using WeakDisplay = std::weak_ptr<DisplayObject>;

}  // namespace iq::platform
