// The shade's view: the paper with its caption, rank, multiplier, list and share button, and
// the glints on the badge.
#include "plugin/Objectives/ObjectivesPullDown.hpp"

#include <algorithm>

#include "framework/core/Data.hpp"
#include "framework/core/Platform.hpp"
#include "framework/display/Atlas.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/Transition.hpp"
#include "platform/Engine.hpp"
#include "platform/Timers.hpp"
#include "plugin/Objectives/ObjectivesPullDownParts.hpp"
#include "view/WindowShadeView.hpp"
#include "view/menu/MenuText.hpp"

namespace iq {

using namespace pulldown;

// --- building --------------------------------------------------------------------------------

TextObjectPtr ObjectivesPullDown::text(const std::string& s, const char* font, double size,
                                       const char* anchor, double tx, double ty, bool green) {
    // shared_from_this needs a shared owner, so the texts can't be made in the constructor.
    auto self = std::static_pointer_cast<platform::Group>(shared_from_this());
    auto t = app_.get<Display>().newText(self, s, tx, ty, storeFont(app_, font), size, anchor);
    const platform::Color& c = green ? GREEN : NAVY;
    t->setTextColor(c.r, c.g, c.b);
    return t;
}

// The order matters: buildList reads multValue_ and share_ to find its place, and makeGlints
// measures badge_ through the shade's final position.
void ObjectivesPullDown::build() {
    Display& d = app_.get<Display>();
    const ScreenMetrics& m = d.metrics();
    language_ = app_.data().get("language").textOr("en");
    const int rank = rankOf(app_);
    width_ = m.screenWidth;
    backdropH_ = m.screenHeight - WindowShadeView::BOTTOM_GAP;
    centre_ = width_ / 2;

    view_ = WindowShadeView::make(app_, true);
    view_->x = 0;
    view_->y = 0;
    insert(view_);
    const platform::Rect b = view_->localBounds();
    height_ = b.y + b.h;

    // On the shortest screens the caption would start above the paper's top edge.
    captionTop_ = std::max(CAPTION_MIN_TOP, (backdropH_ - 450) * 0.48 + backdropH_ * 0.04);
    // With a backdrop 500 high the formula above gives 50 * 0.48 + 500 * 0.04 = 44; at 450 it
    // gives 18, and CAPTION_MIN_TOP takes over whenever it is larger.
    caption_ = text(translate(app_, "Objectives"), "handFont", 50, "tc", centre_, captionTop_, false);
    // A long translation is shrunk first and then placed again, so that its top centre is back on
    // the point after the change of size.
    fitAtMost(*caption_, width_ - 2 * SIDE_MARGIN);
    place(*caption_, Anchor::TopCenter, centre_, captionTop_);
    if (rank < Rankings::MASTERED)
        buildSmall(captionTop_ + 83, rank);
    else
        buildLarge(rank);

    // The share button: its picture, the pressed picture (hidden) and its label.
    share_ = d.newGroup();
    d.newImageRect(share_, "img/shareButton.png", {}, SHARE_W, SHARE_H, "c");
    // Lies over the normal picture at the same size, so showing it is enough to make the button
    // look pressed. The label is added after both and stays readable on top.
    shareDown_ = d.newImageRect(share_, "img/shareButtonDown.png", {}, SHARE_W, SHARE_H, "c");
    if (shareDown_) shareDown_->isVisible = false;
    auto label = d.newText(share_, translate(app_, "Share your rank"), SHARE_W * 0.05, -2,
                           storeFont(app_, "medFont"), 14, "c");
    fitAtMost(*label, SHARE_LABEL_MAX);
    share_->x = centre_;
    share_->y = backdropH_ * 0.79;
    insert(share_);

    // Hangs by its top centre, only the handle in view.
    xReference = centre_;
    // With the reference at the top centre, x and y name the point the shade hangs from, and
    // moving it down or up changes y alone.
    yReference = 0;
    x = m.centerX;
    y = restY();
    down_ = false;
    buildList();
    listenersOn();
    makeGlints();
}

// Puts the rank and multiplier on two lines to the right of the badge, 6 above and 13 below its
// centre. The texts are placed from badgeY, not from the badge, so they stand even if its picture
// did not load.
void ObjectivesPullDown::buildSmall(double badgeY, int rank) {
    auto self = std::static_pointer_cast<platform::Group>(shared_from_this());
    badge_ = app_.get<Display>().newImageRect(self, Rankings::badge(rank), {}, BADGE_SMALL,
                                              BADGE_SMALL, "c");
    if (badge_) {
        badge_->x = centre_ - 90;
        badge_->y = badgeY;
    }
    rankLabel_ = text(translate(app_, "Rank") + ": ", "medFont", 18, "cl", centre_ - 55, badgeY - 6, false);
    // Starts where the label ends, since the width of "Rank" differs with the language.
    rankTitle_ = text(translate(app_, Rankings::title(rank)), "handFont", 20, "cl",
                      rightOf(*rankLabel_) + 1, badgeY - 6, true);
    fitAtMost(*rankTitle_, TITLE_MAX_WIDTH);
    multLabel_ = text(translate(app_, "Multiplier") + ": ", "medFont", 14, "cl", centre_ - 55,
                      badgeY + 13, false);
    multValue_ = text(numberText(multiplierOf(app_)) + "x", "handFont", 16, "cl",
                      rightOf(*multLabel_) + 1, badgeY + 13, true);
}

// Stacks the badge, the rank line and the multiplier line from the top down. Each line is measured
// after fitting, because the next one is placed from it.
void ObjectivesPullDown::buildLarge(int rank) {
    auto self = std::static_pointer_cast<platform::Group>(shared_from_this());
    const double badgeTop = captionTop_ + 65;
    badge_ = app_.get<Display>().newImageRect(self, Rankings::badge(rank), {}, BADGE_LARGE,
                                              BADGE_LARGE, "tc");
    if (badge_) {
        badge_->x = centre_;
        badge_->y = badgeTop;
    }
    rankLabel_ = text(translate(app_, "Rank") + ": ", "medFont", 26, "tl", centre_ - 0.24 * width_,
                      badgeTop + BADGE_LARGE + 14, false);
    // The label must have its final size and place before the title is set against its right edge.
    fitAtMost(*rankLabel_, TITLE_MAX_WIDTH);
    place(*rankLabel_, Anchor::TopLeft, centre_ - 0.24 * width_, badgeTop + BADGE_LARGE + 14);
    rankTitle_ = text(translate(app_, Rankings::title(rank)), "handFont", 28, "tl",
                      rightOf(*rankLabel_) + 1, rankLabel_->getY(), true);
    // The title may use what is left from its own left edge to half a margin before the paper's
    // right side.
    fitAtMost(*rankTitle_, width_ - SIDE_MARGIN / 2 - rankTitle_->getX());
    place(*rankTitle_, Anchor::TopLeft, rightOf(*rankLabel_) + 1, rankLabel_->getY());
    // Follows the fitted title's real height, so a title that was shrunk pulls the multiplier up
    // with it.
    const double multY = rankTitle_->getY() + picture::contentHeight(*rankTitle_) + 15;
    multLabel_ = text(translate(app_, "Multiplier") + ": ", "medFont", 20, "cl",
                      centre_ - 0.16 * width_, multY, false);
    multValue_ = text(numberText(multiplierOf(app_)) + "x", "handFont", 22, "cl",
                      rightOf(*multLabel_) + 1, multY, true);
}

// Can be called again to refresh the list: the old list or mastered text is taken off the screen
// and the rows are forgotten before anything new is made.
void ObjectivesPullDown::buildList() {
    Display& d = app_.get<Display>();
    if (list_) list_->removeSelf();
    if (mastered_) mastered_->removeSelf();
    list_.reset();
    mastered_.reset();
    rows_.clear();
    const int rank = rankOf(app_);
    // The list hangs from the multiplier line, which sits at a different height in the small and
    // the large layout.
    const double below = multValue_ ? multValue_->getY() : captionTop_ + 96;
    ParagraphOptions o;
    o.font = storeFont(app_, "medFont");
    o.color = Value(Table::list({Value(NAVY.r), Value(NAVY.g), Value(NAVY.b)}));

    // A mastered rank has no open objectives, so a single text takes the list's place; list_ stays
    // null and rows_ empty.
    if (rank >= Rankings::MASTERED) {
        o.size = 14;
        o.align = "center";
        o.lineHeight = 1.4;
        auto p = d.newParagraph(translate(app_, "Mastered"), 34, o);
        p->x = centre_;
        p->y = below + 30;
        insert(p);
        mastered_ = p;
        return;
    }

    auto obj = plugin<Objectives>(app_, Objectives::GLOBAL_NAME);
    ObjectiveSet set;
    if (obj) {
        const ObjectivesModel& model = obj->getModel();
        // Ranks count from 1 and the model from 0: rank 3 reads model[2]. A rank outside the model
        // leaves the set empty, and only the panel is drawn.
        if (rank >= 1 && rank <= static_cast<int>(model.size()))
            set = model[static_cast<std::size_t>(rank - 1)];
    }
    o.size = cjk(language_) ? 11 : 12.5;
    o.lineHeight = 1.05;
    o.align = "left";
    // Bytes a line: the game's faces are wider than the panel was drawn for at 32.
    const std::size_t wrap = language_ == "ja" ? 22 : 28;
    const bool ios = app_.platform().record().ios;
    AtlasSheet sheet = app_.get<Atlas>().open(SHEET);

    list_ = d.newGroup();
    double rowTop = 0, bottom = 0;
    for (std::size_t i = 0; i < set.size(); ++i) {
        const int position = static_cast<int>(i + 1);
        auto box = requireStill(sheet, "checkBox");
        picture::fitWidth(*box, BOX_WIDTH);
        // Anchored by the right edge, so the boxes line up at BOX_RIGHT whatever their height, and
        // the text column can start at a fixed x of 1.
        box->setReferencePoint(Anchor::TopRight);
        box->x = BOX_RIGHT;
        box->y = rowTop;
        list_->insert(box);
        const double boxH = picture::contentHeight(*box);

        // A name with no spaces (Japanese, Chinese) stays on its tick's line.
        auto line = d.newParagraph(set[i].name, Display::wrapWidthFor(set[i].name, wrap), o);
        // Wrapping counts bytes, not pixels, so a line can still come out too wide; it is then
        // scaled down to the column.
        if (picture::contentWidth(*line) > ROW_TEXT_MAX) picture::fitWidth(*line, ROW_TEXT_MAX);
        line->setReferencePoint(Anchor::TopLeft);
        line->x = 1;
        line->y = rowTop + (ios ? 3 : 0);
        list_->insert(line);
        const double textH = picture::contentHeight(*line);

        // Positions count from 1, like ranks. Without the Objectives plug-in nothing is ticked.
        const bool done = obj && obj->isDone(rank, position);
        if (done) {
            auto tick = requireStill(sheet, "checkMark");
            picture::fitWidth(*tick, TICK_WIDTH);
            tick->x = BOX_RIGHT - 0.45 * BOX_WIDTH;
            tick->y = rowTop + 0.45 * boxH;
            list_->insert(tick);
        }
        // The row's rectangle is in list_ coordinates and runs from the box's left edge to the
        // text's right edge. With the box's left at -20 and a text 150 wide, the width is 1 + 150
        // + 20 = 171.
        rows_.push_back({set[i].name, done,
                         {BOX_RIGHT - BOX_WIDTH, rowTop, 1 + picture::contentWidth(*line) - (BOX_RIGHT - BOX_WIDTH),
                          std::max(boxH, textH)}});
        bottom = rowTop + std::max(boxH, textH);
        // Rows keep an even step until a text is taller than its box: with a box of 20 and a text
        // of 32, the next row starts 12 lower than usual.
        rowTop += ROW_STEP + std::max(0.0, textH - boxH);
    }
    // The panel lies over the rows. It stops short of the share button where the screen is
    // short, and grows when long texts need more room than it has.
    const double listTop = below + 24;
    // The button is anchored by its centre, so half its height leads to its top edge.
    const double shareTop = share_ ? share_->y - SHARE_H / 2 : backdropH_;
    // The first bound keeps 8 free above the button: a list top of 200 and a button top of 380
    // leave at most 172. The second reaches 12 below the last row and wins when the two conflict,
    // so no row sticks out of the panel.
    const double panelH =
        std::max(std::min(PANEL_H, shareTop - 8 - listTop), bottom - PANEL_Y + 12);
    auto panel = d.newRoundedRect(list_, PANEL_X, PANEL_Y, PANEL_W, panelH, PANEL_R, "tl");
    DisplayMethods::setFillColor(panel, NAVY.r, NAVY.g, NAVY.b);
    panel->alpha = 0.15;
    // Set only after the rows and the panel are in, so that the top centre is that of the finished
    // group.
    list_->setReferencePoint(Anchor::TopCenter);
    list_->x = centre_;
    list_->y = listTop;
    // Below the share button and the glints.
    insertAt(share_ ? indexOf(share_.get()) : numChildren() + 1, list_);
}

// --- glints ----------------------------------------------------------------------------------

void ObjectivesPullDown::makeGlints() {
    // Both handles are emptied before the badge is checked. With no badge they stay null, which
    // flash and stopGlints allow for.
    for (auto* g : {&glint1_, &glint2_}) {
        if (*g) (*g)->removeSelf();
        g->reset();
    }
    if (!badge_) return;
    AtlasSheet sheet = app_.get<Atlas>().open(SHEET);
    // About the badge's centre, whatever its anchor.
    const platform::Rect b = badge_->contentBounds();
    // The glints are children of the shade, so the badge's centre on the screen has to be turned
    // into the shade's own coordinates.
    const platform::Point c = contentToLocal(b.x + b.w / 2, b.y + b.h / 2);
    const double bw = picture::contentWidth(*badge_), bh = picture::contentHeight(*badge_);
    // For a badge of 100 by 100 centred on (150, 80), the glints stand at (140, 45) and (110, 80).
    const std::pair<double, double> at[] = {{c.x - 0.1 * bw, c.y - 0.35 * bh}, {c.x - 0.4 * bw, c.y}};
    platform::DisplayPtr* glints[] = {&glint1_, &glint2_};
    for (int i = 0; i < 2; ++i) {
        auto g = sheet.still("shimmer");
        if (!g) continue;
        // Multiplied rather than set, to keep whatever scale the still came with.
        g->xScale *= GLINT_SCALE;
        g->yScale *= GLINT_SCALE;
        g->alpha = 0;
        g->x = at[i].first;
        g->y = at[i].second;
        insert(g);
        *glints[i] = g;
    }
}

void ObjectivesPullDown::startGlints() {
    // A second start would otherwise leave two timers running and double the flashes.
    glints_.clear();
    auto weak = weakSelf();
    // The count of 0 at the end lets the timer repeat until glints_ is cleared. The first flash
    // comes after one full interval, not at once.
    glints_.track(app_.engine().timers().performWithDelay(
        GLINT_EVERY_MS,
        [weak](const platform::TimerEvent&) {
            if (auto s = weak.lock(); s && !s->cleaned_) s->glint();
        },
        0));
}

// glints_ holds the running tweens as well as the timer, so a flash may be cut off halfway; the
// alpha is put back to 0 so that no glint stays lit.
void ObjectivesPullDown::stopGlints() {
    glints_.clear();
    for (const auto& g : {glint1_, glint2_})
        if (g) g->alpha = 0;
}

void ObjectivesPullDown::glint() {
    Transition& t = app_.get<Transition>();
    auto flash = [this, &t](const platform::DisplayPtr& g, double delay) {
        if (!g) return;
        platform::TweenParams up;
        up.set(Prop::Alpha, 1).set(Prop::Rotation, 30);
        up.delta = true;  // turns further each time (alpha starts at 0, so it ends at 1)
        up.time = 400;
        up.delay = delay;
        // The tween can outlast the shade, so its end handler looks the shade up again before it
        // starts the fade.
        std::weak_ptr<ObjectivesPullDown> weak = weakSelf();
        up.onComplete = [weak](const platform::DisplayPtr& obj) {
            auto s = weak.lock();
            if (!s || s->cleaned_) return;
            platform::TweenParams back;
            // No delta here: the alpha goes to 0 itself, and the rotation gained on the way up is
            // kept.
            back.set(Prop::Alpha, 0);
            back.time = 400;
            s->app_.get<Transition>().to(s->glints_, obj, std::move(back));
        };
        // The tween adds 1 to the alpha, so it must start from 0; a leftover of 0.4 would lead to
        // 1.4.
        g->alpha = 0;
        t.to(glints_, g, std::move(up));
    };
    flash(glint1_, 0);
    // The first glint needs 400 ms to appear and 400 to fade, so the second starts just as it is
    // gone.
    flash(glint2_, 800);
}

}  // namespace iq
