/*
 * Turns finger strokes into bounce lines and retires the old ones. A touch anywhere makes a
 * preview and gives it the stage focus; moves stretch and turn it, and the release builds a line
 * from its angle and bounds, then fades the lines made before. start and stop switch input and
 * hold or resume the fades, reset also drops the lines, and clean ends the power-up as well. max_
 * is shared by the preview, the length limit and the power-up, so all three follow one value.
 */
#include "controller/Lines.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "controller/BallContacts.hpp"
#include "controller/GameGroup.hpp"
#include "events.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/events/Manager.hpp"
#include "framework/util/Audio.hpp"
#include "model/Powerups.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Physics.hpp"
#include "platform/Stage.hpp"

namespace iq {

using platform::Prop;

namespace {
constexpr const char* KEY = "Lines";
constexpr double DEG = 180.0 / std::numbers::pi;
}  // namespace

// --- one line ------------------------------------------------------------------------------

void Line::pause(platform::Engine& engine) {
    // The active flag is set by Lines::fade, so a line that is still popping in is not held.
    if (paused || !transitionInfo.active) return;
    const double elapsed = engine.clock().nowMs() - transition.startTime();
    // A 100 ms fade held after 30 ms keeps 70 ms. Resumed and held again 20 ms later it keeps 50,
    // since the new tween has its own start and duration. The floor of 0 covers a fade held past
    // its end.
    transitionInfo.time = std::max(0.0, transition.duration() - elapsed);
    transition.cancel();
    paused = true;
}

void Line::resume(App& app) {
    if (!paused) return;
    paused = false;
    platform::TweenParams p;
    p.set(Prop::Alpha, 0);
    // The cancelled tween cannot go on, so a new one takes the present alpha to 0 in the time that
    // was left.
    p.time = transitionInfo.time;
    p.easing = platform::easing::inQuad;
    // The tween gets its own copy because the callback takes this line out of the list, and the
    // line may go with it.
    std::function<void()> done = callback;
    p.onComplete = [done](const platform::DisplayPtr&) {
        if (done) done();
    };
    transition = app.engine().tweens().to(shared_from_this(), std::move(p));
}

// --- the module ----------------------------------------------------------------------------

Lines& Lines::of(App& app) {
    return app.getOrMake<Lines>(KEY);
}

Lines::~Lines() {
    // The listener captures a raw this, so it must not outlive the object.
    detachTouch();
}

void Lines::attachTouch() {
    // start and show may both ask for the listener; a second one would handle each touch twice.
    if (touch_) return;
    touch_ = app_.engine().input().addTouchListener(
        [this](const platform::TouchEvent& e) { return onGlobalTouch(e); });
}

void Lines::detachTouch() {
    if (!touch_) return;
    app_.engine().input().removeTouchListener(*touch_);
    touch_.reset();
}

void Lines::start() {
    // Makes a repeated start harmless. It also leaves fadesPaused_ true, so the loop below resumes
    // whatever fades were held.
    stop();
    started_ = true;
    attachTouch();
    app_.manager().listen(powerupListener_, POWERUP, [this](const AppEvent& e) {
        if (!e.hasPhase() && powerupTypeOfEvent(e.get(FIELD.type).textOr("")) == PowerupType::Line)
            startPowerup();
    });
    if (fadesPaused_)
        for (const auto& l : std::vector(lines_)) l->resume(app_);
    fadesPaused_ = false;
}

void Lines::stop() {
    // An unfinished stroke is dropped without making a line. A running power-up is left alone
    // here.
    if (preview_) removePreview();
    detachTouch();
    powerupListener_.clear();
    if (!fadesPaused_)
        for (const auto& l : lines_) l->pause(app_.engine());
    fadesPaused_ = true;
    started_ = false;
}

void Lines::reset() {
    stop();
    // The list is emptied first, so a fade callback that still came through would find no line to
    // remove.
    auto old = std::exchange(lines_, {});
    for (const auto& l : old) {
        l->transition.cancel();
        if (l->body) l->body->remove();
        Display::remove(l);
    }
}

void Lines::clean() {
    reset();
    endPowerup();
}

void Lines::hide() {
    // started_ stays as it was, which is how show knows whether to take touches again.
    detachTouch();
    for (const auto& l : lines_) DisplayMethods::of(app_).fadeOut(l);
}

void Lines::show() {
    if (started_) attachTouch();
    for (const auto& l : lines_) DisplayMethods::of(app_).fadeIn(l);
}

// --- strokes -------------------------------------------------------------------------------

bool Lines::onGlobalTouch(const platform::TouchEvent& e) {
    if (e.phase != platform::TouchPhase::Began || !started_) return false;
    if (preview_ && focus_) return false;  // a second finger starts nothing
    if (!std::isfinite(e.x) || !std::isfinite(e.y)) return false;
    app_.manager().dispatchEvent(LINE.began);
    Display& d = Display::of(app_);
    auto& root = d.stage().root();
    if (preview_) removePreview();
    // Made at the full length and anchored at its left end, so xScale alone sets the visible
    // length while the start stays under the first touch point.
    preview_ = d.newRoundedRect(root, e.x, e.y, max_, THICKNESS, THICKNESS / 2, "cl");
    preview_->name = "linePreview";
    preview_->xScale = 0.01;
    preview_->yScale = 0.4;
    preview_->alpha = 0.4;
    xStart_ = e.x;
    yStart_ = e.y;
    focus_ = true;
    preview_->addTouchListener([this](const platform::TouchEvent& t) { return onPreviewTouch(t); });
    // Later events of this touch now go to the preview, even when the finger is off the thin bar.
    DisplayMethods::of(app_).setStageFocus(preview_);
    return true;
}

void Lines::follow(double tx, double ty) {
    if (!preview_) return;
    const double dx = tx - xStart_, dy = ty - yStart_;
    // With the finger 30 right and 40 down of the start the angle is about 53 degrees and the
    // distance 50, so xScale becomes 50 / 140, about 0.36. Beyond max_ the bar turns but grows no
    // further.
    preview_->rotation = std::atan2(dy, dx) * DEG;
    const double d = std::hypot(dx, dy);
    preview_->xScale = d < max_ ? d / max_ : 1;
}

bool Lines::onPreviewTouch(const platform::TouchEvent& e) {
    if (e.phase == platform::TouchPhase::Began) return true;
    if (!std::isfinite(e.x) || !std::isfinite(e.y)) return true;  // no place to point at
    if (e.phase == platform::TouchPhase::Moved) {
        follow(e.x, e.y);
        return true;
    }
    const double d = std::hypot(e.x - xStart_, e.y - yStart_);
    // Phases other than Began and Moved end the stroke. A stroke of exactly 25 makes no line; one
    // of 300 makes a line of max_.
    if (d > SHORTEST && std::isfinite(d)) {
        // A release with no move before it still points the line at the finger.
        follow(e.x, e.y);
        makeLine(std::min(d, max_));
    }
    // Has to follow makeLine, which reads the preview's rotation and bounds.
    removePreview();
    return true;
}

void Lines::removePreview() {
    focus_ = false;
    auto p = std::exchange(preview_, nullptr);
    if (!p) return;
    Display::remove(p);
    // This can run inside the preview's own touch listener, so the object is kept until that call
    // is over.
    app_.engine().releaseLater(p);
    DisplayMethods::of(app_).removeStageFocus();
}

void Lines::makeLine(double length) {
    Display& d = Display::of(app_);
    auto& root = d.stage().root();
    const double r = preview_->rotation;
    const platform::Rect box = preview_->contentBounds();
    // The start is one end of the stroke, so the centre lies half the bounding box away, to the
    // left beyond 90 degrees and upwards for negative angles. A stroke to the right from x = 50
    // with a box 100 wide is centred at x = 100.
    const double cx = xStart_ + (std::abs(r) > 90 ? -box.w / 2 : box.w / 2);
    const double cy = yStart_ + (r < 0 ? -box.h / 2 : box.h / 2);
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(r) || !std::isfinite(length))
        return;

    auto line = std::make_shared<Line>();
    DisplayMethods::of(app_).set(line);
    line->name = "line";
    line->length = length;
    line->x = cx;
    line->y = cy;
    line->rotation = r;
    root->insert(line);
    const bool flip = std::abs(r) > 90;
    // The caps take 10 at each end. For length 100 the middle is 80 wide and the caps sit at -45
    // and 45. As a line is longer than 25, the middle stays wider than 5.
    auto middle = d.newImageRect(line, "img/line.png", {}, length - 20, THICKNESS, "c");
    auto left = d.newImageRect(line, "img/lineCap.png", {}, THICKNESS, THICKNESS, "c");
    auto right = d.newImageRect(line, "img/lineCap.png", {}, THICKNESS, THICKNESS, "c");
    if (left) left->x = -(length - THICKNESS) / 2;
    if (right) {
        right->x = (length - THICKNESS) / 2;
        right->xScale = -1;
    }
    // A line drawn leftwards is turned past 90 degrees, which would show its pictures upside down.
    if (flip)
        for (const auto& part : {middle, left, right})
            if (part) part->yScale = -part->yScale;

    // A flash over the new line.
    auto flash = d.newRoundedRect(root, cx, cy, length, THICKNESS, THICKNESS / 2, "c");
    flash->rotation = r;
    flash->stroke = platform::Color{50, 50, 50, 100};
    flash->strokeWidth = 1;
    DisplayMethods::setFillColor(flash, 255, 255, 255, 50);
    platform::TweenParams fp;
    fp.set(Prop::XScale, 1.1).set(Prop::YScale, 1.2).set(Prop::Alpha, 0);
    fp.time = FLASH_MS;
    fp.easing = platform::easing::outQuad;
    fp.onComplete = [](const platform::DisplayPtr& o) { Display::remove(o); };
    app_.engine().tweens().to(flash, std::move(fp));

    // It pops in.
    platform::TweenParams pop;
    pop.set(Prop::YScale, 0.4).set(Prop::Alpha, 0.6);
    pop.time = POP_MS;
    pop.easing = platform::easing::outBounce;
    // Kept in the line, so that fade can cancel a pop-in that is still running.
    line->transition = app_.engine().tweens().from(line, std::move(pop));

    // Centred on the line's own origin; the line's rotation turns it. The masks limit contacts to
    // balls, so lines do not touch each other.
    platform::FixtureDef f =
        platform::FixtureDef::rect(-length / 2, -THICKNESS / 2, length / 2, THICKNESS / 2);
    f.density = DENSITY;
    f.bounce = BOUNCE;
    f.categoryBits = CATEGORY_LINE;
    f.maskBits = CATEGORY_BALL;
    platform::BodyDef def;
    def.type = platform::BodyType::Kinematic;
    def.fixtures = {f};
    line->body = app_.engine().physics().world().addBody(line, def);

    // Runs before the new line joins the list, or that would fade too. A line already fading
    // starts its 100 ms again from its present alpha.
    for (const auto& older : std::vector(lines_)) fade(older);
    lines_.push_back(line);
    app_.manager().dispatchEvent(LINE.ended);
    Audio::of(app_).playSFX("sfx/line.mp3", {.delay = SOUND_DELAY_MS});
}

void Lines::fade(const std::shared_ptr<Line>& line) {
    line->paused = false;
    // Balls pass through from this moment, though the picture is still visible for the length of
    // the fade.
    if (line->body) line->body->setActive(false);
    line->transition.cancel();
    // A shared pointer here would make the line own itself through its callback. removeLine just
    // compares this address with those in the list and never follows it.
    Line* raw = line.get();
    line->callback = [this, raw] { removeLine(raw); };
    line->transitionInfo = {FADE_MS, true};
    platform::TweenParams p;
    p.set(Prop::Alpha, 0);
    p.time = FADE_MS;
    p.easing = platform::easing::inQuad;
    std::function<void()> done = line->callback;
    p.onComplete = [done](const platform::DisplayPtr&) { done(); };
    line->transition = app_.engine().tweens().to(line, std::move(p));
    // A fade begun while the module is stopped waits at once for the next start.
    if (fadesPaused_) line->pause(app_.engine());
}

void Lines::removeLine(Line* line) {
    auto it = std::find_if(lines_.begin(), lines_.end(),
                           [line](const std::shared_ptr<Line>& l) { return l.get() == line; });
    if (it == lines_.end()) return;
    // Holds the line past the erase, which may drop the last other reference.
    auto keep = *it;
    lines_.erase(it);
    if (keep->body) keep->body->remove();
    Display::remove(keep);
    app_.engine().releaseLater(keep);
}

// --- the line power-up ---------------------------------------------------------------------

void Lines::startPowerup() {
    // Picking up a second one refills the count and adds no second counter: with 100 frames left
    // it goes back to 320.
    countdown_ = POWERUP_FRAMES;
    if (powerup_) return;
    powerup_ = true;
    max_ = POWERUP_LENGTH;
    app_.loop().add(
        powerupCountdown_,
        [this](const platform::FrameEvent&) {
            // Counts runs of the game group, not time, so the count stands still while that group
            // does not run. The 320th run ends it.
            if (--countdown_ <= 0) endPowerup();
        },
        GAME_GROUP);
}

// Serves the countdown's end as well as clean, and does no harm when no power-up is running.
void Lines::endPowerup() {
    powerupCountdown_.clear();
    powerup_ = false;
    max_ = MAX_LENGTH;
    countdown_ = POWERUP_FRAMES;
}

}  // namespace iq
