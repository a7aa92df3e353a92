// The shade's picture: paper across the whole screen width, the bar overhanging both sides,
// and the handle (when asked for) the only thing below the bar, on screens of any shape.
#include "view/WindowShadeView.hpp"

#include <gtest/gtest.h>

#include "ViewFixture.hpp"

namespace iq {
namespace {

using testing::ScreenOptions;
using testing::ViewFixture;

class WindowShadeViewTest : public ::testing::TestWithParam<ScreenOptions> {};

TEST_P(WindowShadeViewTest, PaperSpansTheScreenAndTheBarOverhangsIt) {
    ViewFixture f(GetParam());
    const ScreenMetrics& m = f.display().metrics();
    for (bool withHandle : {false, true}) {
        auto view = WindowShadeView::make(*f.app, withHandle);
        f.engine->stage().root()->insert(view);
        // With the view's origin on the screen's top left corner, its content bounds can be
        // compared with the screen metrics directly.
        view->x = m.screenLeft;
        view->y = m.screenTop;

        const platform::Rect paper = view->backdrop()->contentBounds();
        EXPECT_NEAR(paper.x, m.screenLeft, 0.01);
        EXPECT_NEAR(paper.w, m.screenWidth, 0.01);
        EXPECT_NEAR(paper.y, m.screenTop, 0.01);
        // The paper is as tall as the screen less 80, so a screen 480 high gets 400 of paper.
        EXPECT_NEAR(paper.h, m.screenHeight - 80, 0.01);

        // The mirrored copy hangs below the upper one, overlapping it by 2 points.
        const auto& copies = view->backdrop()->children();
        ASSERT_EQ(copies.size(), 2u);
        // Both rectangles are taken in the backdrop's own coordinates. Two copies of height h with
        // an overlap of 2 cover 2h - 2, so copies 201 high would cover 400.
        const platform::Rect upper = copies[0]->localTransform().mapRect(copies[0]->localBounds());
        const platform::Rect lower = copies[1]->localTransform().mapRect(copies[1]->localBounds());
        EXPECT_NEAR(lower.y, upper.y + upper.h - 2, 0.01);
        EXPECT_NEAR(lower.h, upper.h, 0.01);

        const platform::Rect bar = view->bar()->contentBounds();
        // Ten wider and starting 5 to the left means 5 beyond each side: on a screen from 0 to 320
        // the bar runs from -5 to 325.
        EXPECT_NEAR(bar.w, m.screenWidth + 10, 0.01);
        EXPECT_NEAR(bar.x, m.screenLeft - 5, 0.01);
        EXPECT_NEAR(bar.y + bar.h, paper.y + paper.h, 0.01) << "the bar lies along the lower edge";

        const platform::Rect all = view->contentBounds();
        if (!withHandle) {
            EXPECT_EQ(view->handle(), nullptr);
            EXPECT_NEAR(all.y + all.h, paper.y + paper.h, 0.01) << "nothing below the bar";
        } else {
            ASSERT_NE(view->handle(), nullptr);
            const platform::Rect handle = view->handle()->contentBounds();
            EXPECT_NEAR(handle.w, 111, 0.01);
            EXPECT_NEAR(handle.x + handle.w / 2, bar.x + bar.w / 2, 0.01);
            EXPECT_NEAR(handle.y, bar.y + bar.h, 0.01) << "hangs from the bar";
            EXPECT_NEAR(all.y + all.h, handle.y + handle.h, 0.01);
        }
        // Takes this view off the stage before the next one, with the handle, is put in its place.
        view->removeSelf();
    }
}

// The default size, then shapes of 2:3, 3:4 and 6:13, from broad to very tall.
INSTANTIATE_TEST_SUITE_P(Screens, WindowShadeViewTest,
                         ::testing::Values(ScreenOptions{}, ScreenOptions{.width = 640, .height = 960},
                                           ScreenOptions{.width = 768, .height = 1024},
                                           ScreenOptions{.width = 1080, .height = 2340}));

}  // namespace
}  // namespace iq
