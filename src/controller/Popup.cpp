/*
 * Shows short announcements over the game in answer to bus events. onGame and onPowerup call show,
 * which builds a group, puts it on the stage and tweens it in; the end of the entrance calls
 * leave, and the end of the fade calls finish. The latest announcement sits in current_ until a
 * finish empties that slot. A new one sends the one in the slot away, so both can be on the stage
 * for a while.
 */
#include "controller/Popup.hpp"

#include <string>
#include <vector>

#include "events.hpp"
#include "framework/core/Data.hpp"
#include "framework/display/Atlas.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/Transition.hpp"
#include "framework/events/Manager.hpp"
#include "framework/util/Inventory.hpp"
#include "model/Powerups.hpp"
#include "model/Translations.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Stage.hpp"
#include "view/DropShadowText.hpp"

namespace iq {

namespace {

using Look = PopupKindDef::Look;

// The seven kinds; the index is the kind's value.
constexpr std::array<PopupKindDef, 7> KINDS{{
    {PopupKind::Round, "round", "Round", 20, 58, Look::Plain, 300, 450, 1500},
    {PopupKind::Fever, "fever", "Fever Mode", 50, 58, Look::Fever, 300, 450, 800},
    {PopupKind::Clear, "clear", "Round Clear!", 0, 58, Look::Plain, 200, 200, 1300},
    {PopupKind::Points, "points", "Double Points", 50, 50, Look::Points, 300, 450, 750},
    {PopupKind::Ready, "ready", "Ready", 50, 58, Look::Plain, 100, 100, 300},
    {PopupKind::Go, "go", "Go", 50, 58, Look::Plain, 300, 450, 500},
    {PopupKind::Almost, "almost", "Almost", 50, 50, Look::Plain, 300, 450, 500},
}};

const platform::Gradient FEVER_GRADIENT{{238, 65, 54, 255}, {246, 148, 34, 255}};
const platform::Gradient POINTS_GRADIENT{{237, 172, 83, 255}, {244, 217, 110, 255}};

void fit(platform::DisplayObject& o, double limit) {
    const double w = o.width();
    // Only ever shrinks: with a limit of 300, a width of 400 gives 0.75 and a width of 200 stays
    // at 1. A width of 0 also gives 1, which avoids a division by zero.
    o.xScale = o.yScale = w > limit && w > 0 ? limit / w : 1;
}

platform::TweenParams scaleAlpha(double scale, double alpha, double time) {
    platform::TweenParams p;
    p.set(platform::Prop::XScale, scale).set(platform::Prop::YScale, scale);
    p.set(platform::Prop::Alpha, alpha);
    p.time = time;
    return p;
}

}  // namespace

Popup::Popup(App& app) : app_(app) {
    Manager& bus = app.manager();
    bus.listen(scope_, POWERUP, [this](const AppEvent& e) { onPowerup(e); });
    bus.listen(scope_, GAME, [this](const AppEvent& e) { onGame(e); });
}

Popup::~Popup() {
    // The timer's callback uses this, so it must not fire after the popup is gone.
    goTimer_.get().cancel();
    if (current_) {
        if (current_->frameOp) app_.loop().remove(current_->frameOp);
        Display::remove(current_);
    }
}


const PopupKindDef& Popup::def(PopupKind kind) { return KINDS[static_cast<std::size_t>(kind)]; }

void Popup::onGame(const AppEvent& e) {
    if (e.is(GAME.startRound)) {
        // Both flags last for one round: almostOffered_ lets Almost be tried once, and gameOver_
        // holds back Clear after a loss.
        almostOffered_ = false;
        gameOver_ = false;
        show(PopupKind::Round);
    } else if (e.is(GAME.lose)) {
        gameOver_ = true;
    } else if (e.is(GAME.roundComplete)) {
        // The grid can still find itself empty as the last life goes: a lost game is no clear.
        if (!gameOver_) show(PopupKind::Clear);
    } else if (e.is(GAME.feverMode)) {
        show(PopupKind::Fever);
    } else if (e.is(GAME.resume)) {
        show(PopupKind::Ready);
        goTimer_ = app_.engine().timers().performWithDelay(
            GO_AFTER_MS, [this](const platform::TimerEvent&) { show(PopupKind::Go); });
    } else if (e.is(GAME.pause)) {
        // Without this, a pause soon after a resume would still bring up Go over the paused game.
        goTimer_.get().cancel();
        if (current_) {
            // leave uses hold as the delay of the fade, so 0 makes the announcement start to go at
            // once.
            current_->hold = 0;
            leave(current_);
        }
    } else if (e.is(GAME.roundTime)) {
        if (!almostOffered_) show(PopupKind::Almost);
        // Set even when show refused because Fever was up, so Almost is not tried again in that
        // round.
        almostOffered_ = true;
    }
}

void Popup::onPowerup(const AppEvent& e) {
    if (!e.hasPhase() && powerupTypeOfEvent(e.get(FIELD.type).textOr("")) == PowerupType::PointsBall)
        show(PopupKind::Points);
}

AnnouncementPtr Popup::show(PopupKind kind) {
    const PopupKindDef& d = def(kind);
    double delay = d.delay;
    // An announcement past its planned end is cleared even if its fade has not reported back;
    // otherwise it could still block or delay the new one.
    if (current_ && now() >= current_->plannedEnd) finish(current_);
    if (current_) {
        // Fever gives way only to Clear. Any other kind, a second Fever included, is dropped and
        // the caller gets nullptr.
        if (current_->kind == PopupKind::Fever && kind != PopupKind::Clear) return nullptr;
        leave(current_);
        delay = d.replacingDelay;
    }
    AnnouncementPtr a = build(d, delay);
    // Built at full size, then hidden and scaled down, so that nothing shows during the delay and
    // the entrance can end at scale 1 and alpha 1.
    a->alpha = 0;
    a->setReferencePoint(platform::Anchor::Center);
    a->xScale = a->yScale = START_SCALE;
    Display::of(app_).stage().root()->insert(a);
    current_ = a;
    // Covers the whole life: delay, entrance, hold and fade. The planned call to leave below keeps
    // this value.
    a->plannedEnd = now() + delay + ENTRANCE_MS + d.hold + LEAVE_MS;

    platform::TweenParams in = scaleAlpha(1, 1, ENTRANCE_MS);
    in.delay = delay;
    in.easing = platform::easing::outBounce;
    std::weak_ptr<Announcement> weak = a;
    in.onComplete = [this, weak](const platform::DisplayPtr&) {
        if (auto me = weak.lock()) leave(me, true);
    };
    a->tween = Transition::of(app_).to(a, std::move(in));
    return a;
}

double Popup::now() const { return app_.engine().clock().nowMs(); }

void Popup::leave(const AnnouncementPtr& a, bool planned) {
    if (!a || a->removed()) return;
    a->tween.cancel();  // a partial entrance stays where it stood
    // Leaving early makes the old end wrong, so it is counted again from now. The hold also starts
    // afresh: a replaced announcement stays up for its full hold before it fades.
    if (!planned) a->plannedEnd = now() + a->hold + LEAVE_MS;
    platform::TweenParams out = scaleAlpha(START_SCALE, 0, LEAVE_MS);
    out.delay = a->hold;
    std::weak_ptr<Announcement> weak = a;
    out.onComplete = [this, weak](const platform::DisplayPtr&) {
        if (auto me = weak.lock()) finish(me);
    };
    a->tween = Transition::of(app_).to(a, std::move(out));
}

void Popup::finish(const AnnouncementPtr& a) {
    // The argument may be a reference to current_ itself, as when show calls this, so the reset
    // has to stay the last step.
    a->tween.cancel();
    if (a->frameOp) app_.loop().remove(a->frameOp);
    Display::remove(a);
    current_.reset();  // whichever announcement the slot holds now
}

AnnouncementPtr Popup::build(const PopupKindDef& d, double delay) {
    Display& disp = Display::of(app_);
    const ScreenMetrics& m = disp.metrics();
    auto a = std::make_shared<Announcement>();
    a->kind = d.kind;
    a->name = std::string(d.name);
    a->delay = delay;
    a->hold = d.hold;

    std::string text = translate(app_, d.key);
    if (d.kind == PopupKind::Round)
        text += " " + std::to_string(static_cast<int>(app_.inventory().number("round")));
    const Value font = app_.data().get("handFont");
    const double y = m.centerY + d.dy;
    const double limit = FIT * m.screenWidth;

    if (d.look == Look::Plain) {
        auto t = disp.newText(nullptr, text, m.centerX, y, font, d.size);
        t->setTextColor(255, 255, 255);
        auto shadowed = newDropShadowText(app_, t,
                                          {.offset = Value(Table::list({Value(1), Value(2.5)})),
                                           .color = Value(Table::list({0, 0, 0, 255}))});
        fit(*shadowed, limit);
        a->insert(shadowed);
    } else {
        // Three copies of the text make an outlined look: black towards the lower right, white
        // towards the upper left, the gradient on top. Later inserts cover earlier ones, so the
        // order matters. Having the same text, font and size, the copies shrink by the same
        // factor.
        auto black = disp.newText(a, text, m.centerX + 2, y + 2, font, d.size);
        black->setTextColor(0, 0, 0);
        auto white = disp.newText(a, text, m.centerX - 1, y - 1, font, d.size);
        white->setTextColor(255, 255, 255);
        auto top = disp.newText(a, text, m.centerX, y, font, d.size);
        top->setTextGradient(d.look == Look::Fever ? FEVER_GRADIENT : POINTS_GRADIENT);
        for (auto* layer : {black.get(), white.get(), top.get()}) fit(*layer, limit);
    }
    if (d.kind == PopupKind::Round) addRoundDots(*a, y, delay);
    return a;
}

void Popup::addRoundDots(Announcement& a, double textY, double delay) {
    AtlasSheet sheet = Atlas::of(app_).open("img/spritesGlobal");
    const ScreenMetrics& m = Display::of(app_).metrics();
    auto bar = sheet.still("roundProgressBg");
    // Without the bar picture there are no dots and frameOp stays empty, which is why it is tested
    // before each removal.
    if (!bar) return;
    bar->x = m.centerX;
    bar->y = textY + 40;
    a.insert(bar);
    const double barWidth = bar->width() * bar->xScale;
    const double left = bar->x - barWidth / 2;
    // The clamp keeps r - 1 a valid index into the dots below, whatever number the inventory
    // holds.
    const int r = std::clamp(static_cast<int>(app_.inventory().number("round")), 1, ROUNDS);

    Transition& tr = Transition::of(app_);
    std::vector<platform::DisplayPtr> open, filled;
    for (int i = 1; i <= ROUNDS; ++i) {
        // Dots stand in equal steps from the bar's left end, the last at 90 percent of its width:
        // on a bar 200 wide, at 180.
        const double x = left + i * (0.9 * barWidth / ROUNDS);
        platform::DisplayPtr done;
        // Only rounds already behind the player get a filled circle. The others push a null below,
        // so open and filled keep matching indices.
        if (i < r) {
            done = sheet.still("roundCompleteCircle");
            done->x = x;
            done->y = bar->y;
            done->isVisible = false;
            a.insert(done);
        }
        auto dot = sheet.still("roundUnCompleteCircle");
        dot->x = x;
        dot->y = bar->y;
        const double full = dot->xScale;
        dot->xScale = dot->yScale = 0.001;
        a.insert(dot);
        platform::TweenParams grow;
        grow.set(platform::Prop::XScale, full).set(platform::Prop::YScale, full);
        grow.time = 300;
        // Each dot starts 10 ms after the one before: dot 1 at 210 ms and dot 5 at 250 ms, on top
        // of the delay.
        grow.delay = 200 + delay + 10 * i;
        grow.easing = platform::easing::outBounce;
        tr.to(dot, std::move(grow));
        open.push_back(dot);
        filled.push_back(done);
    }
    auto marker = sheet.still("currentRoundCircle");
    marker->x = open[0]->x;
    marker->y = bar->y;
    a.insert(marker);
    platform::TweenParams slide;
    slide.set(platform::Prop::X, open[static_cast<std::size_t>(r - 1)]->x);
    // The time grows with the distance, 600 ms for round 4. In round 1 the marker is already in
    // place and there is nothing to fill.
    slide.time = 150.0 * r;
    slide.delay = 400 + delay;
    slide.easing = platform::easing::inOutQuad;
    tr.to(marker, std::move(slide));
    if (r == 1) return;

    // Fills the dots the marker has passed, one a frame, on the global list (pause and slow
    // motion leave it alone).
    auto k = std::make_shared<int>(1);
    // Weak pointers keep the frame operation from holding the pictures alive after the
    // announcement is removed.
    std::weak_ptr<platform::DisplayObject> weakMarker = marker;
    std::weak_ptr<platform::DisplayObject> first = open[0];
    std::vector<std::weak_ptr<platform::DisplayObject>> openW(open.begin(), open.end());
    std::vector<std::weak_ptr<platform::DisplayObject>> filledW(filled.begin(), filled.end());
    // The operation must be able to remove itself, but it does not exist yet when the lambda is
    // made. This shared box is filled in afterwards, and its weak pointer keeps the operation from
    // owning itself.
    auto self = std::make_shared<std::weak_ptr<LoopOperation>>();
    App* app = &app_;
    auto op = Loop::operation([=](const platform::FrameEvent&) {
        auto dot1 = first.lock();
        auto mk = weakMarker.lock();
        if (!dot1 || dot1->removed() || !mk) {
            if (auto me = self->lock()) app->loop().remove(me);
            return;
        }
        auto openK = openW[static_cast<std::size_t>(*k - 1)].lock();
        auto doneK = filledW[static_cast<std::size_t>(*k - 1)].lock();
        // A dot fills once the marker's centre passes its left edge: for a dot at 100 drawn 20
        // wide, beyond 90. The marker starts on dot 1, so that one fills on the first frame.
        if (!openK || mk->x <= openK->x - dot1->width() * dot1->xScale / 2) return;
        openK->isVisible = false;
        if (doneK) doneK->isVisible = true;
        // In round 4 this fills dots 1, 2 and 3 and then stops; dot 4 stays open under the marker.
        if (*k < r - 1)
            ++*k;
        else if (auto me = self->lock())
            app->loop().remove(me);
    });
    *self = op;
    // Kept on the announcement so that finish and the destructor can stop the filling early.
    a.frameOp = op;
    app_.loop().add(op);
}

}  // namespace iq
