// Transforms of display objects: reference points, rotation and scale about them, nesting
// in groups, content bounds and the conversion of own coordinates to content coordinates.
#include <gtest/gtest.h>

#include "platform/Group.hpp"
#include "platform/Shapes.hpp"

namespace iq::platform {
namespace {

// Turned coordinates go through sine and cosine, which are not exact at 90 or 180 degrees, hence
// the small tolerance.
void expectPoint(Point p, double x, double y) {
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
}

void expectRect(Rect r, double x, double y, double w, double h) {
    EXPECT_NEAR(r.x, x, 1e-9);
    EXPECT_NEAR(r.y, y, 1e-9);
    EXPECT_NEAR(r.w, w, 1e-9);
    EXPECT_NEAR(r.h, h, 1e-9);
}

TEST(DisplayTransform, ShapesAreCentredOnTheirPosition) {
    // A rectangle is made from its top left corner but positioned by its centre: 10 + 100 / 2 = 60
    // and 20 + 50 / 2 = 45. A circle is made from its centre, so its bounds begin at 30 - 10 = 20.
    auto rect = Rectangle::make(10, 20, 100, 50);
    expectPoint({rect->x, rect->y}, 60, 45);
    expectRect(rect->contentBounds(), 10, 20, 100, 50);
    EXPECT_DOUBLE_EQ(rect->width(), 100);
    EXPECT_DOUBLE_EQ(rect->height(), 50);

    auto rounded = RoundedRectangle::make(0, 0, 40, 20, 6);
    expectRect(rounded->contentBounds(), 0, 0, 40, 20);

    auto circle = Circle::make(30, 40, 10);
    expectRect(circle->contentBounds(), 20, 30, 20, 20);

    auto line = Line::make(0, 0, 20, 10);
    // The appended point lies above the start, so the bounds run from -10 to 10 in y, a height of
    // 20.
    line->append(40, -10);
    expectRect(line->contentBounds(), 0, -10, 40, 20);
}

TEST(DisplayTransform, ReferencePointAnchorsDoNotMoveTheObject) {
    struct Case {
        Anchor anchor;
        double x, y;  // where the anchor point stands in content coordinates
    };
    const Case cases[] = {{Anchor::TopLeft, 10, 20},     {Anchor::TopCenter, 60, 20},
                          {Anchor::TopRight, 110, 20},   {Anchor::CenterLeft, 10, 45},
                          {Anchor::Center, 60, 45},      {Anchor::CenterRight, 110, 45},
                          {Anchor::BottomLeft, 10, 70},  {Anchor::BottomCenter, 60, 70},
                          {Anchor::BottomRight, 110, 70}};
    for (const Case& c : cases) {
        auto rect = Rectangle::make(10, 20, 100, 50);
        // Moving the reference point changes x and y to the anchor's place so that the box itself
        // stays put. For TopRight, x becomes 10 + 100 = 110 and y stays 20.
        rect->setReferencePoint(c.anchor);
        expectPoint({rect->x, rect->y}, c.x, c.y);
        expectRect(rect->contentBounds(), 10, 20, 100, 50);
    }
}

TEST(DisplayTransform, RotationAndScaleTurnAboutTheReferencePoint) {
    auto rect = Rectangle::make(0, 0, 100, 50);
    rect->setReferencePoint(Anchor::TopLeft);
    // With y pointing down, this turn takes (x, y) to (-y, x), so the corner (100, 50) lands on
    // (-50, 100).
    rect->rotation = 90;  // clockwise on screen: the box now hangs to the left of (0, 0)
    expectRect(rect->contentBounds(), -50, 0, 50, 100);
    // Own coordinates count from the shape's centre, not from the reference point. So (50, 0) is
    // (100, 25) from the top left corner, and the turn takes it to (-25, 100).
    expectPoint(rect->localToContent(50, 0), -25, 100);  // the right edge's middle

    rect->rotation = 0;
    rect->xScale = 2;
    rect->yScale = 0.5;
    expectRect(rect->contentBounds(), 0, 0, 200, 25);

    // Scaling about the centre keeps the centre still.
    auto c = Rectangle::make(0, 0, 100, 50);
    // The centre is (50, 25). Three times the size gives half extents of 150 and 75, so the box
    // starts at (-100, -50).
    c->xScale = c->yScale = 3;
    expectRect(c->contentBounds(), -100, -50, 300, 150);
}

TEST(DisplayTransform, GroupsNestTransformsAndBounds) {
    auto outer = Group::make();
    outer->x = 100;
    outer->y = 200;
    outer->rotation = 180;
    auto inner = Group::make();
    inner->xScale = 2;
    inner->yScale = 2;
    outer->insert(inner);
    auto rect = Rectangle::make(0, 0, 10, 10);  // centred at (5, 5) in inner
    inner->insert(rect);

    // From the inside out: the centre (5, 5) is doubled to (10, 10) by inner, turned to (-10, -10)
    // by outer and moved by (100, 200) to (90, 190). contentToLocal must undo these steps in
    // reverse.
    expectPoint(rect->localToContent(0, 0), 100 - 10, 200 - 10);
    Point local = rect->contentToLocal(90, 190);
    expectPoint(local, 0, 0);
    expectRect(rect->contentBounds(), 80, 180, 20, 20);
    // A group's own bounds hold its children's, in the group's coordinates.
    expectRect(inner->localBounds(), 0, 0, 10, 10);
    // Outer's own bounds include inner's scale, hence 20 instead of 10, but not outer's own turn
    // and position, which appear only in the content bounds.
    expectRect(outer->localBounds(), 0, 0, 20, 20);
    expectRect(outer->contentBounds(), 80, 180, 20, 20);
}

TEST(DisplayTransform, GroupMadeWithChildrenHoldsThemInOrder) {
    DisplayPtr a = Rectangle::make(0, 0, 1, 1), b = Circle::make(0, 0, 1);
    auto g = Group::make({a, nullptr, b});
    // The null entry is left out and takes no number, so b is child 2. Children count from 1.
    ASSERT_EQ(g->numChildren(), 2);
    EXPECT_EQ(g->child(1), a);
    EXPECT_EQ(g->child(2), b);
    EXPECT_EQ(a->parent(), g.get());
}

TEST(DisplayTransform, GroupReferencePointIsItsOriginUntilSet) {
    auto g = Group::make();
    g->insert(Rectangle::make(20, 40, 60, 20));  // bounds (20,40)-(80,60)
    g->x = 5;
    expectRect(g->contentBounds(), 25, 40, 60, 20);
    g->setReferencePoint(Anchor::Center);
    // Until now x was the group's origin, 5. The centre of the children is (50, 50) in the group,
    // so the reference point moves to x = 55 and the box keeps its place.
    expectPoint({g->x, g->y}, 55, 50);
    g->rotation = 180;  // about the centre of the children: the box stays put
    expectRect(g->contentBounds(), 25, 40, 60, 20);
}

TEST(DisplayTransform, PropsReachGeometryAndPaint) {
    auto rect = Rectangle::make(0, 0, 10, 10);
    rect->set(Prop::Width, 40);
    rect->set(Prop::FillR, 12);
    rect->set(Prop::StrokeA, 99);
    rect->set(Prop::StrokeWidth, -3);  // no negative strokes
    EXPECT_DOUBLE_EQ(rect->get(Prop::Width), 40);
    // The colour is read both from the field and through get, which shows that a property and its
    // field share one value.
    EXPECT_DOUBLE_EQ(rect->fill.r, 12);
    EXPECT_DOUBLE_EQ(rect->get(Prop::FillR), 12);
    EXPECT_DOUBLE_EQ(rect->get(Prop::StrokeA), 99);
    EXPECT_DOUBLE_EQ(rect->strokeWidth, 0);
    auto circle = Circle::make(0, 0, 5);
    // A circle has no separate height, so setting 30 changes its radius to half of that.
    circle->set(Prop::Height, 30);
    EXPECT_DOUBLE_EQ(circle->radius(), 15);
}

}  // namespace
}  // namespace iq::platform
