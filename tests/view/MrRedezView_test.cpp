// The mascot's look in each ear pose: every ear turns about the middle of its edge that faces
// the body's centre line, stands where its pose puts it, and shows above the head. The
// captures go to <build>/view-capture/ for review.
#include "view/MrRedezView.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ViewFixture.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "platform/Renderer.hpp"

namespace iq {
namespace {

using testing::ViewFixture;

struct EarCase {
    int pose;
    double rightX, rightY, rightTurn, leftX, leftY, leftTurn;  // fractions of the body's size
};

const EarCase EAR_CASES[] = {
    {1, -0.22, -0.30, -40, 0.12, -0.28, 0},
    {2, -0.18, -0.28, 0, 0.22, -0.30, 40},
    {3, -0.18, -0.30, -30, 0.18, -0.30, 30},
};

bool isMascotRed(platform::Color c) { return c.r > 170 && c.r > c.g + 80 && c.r > c.b + 80; }

TEST(MrRedezView, EarsTurnAboutTheirInnerEdgeAndShowAboveTheHead) {
    for (const EarCase& c : EAR_CASES) {
        SCOPED_TRACE(c.pose);
        ViewFixture f({.width = 640, .height = 960});
        Display& d = f.display();
        const auto& root = f.engine->stage().root();
        auto bg = d.newRect(root, -200, -200, 720, 880);
        DisplayMethods::setFillColor(bg, "1d2430");
        auto v = MrRedezView::make(*f.app, c.pose);
        ASSERT_EQ(v->earPose(), c.pose);
        const double w = v->body->width() * v->body->xScale, h = v->body->height() * v->body->yScale;

        struct Ear {
            const platform::DisplayPtr& ear;
            double x, y, turn;
            bool onTheLeft;
        };
        for (const Ear& e : {Ear{v->rightEar, c.rightX, c.rightY, c.rightTurn, true},
                             Ear{v->leftEar, c.leftX, c.leftY, c.leftTurn, false}}) {
            SCOPED_TRACE(e.onTheLeft ? "right ear" : "left ear");
            EXPECT_DOUBLE_EQ(e.ear->rotation, e.turn);
            // The middle of the picture's inner edge (its own left edge; the right ear is
            // mirrored) stands at the pose's place, in the body's coordinates.
            const platform::Rect b = e.ear->localBounds();
            const platform::Point anchor = e.ear->localTransform().apply(b.x, b.y + b.h / 2);
            EXPECT_NEAR(anchor.x, e.x * w, 1e-9);
            EXPECT_NEAR(anchor.y, e.y * h, 1e-9);
            // The rest of the ear lies on its own side of that edge.
            const platform::Point middle = e.ear->localTransform().apply(b.x + b.w / 2, b.y + b.h / 2);
            if (e.onTheLeft)
                EXPECT_LT(middle.x, anchor.x);
            else
                EXPECT_GT(middle.x, anchor.x);
        }

        v->x = 160;
        v->y = 300;
        root->insert(v);
        platform::Renderer& r = f.engine->renderer();
        const auto dir = std::filesystem::path(IQ_BINARY_DIR) / "view-capture";
        std::filesystem::create_directories(dir);
        ASSERT_TRUE(r.captureNow(dir / ("mascot-pose" + std::to_string(c.pose) + ".png")));
        // Each ear's red shows beside the head, above it or out at its side (the body's
        // rounded square lies 3 points inside its picture).
        const double ppp = r.pixelsPerPoint();
        const platform::Rect body = v->body->contentBounds();
        const double headTop = body.y + 3, headLeft = body.x + 3, headRight = body.right() - 3;
        for (const auto& ear : {v->rightEar, v->leftEar}) {
            const platform::Rect e = ear->contentBounds();
            int red = 0;
            for (int py = static_cast<int>(e.y * ppp); py < static_cast<int>(e.bottom() * ppp); ++py)
                for (int px = static_cast<int>(e.x * ppp); px < static_cast<int>(e.right() * ppp); ++px) {
                    const double x = px / ppp, y = py / ppp;
                    const bool offTheHead = y < headTop || x < headLeft || x > headRight;
                    red += offTheHead && isMascotRed(r.readPixel(px, py)) ? 1 : 0;
                }
            EXPECT_GT(red, 250) << (ear == v->rightEar ? "the right ear" : "the left ear")
                                << " is hidden behind the head";
        }
    }
}

}  // namespace
}  // namespace iq
