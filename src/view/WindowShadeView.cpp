/*
 * Builds a pull-down shade in one call of make: the paper is pieced together and stretched to the
 * screen, the metal bar is set on the paper's lower edge, and the optional handle is hung from the
 * bar. Each part takes its position from the one before, so the order of the steps matters. A
 * sprite the sheet lacks ends the build with an AppError.
 */
#include "view/WindowShadeView.hpp"

#include "framework/core/AppError.hpp"
#include "framework/display/Atlas.hpp"
#include "framework/display/Display.hpp"
#include "view/menu/MenuText.hpp"

namespace iq {

std::shared_ptr<WindowShadeView> WindowShadeView::make(App& app, bool withHandle) {
    const ScreenMetrics& m = app.get<Display>().metrics();
    AtlasSheet sheet = app.get<Atlas>().open("img/spritesGlobal");
    auto view = std::make_shared<WindowShadeView>();

    // The paper: the sprite, and below it its mirror image, so the grain runs on unbroken.
    auto upper = requireStill(sheet, "pullDownBg");
    upper->setReferencePoint(platform::Anchor::TopLeft);
    upper->x = 0;
    upper->y = 0;
    auto lower = requireStill(sheet, "pullDownBg");
    lower->setReferencePoint(platform::Anchor::BottomLeft);
    // Flipped, the picture's bottom edge is drawn uppermost, so with the BottomLeft anchor y is
    // where the copy starts; an upper half 200 high puts it at 198.
    lower->yScale = -lower->yScale;
    lower->x = 0;
    lower->y = upper->height() * upper->yScale - PAPER_OVERLAP;
    view->backdrop_ = platform::Group::make({upper, lower});
    const platform::Rect paper = view->backdrop_->localBounds();
    auto& bg = *view->backdrop_;
    if (paper.w > 0 && paper.h > 0) {
        bg.xScale = m.screenWidth / paper.w;
        bg.yScale = (m.screenHeight - BOTTOM_GAP) / paper.h;
    }
    // Must come before the bar is placed: bar and handle take bg.x and bg.y as the middle of the
    // paper's lower edge.
    bg.setReferencePoint(platform::Anchor::BottomCenter);

    view->bar_ = requireStill(sheet, "pullDownMetal");
    view->bar_->setReferencePoint(platform::Anchor::BottomCenter);
    if (view->bar_->width() > 0) view->bar_->xScale = (m.screenWidth + BAR_OVERHANG) / view->bar_->width();
    view->bar_->x = bg.x;
    view->bar_->y = bg.y;

    view->insert(view->backdrop_);
    view->insert(view->bar_);
    if (withHandle) {
        view->handle_ = requireStill(sheet, "pullHandle");
        if (view->handle_->width() > 0)
            view->handle_->xScale = view->handle_->yScale = HANDLE_WIDTH / view->handle_->width();
        view->handle_->setReferencePoint(platform::Anchor::TopCenter);
        view->handle_->x = view->bar_->x;
        view->handle_->y = view->bar_->y;
        view->insert(view->handle_);
    }
    return view;
}

}  // namespace iq
