/*
 * Draws a shade that hangs from the top of the screen by its handle and slides down on a touch to
 * show the rank, the multiplier, the current objective set and a share button. A touch or the back
 * key reaches toggleByTouch, which turns the listeners off, starts the slide and leaves it to the
 * end of the movement to turn them on again. If the set is complete when the shade opens, the new
 * rank is stored first and the picture is changed to match once the shade is down. Delayed work
 * holds a weak pointer and sits in scopes that clean() empties, so it ends with the shade.
 */
#include "plugin/Objectives/ObjectivesPullDown.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "controller/InfoPopup.hpp"
#include "events.hpp"
#include "framework/core/Constants.hpp"
#include "framework/core/Data.hpp"
#include "framework/core/Math.hpp"
#include "framework/core/Platform.hpp"
#include "framework/display/Atlas.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/Transition.hpp"
#include "framework/events/Manager.hpp"
#include "framework/util/Audio.hpp"
#include "framework/util/Loop.hpp"
#include "helpers/util/Url.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Native.hpp"
#include "platform/Settings.hpp"
#include "platform/Stage.hpp"
#include "plugin/FacebookConnect/FacebookConnect.hpp"
#include "plugin/Flurry/Flurry.hpp"
#include "plugin/Leaderboard/Leaderboard.hpp"
#include "plugin/Objectives/Objectives.hpp"
#include "plugin/Objectives/Rankings.hpp"
#include "view/PictureParts.hpp"
#include "view/WindowShadeView.hpp"
#include "view/menu/MenuText.hpp"

namespace iq {

namespace {

using platform::Anchor;
using platform::Prop;

constexpr const char* SHEET = "img/spritesGlobal";
constexpr double BADGE_SMALL = 45, BADGE_LARGE = 90;
constexpr double TITLE_MAX_WIDTH = 120;
constexpr double CAPTION_MIN_TOP = 2;
constexpr double SIDE_MARGIN = 20;
constexpr double SHARE_W = 175, SHARE_H = 34, SHARE_LABEL_MAX = 110;
constexpr double STARBURST_SIZE = 65, STARBURST_ALPHA = 0.5;
constexpr double GLINT_SCALE = 1.3;
// The list: rows 32 points apart, a check box 15.5 wide right of x -10, the tick 24 wide,
// the panel 270 x 186 from (-40, -20).
constexpr double ROW_STEP = 32, BOX_WIDTH = 15.5, BOX_RIGHT = -10, TICK_WIDTH = 24;
constexpr double PANEL_X = -40, PANEL_Y = -20, PANEL_W = 270, PANEL_H = 186, PANEL_R = 10;
// A row's text runs from x 1 to 10 points short of the panel's right edge.
constexpr double ROW_TEXT_MAX = PANEL_X + PANEL_W - 10 - 1;

const platform::Color NAVY{0, 38, 76, 255};
const platform::Color GREEN{128, 168, 28, 255};

// Gives null when the registry entry is not a T, so callers test the result and go on without the
// plugin.
template <class T>
std::shared_ptr<T> plugin(App& app, const char* name) {
    return app.registry().get(name).template as<T>();
}

// Picks the smaller list font in buildList, 11 against 12.5.
bool cjk(const std::string& language) {
    return language == "ja" || language == "zh" || language == "ko";
}

std::string numberText(double v) { return Value(v).toString(); }

// Holds for left-anchored texts, where x is the left edge. The values beside the labels are placed
// from it, so a longer translated label pushes its value along.
double rightOf(const TextObject& t) { return t.getX() + picture::contentWidth(t); }

// Puts a text's anchor point at (x, y) after its content or size changed.
void place(TextObject& t, Anchor a, double x, double y) {
    // The anchor is set first, so that the x and y which follow are those of the new anchor point.
    t.setReferencePoint(a);
    t.setX(x);
    t.setY(y);
}

// Evenly smaller to fit a width; never larger than its own size.
void fitAtMost(platform::DisplayObject& o, double w) {
    // Back to full scale before measuring. Without it a short text set after a long one would keep
    // the long one's shrink.
    o.xScale = o.yScale = 1;
    if (picture::contentWidth(o) > w) picture::fitWidth(o, w);
}

// The running plugin decides the rank, and the stored value is read when there is no plugin. A
// stored value that is not a number gives rank 1.
int rankOf(App& app) {
    if (auto obj = plugin<Objectives>(app, Objectives::GLOBAL_NAME)) return obj->currentSet();
    Value v = app.data().get(Objectives::SET_KEY);
    return v.isNumber() ? storedCount(v.asNumber(), 1, Objectives::MAX_SETS, 1) : 1;
}

// The multiplier is read from the store and not worked out from the rank, so animateIn must write
// the new value before the rank-up steps draw it.
double multiplierOf(App& app) {
    Value v = app.data().get(Rankings::MULTIPLIER_KEY);
    return v.isNumber() ? v.asNumber() : Rankings::FIRST_MULTIPLIER;
}

}  // namespace

// --- making and hosting ----------------------------------------------------------------------

std::shared_ptr<ObjectivesPullDown> ObjectivesPullDown::make(App& app) {
    // Building is kept out of the constructor because text() and others call shared_from_this,
    // which works only once a shared pointer owns the object.
    auto shade = std::make_shared<ObjectivesPullDown>(app);
    shade->build();
    return shade;
}

// Puts a shade on the stage for a host and ties its life to the host's scope. It starts one handle
// height above its rest position, so nothing of it shows until showHandle slides it in.
std::shared_ptr<ObjectivesPullDown> ObjectivesPullDown::attach(App& app, Scope& hostScope,
                                                               ObjectivesShadeHost host) {
    auto shade = make(app);
    shade->host_ = std::move(host);
    shade->hiddenBy_ = HANDLE_SHOWN;
    shade->y = shade->restY() - HANDLE_SHOWN;
    app.engine().stage().root()->insert(shade);
    // Weak, so that the deferred call does not keep alive a shade that was dropped earlier.
    std::weak_ptr<ObjectivesPullDown> weak = shade;
    hostScope.defer([weak] {
        if (auto s = weak.lock()) s->clean();
    });
    return shade;
}

ObjectivesPullDown::~ObjectivesPullDown() {
    // Normally cleaned by its host; a shade dropped without that still ends what it owns.
    if (!cleaned_ && sharing_) app_.engine().native().setActivityIndicator(false);
}

// For callbacks. One kept by the shade itself, such as its touch listener, would hold the shade
// alive for good if it captured a shared pointer.
std::weak_ptr<ObjectivesPullDown> ObjectivesPullDown::weakSelf() {
    return std::static_pointer_cast<ObjectivesPullDown>(shared_from_this());
}

// True from rank 2 on, since a set must have been finished to get there. At rank 1 the stored
// flags decide: one true flag is enough, and a store without a list for the rank means no
// progress.
bool ObjectivesPullDown::hasProgress(App& app) {
    const int rank = rankOf(app);
    if (rank > 1) return true;
    TablePtr list = app.data().get(Objectives::LIST_KEY).asTable();
    TablePtr flags = list ? list->get(rank).asTable() : nullptr;
    if (!flags) return false;
    bool any = false;
    flags->forEach([&](const Table::Key&, const Value& v) { any = any || v.asBool(); });
    return any;
}

// Tells whether opening the shade now should play the rank-up. It asks the plugin and has no
// fallback to the store. An empty set is never due, whatever isSetDone says of it.
bool ObjectivesPullDown::rankUpDue(App& app) {
    auto obj = plugin<Objectives>(app, Objectives::GLOBAL_NAME);
    if (!obj) return false;
    const int rank = obj->currentSet();
    // Ranks count from 1 and the model from 0, so this check must come before the index below.
    if (rank < 1 || rank > obj->setCount()) return false;
    if (obj->model()[static_cast<std::size_t>(rank - 1)].empty()) return false;
    return obj->isSetDone(rank);
}

// The y at which the lowest HANDLE_SHOWN points are in view. With a height of 500 and a handle of
// 40, y is screenTop - 460 and the bottom edge lies at screenTop + 40. It relies on yReference
// being 0, so that y is the top edge.
double ObjectivesPullDown::restY() const {
    return app_.get<Display>().metrics().screenTop - height_ + HANDLE_SHOWN;
}

double ObjectivesPullDown::downY() const { return app_.get<Display>().metrics().screenTop; }

// --- building --------------------------------------------------------------------------------

TextObjectPtr ObjectivesPullDown::text(const std::string& s, const char* font, double size,
                                       const char* anchor, double tx, double ty, bool green) {
    auto self = std::static_pointer_cast<platform::Group>(shared_from_this());
    auto t = app_.get<Display>().newText(self, s, tx, ty, storeFont(app_, font), size, anchor);
    const platform::Color& c = green ? GREEN : NAVY;
    t->setTextColor(c.r, c.g, c.b);
    return t;
}

// The order matters. The shade's picture goes in first, to lie behind the rest. captionTop_ must
// be known before the rank lines, the list hangs below the multiplier line, and the share button
// must exist before buildList, which limits the panel by it and inserts the list under it.
void ObjectivesPullDown::build() {
    Display& d = app_.get<Display>();
    const ScreenMetrics& m = d.metrics();
    language_ = app_.data().get("language").textOr("en");
    const int rank = rankOf(app_);
    width_ = m.screenWidth;
    // The vertical layout follows from this height. At 480 the caption's top is 30 * 0.48 + 480 *
    // 0.04 = 33.6. At 400 the sum is -24 + 16 = -8, which is raised to 2.
    backdropH_ = m.screenHeight - WindowShadeView::BOTTOM_GAP;
    centre_ = width_ / 2;

    view_ = WindowShadeView::make(app_, true);
    view_->x = 0;
    view_->y = 0;
    insert(view_);
    const platform::Rect b = view_->localBounds();
    // The lowest edge of the picture as measured from the shade's origin, not the height of the
    // bounds alone. restY() counts back from it.
    height_ = b.y + b.h;

    // On the shortest screens the caption would start above the paper's top edge.
    captionTop_ = std::max(CAPTION_MIN_TOP, (backdropH_ - 450) * 0.48 + backdropH_ * 0.04);
    caption_ = text(translate(app_, "Objectives"), "handFont", 50, "tc", centre_, captionTop_, false);
    fitAtMost(*caption_, width_ - 2 * SIDE_MARGIN);
    place(*caption_, Anchor::TopCenter, centre_, captionTop_);
    // Ranks below MASTERED have a small badge beside the text and a list. From MASTERED on, a
    // large badge stands above the text and a paragraph takes the list's place.
    if (rank < Rankings::MASTERED)
        buildSmall(captionTop_ + 83, rank);
    else
        buildLarge(rank);

    // The share button: its picture, the pressed picture (hidden) and its label.
    share_ = d.newGroup();
    d.newImageRect(share_, "img/shareButton.png", {}, SHARE_W, SHARE_H, "c");
    // Lies over the normal picture and is shown while the finger is on the button. It can be null,
    // so its uses are guarded.
    shareDown_ = d.newImageRect(share_, "img/shareButtonDown.png", {}, SHARE_W, SHARE_H, "c");
    if (shareDown_) shareDown_->isVisible = false;
    // The group's origin is the middle of the button, so the label sits 175 * 0.05 = 8.75 points
    // right of the middle and 2 above it.
    auto label = d.newText(share_, translate(app_, "Share your rank"), SHARE_W * 0.05, -2,
                           storeFont(app_, "medFont"), 14, "c");
    fitAtMost(*label, SHARE_LABEL_MAX);
    share_->x = centre_;
    share_->y = backdropH_ * 0.79;
    insert(share_);

    // Hangs by its top centre, only the handle in view.
    xReference = centre_;
    yReference = 0;
    x = m.centerX;
    y = restY();
    down_ = false;
    buildList();
    listenersOn();
    // Needs the badge in its final place, since the glints are positioned from its bounds.
    makeGlints();
}

// Badge 90 points left of the centre, with two lines of text from 55 left of it: the rank 6 points
// above the badge's middle and the multiplier 13 below. rankUpSmall repeats these offsets, so a
// change here must be made there too.
void ObjectivesPullDown::buildSmall(double badgeY, int rank) {
    auto self = std::static_pointer_cast<platform::Group>(shared_from_this());
    badge_ = app_.get<Display>().newImageRect(self, Rankings::badge(rank), {}, BADGE_SMALL,
                                              BADGE_SMALL, "c");
    if (badge_) {
        badge_->x = centre_ - 90;
        badge_->y = badgeY;
    }
    rankLabel_ = text(translate(app_, "Rank") + ": ", "medFont", 18, "cl", centre_ - 55, badgeY - 6, false);
    rankTitle_ = text(translate(app_, Rankings::title(rank)), "handFont", 20, "cl",
                      rightOf(*rankLabel_) + 1, badgeY - 6, true);
    fitAtMost(*rankTitle_, TITLE_MAX_WIDTH);
    multLabel_ = text(translate(app_, "Multiplier") + ": ", "medFont", 14, "cl", centre_ - 55,
                      badgeY + 13, false);
    multValue_ = text(numberText(multiplierOf(app_)) + "x", "handFont", 16, "cl",
                      rightOf(*multLabel_) + 1, badgeY + 13, true);
}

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
    fitAtMost(*rankLabel_, TITLE_MAX_WIDTH);
    place(*rankLabel_, Anchor::TopLeft, centre_ - 0.24 * width_, badgeTop + BADGE_LARGE + 14);
    rankTitle_ = text(translate(app_, Rankings::title(rank)), "handFont", 28, "tl",
                      rightOf(*rankLabel_) + 1, rankLabel_->getY(), true);
    // The room left runs from the title's own x to 10 points short of the shade's right edge.
    fitAtMost(*rankTitle_, width_ - SIDE_MARGIN / 2 - rankTitle_->getX());
    place(*rankTitle_, Anchor::TopLeft, rightOf(*rankLabel_) + 1, rankLabel_->getY());
    // Taken after the title was fitted, so a shrunken title pulls the multiplier line up with it.
    const double multY = rankTitle_->getY() + picture::contentHeight(*rankTitle_) + 15;
    multLabel_ = text(translate(app_, "Multiplier") + ": ", "medFont", 20, "cl",
                      centre_ - 0.16 * width_, multY, false);
    multValue_ = text(numberText(multiplierOf(app_)) + "x", "handFont", 22, "cl",
                      rightOf(*multLabel_) + 1, multY, true);
}

// Throws away the old list or paragraph and makes the one for the present rank. Afterwards exactly
// one of list_ and mastered_ is set, which rankUpSmall counts on when it picks what to fade in.
void ObjectivesPullDown::buildList() {
    Display& d = app_.get<Display>();
    // Taken out of the group before the pointer is dropped, or the old rows would stay on show
    // under the new ones.
    if (list_) list_->removeSelf();
    if (mastered_) mastered_->removeSelf();
    list_.reset();
    mastered_.reset();
    rows_.clear();
    const int rank = rankOf(app_);
    // The fallback of 96 is 83 + 13, where the small layout puts the multiplier line.
    const double below = multValue_ ? multValue_->getY() : captionTop_ + 96;
    ParagraphOptions o;
    o.font = storeFont(app_, "medFont");
    o.color = Value(Table::list({Value(NAVY.r), Value(NAVY.g), Value(NAVY.b)}));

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
    // Stays empty when there is no plugin or the rank lies outside the model. The panel is then
    // drawn without rows.
    ObjectiveSet set;
    if (obj) {
        const ObjectivesModel& model = obj->getModel();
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
        // Positions count from 1, as isDone expects.
        const int position = static_cast<int>(i + 1);
        auto box = requireStill(sheet, "checkBox");
        picture::fitWidth(*box, BOX_WIDTH);
        box->setReferencePoint(Anchor::TopRight);
        box->x = BOX_RIGHT;
        box->y = rowTop;
        list_->insert(box);
        const double boxH = picture::contentHeight(*box);

        // A name with no spaces (Japanese, Chinese) stays on its tick's line.
        auto line = d.newParagraph(set[i].name, Display::wrapWidthFor(set[i].name, wrap), o);
        // ROW_TEXT_MAX is -40 + 270 - 10 - 1 = 219. A wider paragraph is scaled down as a whole,
        // which also lowers its height, so the height is measured after this.
        if (picture::contentWidth(*line) > ROW_TEXT_MAX) picture::fitWidth(*line, ROW_TEXT_MAX);
        line->setReferencePoint(Anchor::TopLeft);
        line->x = 1;
        line->y = rowTop + (ios ? 3 : 0);
        list_->insert(line);
        const double textH = picture::contentHeight(*line);

        const bool done = obj && obj->isDone(rank, position);
        if (done) {
            auto tick = requireStill(sheet, "checkMark");
            picture::fitWidth(*tick, TICK_WIDTH);
            // At -10 - 0.45 * 15.5 = -16.975 the tick is a little right of the box's middle at
            // -17.75. Being 24 wide, it reaches out over the box's edges.
            tick->x = BOX_RIGHT - 0.45 * BOX_WIDTH;
            tick->y = rowTop + 0.45 * boxH;
            list_->insert(tick);
        }
        // Keeps the row's name, its done state and its area in the list's coordinates, from the
        // box's left edge at -25.5 to the end of the text. A text 150 wide gives a width of 1 +
        // 150 + 25.5 = 176.5.
        rows_.push_back({set[i].name, done,
                         {BOX_RIGHT - BOX_WIDTH, rowTop, 1 + picture::contentWidth(*line) - (BOX_RIGHT - BOX_WIDTH),
                          std::max(boxH, textH)}});
        bottom = rowTop + std::max(boxH, textH);
        // Only the height by which the text exceeds its box is added to the step. With a box 16
        // high and a text 30 high, the next row starts 32 + 14 = 46 lower.
        rowTop += ROW_STEP + std::max(0.0, textH - boxH);
    }
    // The panel lies over the rows. It stops short of the share button where the screen is
    // short, and grows when long texts need more room than it has.
    const double listTop = below + 24;
    const double shareTop = share_ ? share_->y - SHARE_H / 2 : backdropH_;
    // The panel starts 20 above the first row, so the rows need bottom + 20 + 12. With shareTop
    // 360 and listTop 170 the room is 182: rows ending at 100 need 132 and the panel gets 182,
    // while rows ending at 160 need 192 and win over the gap to the button.
    const double panelH =
        std::max(std::min(PANEL_H, shareTop - 8 - listTop), bottom - PANEL_Y + 12);
    auto panel = d.newRoundedRect(list_, PANEL_X, PANEL_Y, PANEL_W, panelH, PANEL_R, "tl");
    DisplayMethods::setFillColor(panel, NAVY.r, NAVY.g, NAVY.b);
    // Faint enough to read the rows through, since the panel was added after them.
    panel->alpha = 0.15;
    // Set when the rows and the panel are all in, because the top centre comes from the group's
    // full bounds. Its top is the panel's edge, so the first row lies 20 below listTop.
    list_->setReferencePoint(Anchor::TopCenter);
    list_->x = centre_;
    list_->y = listTop;
    // Below the share button and the glints.
    insertAt(share_ ? indexOf(share_.get()) : numChildren() + 1, list_);
}

// --- listeners and touches -------------------------------------------------------------------

void ObjectivesPullDown::listenersOn() {
    // Safe to call twice: movements, popups and timers all end here, and a second call must not
    // add a second set of listeners.
    if (listening_ || cleaned_) return;
    listening_ = true;
    auto weak = weakSelf();
    // A shade whose touch is detached still gets its share listener, but not the toggle.
    if (touchAttached_)
        groupTouch_ = addTouchListener([weak](const platform::TouchEvent& e) {
            auto s = weak.lock();
            return s ? s->onTouch(e) : true;
        });
    if (share_)
        shareTouch_ = share_->addTouchListener([weak](const platform::TouchEvent& e) {
            auto s = weak.lock();
            return s ? s->onShareTouch(e) : true;
        });
}

// Leaves touchAttached_ alone, so the next listenersOn restores just what the host allows. A token
// of 0 means no listener is registered.
void ObjectivesPullDown::listenersOff() {
    listening_ = false;
    if (groupTouch_) removeTouchListener(groupTouch_);
    if (shareTouch_ && share_) share_->removeTouchListener(shareTouch_);
    groupTouch_ = shareTouch_ = 0;
}

// touchAttached_ is the host's say over the toggle, while listening_ is the shade's own state
// between movements. Both must be true for a touch to move the shade.
void ObjectivesPullDown::detachTouch() {
    touchAttached_ = false;
    if (groupTouch_) removeTouchListener(groupTouch_);
    groupTouch_ = 0;
}

// While the shade is moving, this only sets the flag, and the listenersOn at the end of the
// movement adds the toggle.
void ObjectivesPullDown::attachTouch() {
    if (touchAttached_ || cleaned_) return;
    touchAttached_ = true;
    if (listening_) {
        // Lowered and the share listener removed, since listenersOn would otherwise return at
        // once, or add that listener a second time.
        listening_ = false;
        if (shareTouch_ && share_) share_->removeTouchListener(shareTouch_);
        shareTouch_ = 0;
        listenersOn();
    }
}

// Acts on the first contact and takes the later phases of the touch without doing anything.
bool ObjectivesPullDown::onTouch(const platform::TouchEvent& e) {
    if (e.phase == platform::TouchPhase::Began) toggleByTouch();
    return true;
}

bool ObjectivesPullDown::onShareTouch(const platform::TouchEvent& e) {
    DisplayMethods& dm = app_.get<DisplayMethods>();
    switch (e.phase) {
        case platform::TouchPhase::Began:
            if (shareDown_) shareDown_->isVisible = true;
            // With the focus, the moves and the release come to the button even after the finger
            // has slid off it. It must be given up on both endings, or other objects would get no
            // touches.
            dm.setStageFocus(share_);
            break;
        case platform::TouchPhase::Moved:
            if (shareDown_) shareDown_->isVisible = share_->hitTest(e.x, e.y);
            break;
        case platform::TouchPhase::Ended:
        case platform::TouchPhase::Cancelled: {
            dm.removeStageFocus();
            if (shareDown_) shareDown_->isVisible = false;
            // Released over the button: share; slid off it first: nothing.
            if (e.phase == platform::TouchPhase::Ended && share_->hitTest(e.x, e.y)) share();
            break;
        }
    }
    // Consumed, so that a press on the button does not go on to the shade's own listener and close
    // it.
    return true;
}

// Both directions begin with the listeners off and they return when the movement completes, so a
// second tap during a slide does nothing.
void ObjectivesPullDown::toggleByTouch() {
    if (cleaned_) return;
    listenersOff();
    if (!down_) {
        // Asked before animateIn, which moves the rank on and so changes the answer.
        const bool allDone = rankUpDue(app_);
        animateIn(allDone);
        app_.manager().dispatchEvent(PULLDOWN.in);
        tellHost(true);
        if (auto log = plugin<Flurry>(app_, Flurry::GLOBAL_NAME)) log->log(Flurry::CHECKING_OBJECTIVES);
        // Comes after the host was told, so a key handler that the host sets in its callback is
        // the one kept and later restored.
        keepKeyHandler();
    } else {
        close();
    }
}

// Callers turn the listeners off first, and animateOut turns them on again once the shade is back
// at rest.
void ObjectivesPullDown::close() {
    animateOut();
    app_.manager().dispatchEvent(PULLDOWN.out);
    tellHost(false);
    putKeyHandlerBack();
}

void ObjectivesPullDown::veilTo(bool isDown) {
    if (!host_.veil) return;
    // Ends a fade still running from the opposite movement, so that two tweens do not pull at the
    // same alpha.
    veil_.clear();
    platform::TweenParams p;
    p.set(Prop::Alpha, isDown ? host_.veilAlpha : 0);
    p.time = isDown ? host_.veilInMs : host_.veilOutMs;
    app_.get<Transition>().to(veil_, host_.veil, std::move(p));
}

void ObjectivesPullDown::tellHost(bool isDown) {
    veilTo(isDown);
    if (host_.onPullDown) {
        // The host may drop its pointer to the shade inside the callback. This one keeps the
        // object alive until the call returns.
        auto keep = shared_from_this();
        host_.onPullDown(isDown);
    }
}

// Borrows the key slot while the shade is down. The token remembered with the old handler goes
// back with it, and ownToken_ tells later whether the slot is still the shade's.
void ObjectivesPullDown::keepKeyHandler() {
    KeyRouter& router = app_.getOrMake<KeyRouter>();
    keptHandler_ = router.handler();
    keptToken_ = router.token();
    keptKey_ = true;
    auto weak = weakSelf();
    router.setHandler([weak](const platform::KeyEvent& e) {
        if (e.keyName == "back") {
            // The back key acts as a touch on the shade.
            auto s = weak.lock();
            // While the shade is moving or detached, the back key is swallowed without effect, so
            // it cannot leave the screen halfway through an animation.
            if (s && e.phase == platform::KeyPhase::Down && s->listening_ && s->touchAttached_)
                s->toggleByTouch();
            return true;
        }
        // Other keys are consumed too, except those with "volume" in their name, which are
        // reported as not handled.
        return e.keyName.find("volume") == std::string::npos;
    });
    ownToken_ = router.token();
}

// Does nothing the second time, so close(), hideAway() and clean() can each call it without
// knowing whether another already has.
void ObjectivesPullDown::putKeyHandlerBack() {
    if (!keptKey_) return;
    keptKey_ = false;
    KeyRouter& router = app_.getOrMake<KeyRouter>();
    // Only while the slot still holds the shade's own handler.
    if (router.token() == ownToken_) router.restoreHandler(std::move(keptHandler_), keptToken_);
    keptHandler_ = nullptr;
}

// --- moving ----------------------------------------------------------------------------------

platform::TweenHandle ObjectivesPullDown::fade(const platform::DisplayPtr& obj, double alpha,
                                               double ms, std::function<void()> done) {
    // Without an object there is no tween, and done is not run either. A step that must go on
    // cannot hang on an object that may be null.
    if (!obj) return {};
    platform::TweenParams p;
    p.set(Prop::Alpha, alpha);
    p.time = ms;
    if (done) {
        auto weak = weakSelf();
        p.onComplete = [weak, done = std::move(done)](const platform::DisplayPtr&) {
            if (auto s = weak.lock(); s && !s->cleaned_) done();
        };
    }
    return app_.get<Transition>().to(steps_, obj, std::move(p));
}

void ObjectivesPullDown::slideTo(double ty, double ms, std::function<void()> done) {
    // One slide at a time: showHandle and hideAway use the same scope, so a new movement replaces
    // the one under way.
    slide_.clear();
    platform::TweenParams p;
    p.set(Prop::Y, ty);
    p.time = ms;
    p.easing = platform::easing::inOutQuad;
    auto weak = weakSelf();
    p.onComplete = [weak, done = std::move(done)](const platform::DisplayPtr&) {
        if (auto s = weak.lock(); s && !s->cleaned_ && done) done();
    };
    app_.get<Transition>().to(slide_, shared_from_this(), std::move(p));
}

// Has no effect on a shade that is down. It brings the handle back into view but not the touch
// that hideAway detached, which takes a call to attachTouch.
void ObjectivesPullDown::showHandle(double delayMs, double timeMs) {
    if (cleaned_ || down_) return;
    hiddenBy_ = 0;
    slide_.clear();
    platform::TweenParams p;
    p.set(Prop::Y, restY());
    p.time = timeMs;
    p.delay = delayMs;
    p.easing = platform::easing::outQuad;
    app_.get<Transition>().to(slide_, shared_from_this(), std::move(p));
}

// Takes even the handle out of view. The host's veil is cleared directly through veilTo, so there
// is no onPullDown call and no PULLDOWN.out event on this path.
void ObjectivesPullDown::hideAway(double timeMs, platform::EasingFn easing) {
    if (cleaned_) return;
    detachTouch();
    if (down_) {
        // Taken away while down (a host whose controls stay usable under it): the host's
        // veil clears and its back key comes back, since nothing can close the shade now.
        down_ = false;
        spin_.clear();
        stopGlints();
        veilTo(false);
        putKeyHandlerBack();
    }
    hiddenBy_ = HANDLE_SHOWN;
    slide_.clear();
    platform::TweenParams p;
    p.set(Prop::Y, restY() - HANDLE_SHOWN);
    p.time = timeMs;
    p.easing = easing;
    app_.get<Transition>().to(slide_, shared_from_this(), std::move(p));
}

void ObjectivesPullDown::toFront() {
    if (Group* p = parent()) {
        auto self = shared_from_this();
        // Inserting it again into its own parent moves it to the end of the drawing order, above
        // its siblings.
        p->insert(self);
    }
}

// Expects the listeners to be off already. An ordinary opening turns them on when the slide ends.
// A rank-up leaves them off until its last step, so the shade cannot be closed in between.
void ObjectivesPullDown::animateIn(bool allDone) {
    if (cleaned_) return;
    down_ = true;
    app_.get<Audio>().playSFX(PULLDOWN_SOUND);
    startGlints();
    if (!allDone) {
        auto weak = weakSelf();
        slideTo(downY(), IN_MS, [weak] {
            if (auto s = weak.lock()) s->listenersOn();
        });
        return;
    }
    // The rank-up. The new rank, its multiplier and its achievement are settled at once
    // (and the multiplier saved), so a screen left during the animation loses none of them.
    listenersOff();
    // Must come before rankOf below, which then gives the new rank for the multiplier and the
    // achievement.
    if (auto obj = plugin<Objectives>(app_, Objectives::GLOBAL_NAME)) obj->nextList();
    const int rank = rankOf(app_);
    app_.data().set(Rankings::MULTIPLIER_KEY, Value(Rankings::multiplierFor(rank)), true);
    app_.data().save();
    if (auto network = plugin<Leaderboard>(app_, Leaderboard::GLOBAL_NAME))
        network->achieve(Rankings::title(rank));
    auto weak = weakSelf();
    // The shade comes down still showing the old rank and list. They are replaced by rankUpStep
    // after a pause, which steps_ holds so that clean() can cancel it.
    slideTo(downY(), IN_MS, [weak] {
        auto s = weak.lock();
        if (!s) return;
        s->steps_.track(s->app_.engine().timers().performWithDelay(
            RANK_UP_WAIT_MS, [weak](const platform::TimerEvent&) {
                if (auto t = weak.lock(); t && !t->cleaned_) t->rankUpStep();
            }));
    });
}

void ObjectivesPullDown::animateOut() {
    if (cleaned_) return;
    app_.get<Audio>().playSFX(PULLDOWN_SOUND);
    // The starburst of a rank-up stops turning but stays behind the badge.
    spin_.clear();
    down_ = false;
    stopGlints();
    auto weak = weakSelf();
    slideTo(restY(), OUT_MS, [weak] {
        if (auto s = weak.lock()) s->listenersOn();
    });
}

// --- the rank-up -----------------------------------------------------------------------------

void ObjectivesPullDown::rankUpStep() {
    // The three fades last equally long, so the completion of the title's fade stands for all of
    // them. The new content is built only when the old is out of sight.
    fade(list_, 0, RANK_UP_FADE_MS);
    fade(multValue_, 0, RANK_UP_FADE_MS);
    auto weak = weakSelf();
    fade(rankTitle_, 0, RANK_UP_FADE_MS, [weak] {
        auto s = weak.lock();
        if (!s) return;
        const int rank = rankOf(s->app_);
        if (rank < Rankings::MASTERED)
            s->rankUpSmall(rank);
        else
            s->rankUpLarge(rank);
    });
}

// Also the first half of rankUpLarge: with a mastered rank it swaps the list, starts the fades and
// returns before the small badge is touched.
void ObjectivesPullDown::rankUpSmall(int rank) {
    const bool large = rank >= Rankings::MASTERED;
    buildList();
    platform::DisplayPtr shown = list_ ? platform::DisplayPtr(list_) : mastered_;
    if (shown) {
        // Built fully visible, so it is hidden before the fade in begins.
        shown->alpha = 0;
        fade(shown, 1, RANK_UP_FADE_MS);
    }
    // The fades start here although the texts still hold the old rank. They are changed later in
    // the same call, before a frame is drawn.
    fade(rankTitle_, 1, RANK_UP_FADE_MS);
    fade(multValue_, 1, RANK_UP_FADE_MS);
    if (large) return;

    // The new badge, its glints and the starburst behind it.
    stopGlints();
    // The spot where buildSmall puts the badge.
    const double badgeX = centre_ - 90, badgeY = captionTop_ + 83;
    auto self = std::static_pointer_cast<platform::Group>(shared_from_this());
    Display& d = app_.get<Display>();
    if (badge_) badge_->removeSelf();
    if (starburst_) starburst_->removeSelf();
    // Made before the badge so that it lies behind it.
    starburst_ = d.newImageRect(self, "img/rankStarburst.png", {}, STARBURST_SIZE, STARBURST_SIZE, "c");
    badge_ = d.newImageRect(self, Rankings::badge(rank), {}, BADGE_SMALL, BADGE_SMALL, "c");
    for (const auto& part : {starburst_, badge_})
        if (part) {
            part->x = badgeX;
            part->y = badgeY;
        }
    if (starburst_) starburst_->alpha = STARBURST_ALPHA;
    // Must come before grow(), which shrinks the badge at once. The glints take their places from
    // its full size.
    makeGlints();

    const double multiplier = multiplierOf(app_);
    rankTitle_->setText(translate(app_, Rankings::title(rank)));
    fitAtMost(*rankTitle_, TITLE_MAX_WIDTH);
    place(*rankTitle_, Anchor::CenterLeft, rightOf(*rankLabel_) + 1, rankLabel_->getY());
    multValue_->setText(translate(app_, "Score") + " x" + numberText(multiplier));
    place(*multValue_, Anchor::CenterLeft, rightOf(*multLabel_) + 1, badgeY + 13);

    Transition& t = app_.get<Transition>();
    // Animates from the given values to the present ones, so the final alpha and scale have to be
    // set beforehand. The badge goes from 0.5 to 1 and the starburst from 0 to 0.5, both from 30
    // percent of their size.
    auto grow = [&](const platform::DisplayPtr& obj, double fromAlpha) {
        if (!obj) return;
        platform::TweenParams p;
        p.set(Prop::Alpha, fromAlpha).set(Prop::XScale, obj->xScale * 0.3).set(Prop::YScale, obj->yScale * 0.3);
        p.time = 200;
        p.easing = platform::easing::outQuad;
        t.from(steps_, obj, std::move(p));
    };
    grow(badge_, 0.5);
    grow(starburst_, 0);
    // Weak, so the frame callback does not keep a replaced starburst alive. At 0.5 degrees a
    // frame, a full turn takes 720 frames.
    std::weak_ptr<platform::DisplayObject> burst = starburst_;
    spin_.clear();
    app_.loop().add(spin_, [burst](const platform::FrameEvent&) {
        if (auto b = burst.lock()) b->rotation += 0.5;
    });
    startGlints();

    Audio& audio = app_.get<Audio>();
    auto weak = weakSelf();
    // Rank 2 comes from finishing set 1, the first rank-up, and opens a card. The shade then
    // listens again only from the card's callback, where later ranks listen at once.
    if (rank == 2) {
        audio.playSFX("sfx/squareOne.mp3");
        InfoPopup::open(app_, RANK_CARD, [weak] {
            if (auto s = weak.lock(); s && !s->cleaned_) s->listenersOn();
        });
    } else {
        const long long k = app_.engine().random().upTo(4);
        audio.playSFX("sfx/objectiveUnlock" + std::to_string(k) + ".mp3");
        listenersOn();
    }
}

void ObjectivesPullDown::rankUpLarge(int rank) {
    rankUpSmall(rank);  // the list gives way to "Mastered"; title and value fade back in
    // The large layout has no starburst, so one left by an earlier rank-up is taken away along
    // with its spin.
    stopGlints();
    spin_.clear();
    if (starburst_) starburst_->removeSelf();
    starburst_.reset();
    Display& d = app_.get<Display>();
    auto self = std::static_pointer_cast<platform::Group>(shared_from_this());
    if (badge_) badge_->removeSelf();
    const double badgeTop = captionTop_ + 65;
    badge_ = d.newImageRect(self, Rankings::badge(rank), {}, BADGE_LARGE, BADGE_LARGE, "tc");
    if (badge_) {
        badge_->x = centre_;
        badge_->y = badgeTop;
    }
    makeGlints();

    // The parts may still have the small layout's sizes. They are enlarged in the order label,
    // title, multiplier, since each position is measured from the part before.
    rankLabel_->setSize(26);
    fitAtMost(*rankLabel_, TITLE_MAX_WIDTH);
    place(*rankLabel_, Anchor::TopLeft, centre_ - 0.24 * width_, badgeTop + BADGE_LARGE + 14);
    rankTitle_->setText(translate(app_, Rankings::title(rank)));
    rankTitle_->setSize(28);
    // Counted from the label's right edge and not the title's x, because the title is moved only
    // on the next line.
    fitAtMost(*rankTitle_, width_ - SIDE_MARGIN / 2 - (rightOf(*rankLabel_) + 1));
    place(*rankTitle_, Anchor::TopLeft, rightOf(*rankLabel_) + 1, rankLabel_->getY());
    const double multY = rankTitle_->getY() + picture::contentHeight(*rankTitle_) + 15;
    multLabel_->setSize(20);
    place(*multLabel_, Anchor::CenterLeft, centre_ - 0.16 * width_, multY);
    multValue_->setText("x" + numberText(multiplierOf(app_)));
    multValue_->setSize(22);
    multValue_->xScale = multValue_->yScale = 1;
    place(*multValue_, Anchor::CenterLeft, rightOf(*multLabel_) + 1, multY);
    for (const platform::DisplayPtr& part :
         {platform::DisplayPtr(rankLabel_), platform::DisplayPtr(rankTitle_),
          platform::DisplayPtr(multLabel_), platform::DisplayPtr(multValue_)})
        fade(part, 1, RANK_UP_FADE_MS);
    // buildList placed the paragraph below the old multiplier line, so it is moved to the same 30
    // points below the new one.
    if (mastered_) {
        mastered_->x = centre_;
        mastered_->y = multY + 30;
    }
    app_.get<Audio>().playSFX("sfx/blockBelt.mp3");
    auto weak = weakSelf();
    // The listeners come back after a second. steps_ holds the timer, so clean() ends it.
    steps_.track(app_.engine().timers().performWithDelay(1000, [weak](const platform::TimerEvent&) {
        if (auto s = weak.lock(); s && !s->cleaned_) s->listenersOn();
    }));
}

// --- glints ----------------------------------------------------------------------------------

void ObjectivesPullDown::makeGlints() {
    // Old glints go first, since each new badge calls this again. Without a badge or the picture
    // the pointers stay null, which the other glint methods allow for.
    for (auto* g : {&glint1_, &glint2_}) {
        if (*g) (*g)->removeSelf();
        g->reset();
    }
    if (!badge_) return;
    AtlasSheet sheet = app_.get<Atlas>().open(SHEET);
    // About the badge's centre, whatever its anchor.
    const platform::Rect b = badge_->contentBounds();
    // The bounds are in screen content coordinates, but children are placed in the shade's own, so
    // the centre is converted.
    const platform::Point c = contentToLocal(b.x + b.w / 2, b.y + b.h / 2);
    const double bw = picture::contentWidth(*badge_), bh = picture::contentHeight(*badge_);
    // For a badge 45 wide and high, the glints lie at (-4.5, -15.75) and (-18, 0) from its centre.
    const std::pair<double, double> at[] = {{c.x - 0.1 * bw, c.y - 0.35 * bh}, {c.x - 0.4 * bw, c.y}};
    platform::DisplayPtr* glints[] = {&glint1_, &glint2_};
    for (int i = 0; i < 2; ++i) {
        auto g = sheet.still("shimmer");
        if (!g) continue;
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
    // A rank-up starts the glints twice, once in animateIn and once with the new badge. Clearing
    // first keeps a single timer, which then repeats until glints_ is cleared.
    glints_.clear();
    auto weak = weakSelf();
    glints_.track(app_.engine().timers().performWithDelay(
        GLINT_EVERY_MS,
        [weak](const platform::TimerEvent&) {
            if (auto s = weak.lock(); s && !s->cleaned_) s->glint();
        },
        0));
}

void ObjectivesPullDown::stopGlints() {
    glints_.clear();
    // A flash cut off halfway would leave its glint partly visible.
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
        std::weak_ptr<ObjectivesPullDown> weak = weakSelf();
        up.onComplete = [weak](const platform::DisplayPtr& obj) {
            auto s = weak.lock();
            if (!s || s->cleaned_) return;
            platform::TweenParams back;
            back.set(Prop::Alpha, 0);
            back.time = 400;
            // The way back is held by glints_ as well, so stopGlints ends either half of a flash.
            s->app_.get<Transition>().to(s->glints_, obj, std::move(back));
        };
        // The tween adds 1 to the alpha, so it has to start from 0. From a leftover 0.5 it would
        // aim at 1.5.
        g->alpha = 0;
        t.to(glints_, g, std::move(up));
    };
    flash(glint1_, 0);
    // Begins as the first glint's flash ends, after 400 ms up and 400 ms back.
    flash(glint2_, 800);
}

// --- sharing ---------------------------------------------------------------------------------

FeedPost ObjectivesPullDown::feedPost() const {
    const platform::Settings& s = app_.engine().settings();
    const std::string site = s.text("productSite");
    const bool hd = app_.constants().get("HD").asBool();
    FeedPost post;
    // Takes the title as it stands on the shade, already translated, and leaves it out when there
    // is none.
    post.name = translate(app_, "I've achieved rank:") + " " + (rankTitle_ ? rankTitle_->text() : "") +
                " " + translate(app_, "in Inkquake");
    post.link = site;
    post.description = translate(app_, "Play Inkquake on iPhone, iPad, Android, Nook, and Kindle Fire.");
    // With the HD constant set, "HD" goes into the icon's file name just before
    // "FacebookIcon.png".
    post.picture = url::build(s.site(), std::string("/icons/inkquake") + (hd ? "HD" : "") + "FacebookIcon.png");
    // An array of one object with a name and a link, written as text. The ordered type keeps the
    // two keys in this order.
    post.actions = nlohmann::ordered_json::array({{{"name", "Play Inkquake"}, {"link", site}}}).dump();
    return post;
}

// sharing_ is true from the question until the answer, so further taps open no second alert. Each
// way out has to lower it and turn the activity indicator off.
void ObjectivesPullDown::share() {
    if (sharing_ || cleaned_) return;
    platform::Native& native = app_.engine().native();
    native.setActivityIndicator(true);
    sharing_ = true;
    auto weak = weakSelf();
    // The handle is kept so that clean() can take the question off the screen, and goes back to 0
    // once a button was pressed.
    alert_ = native.showAlert(
        translate(app_, "Facebook"), translate(app_, "Would you like to share your rank on Facebook?"),
        {translate(app_, "Yes"), translate(app_, "No")}, [weak](int button) {
            auto s = weak.lock();
            if (!s || s->cleaned_) return;
            s->alert_ = 0;
            auto fb = plugin<FacebookConnect>(s->app_, FacebookConnect::GLOBAL_NAME);
            // Button 1 is "Yes", the first label in the list. Any other result ends the share, as
            // does a missing plugin.
            if (button != 1 || !fb) {
                s->sharing_ = false;
                s->app_.engine().native().setActivityIndicator(false);
                return;
            }
            // Heard whatever the shade does meanwhile, so the indicator always goes off.
            s->social_.clear();
            // Registered before the post is sent, because the answer can arrive inside that call.
            // Events of another type on the same channel are ignored.
            s->app_.manager().listen(s->social_, FACEBOOK_CONNECT, [weak](const AppEvent& e) {
                auto t = weak.lock();
                if (t && e.get(FIELD.type).asText() == "postPhotoToWall")
                    t->onShareAnswer(e.get(FIELD.success).asBool());
            });
            if (auto log = plugin<Flurry>(s->app_, Flurry::GLOBAL_NAME)) log->log(Flurry::SHARING_RANK);
            // The simulator answers within the call.
            if (!fb->postPhotoToWall(s->feedPost()) && s->sharing_) s->onShareAnswer(false);
        });
}

// The first answer settles the share and a later one finds sharing_ false. A failure only turns
// the indicator off, without a message.
void ObjectivesPullDown::onShareAnswer(bool success) {
    if (!sharing_) return;
    social_.clear();
    sharing_ = false;
    app_.engine().native().setActivityIndicator(false);
    if (!success) return;
    auto weak = weakSelf();
    steps_.track(app_.engine().timers().performWithDelay(SHARED_CLOSE_MS, [weak](const platform::TimerEvent&) {
        auto s = weak.lock();
        if (!s || s->cleaned_) return;
        // The player may have closed the shade during the wait, and closing it again would repeat
        // the sound and the events.
        if (s->down_) {
            s->listenersOff();
            s->close();
        }
        platform::Native& native = s->app_.engine().native();
        s->alert_ = native.showAlert(translate(s->app_, "Facebook"), translate(s->app_, "Your rank has been shared."),
                                     {translate(s->app_, "OK")}, [weak](int) {
                                         if (auto t = weak.lock()) t->alert_ = 0;
                                     });
        s->app_.manager().dispatchEvent(FACEBOOK.rankShared);
    }));
}

// --- cleaning --------------------------------------------------------------------------------

void ObjectivesPullDown::clean() {
    // Can be called by the host's scope and directly, since the second call returns here.
    if (cleaned_) return;
    listenersOff();
    // Raised before the scopes are emptied, so a callback that still gets through finds the shade
    // cleaned and does nothing.
    cleaned_ = true;
    slide_.clear();
    steps_.clear();
    glints_.clear();
    spin_.clear();
    social_.clear();
    veil_.clear();
    if (sharing_) app_.engine().native().setActivityIndicator(false);
    sharing_ = false;
    if (alert_) app_.engine().native().cancelAlert(alert_);
    alert_ = 0;
    // Gives the host its back key again if the shade is cleaned while down.
    putKeyHandlerBack();
    removeSelf();
    // Lets go of the veil and the host's callback, so that the shade no longer holds on to what
    // they refer to.
    host_ = {};
    view_.reset();
    caption_.reset();
    rankLabel_.reset();
    rankTitle_.reset();
    multLabel_.reset();
    multValue_.reset();
    badge_.reset();
    glint1_.reset();
    glint2_.reset();
    starburst_.reset();
    mastered_.reset();
    list_.reset();
    share_.reset();
    shareDown_.reset();
}

}  // namespace iq
