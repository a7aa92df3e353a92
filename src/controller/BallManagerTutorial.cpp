// The first round's lesson: at the first block smashed after a set-up, play stops and a
// dashed line with a finger shows the player how to draw a bounce line; play goes on once
// a line has been drawn.
#include <algorithm>
#include <cmath>

#include "controller/BallManager.hpp"
#include "events.hpp"
#include "framework/core/Data.hpp"
#include "framework/core/Math.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/display/Transition.hpp"
#include "framework/events/Manager.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Physics.hpp"
#include "platform/Stage.hpp"

namespace iq {

using platform::Prop;

namespace {
constexpr double DASH_W = 14, DASH_H = 3, DASH_STEP = 28;
constexpr double FINGER_W = 42, FINGER_H = 64;
constexpr double FINGER_FADE_MS = 750, FINGER_PAUSE_MS = 500, FINGER_MOVE_MS = 500;
constexpr double FINGER_BACK_MS = 50, DASHES_OUT_MS = 750;
}  // namespace

void BallManager::watchTutorial() {
    // Clearing first means a repeated set-up leaves one watch, not two that would both call
    // tutorialStop for the same block.
    tutorialWatch_.clear();
    app_.manager().listen(tutorialWatch_, BLOCK, [this](const AppEvent& e) {
        if (e.is(BLOCK.dead)) tutorialStop();
    });
}

void BallManager::tutorialStop() {
    // The first death ends the watch, so a later one can't start a second lesson. The emptied
    // scope is used again below to wait for the line.
    tutorialWatch_.clear();
    app_.engine().physics().world().pause();
    app_.data().set("paused", true);
    tutorialRunning_ = true;

    Display& d = Display::of(app_);
    const ScreenMetrics& m = d.metrics();
    const auto& root = d.stage().root();
    const double bx = balls_.empty() ? m.centerX : balls_.front()->x;
    const double y1 = m.centerY + 60, y2 = m.centerY + 30;
    // The line starts 50 left of the first ball and runs 100 to the right, so a ball at 160 gives
    // 110 and 210 if there is room. The clamp leaves 10 beyond x2 at the right limit; std::clamp
    // needs that limit to be no less than 35.
    const double x1 = std::clamp(bx - 50, 35.0, m.screenWidth - 110 + 2 * m.screenLeft);
    const double x2 = x1 + 100;
    auto dashes = d.newGroup();
    dashes->name = "tutorialDashes";
    root->insert(dashes);
    const double span = distance(x1, y1, x2, y2);
    // The width is taken before the group is rotated. The span is about 104.4 (100 across, 30 up)
    // and the row grows 14, 42, 70, 98, 126, so it stops at five dashes.
    for (int n = 0; dashes->numChildren() == 0 || dashes->contentBounds().w < span; ++n) {
        auto dash = d.newRect(dashes, DASH_STEP * n, 0, DASH_W, DASH_H, "cl");
        DisplayMethods::setFillColor(dash, 255, 255, 255, 150);
    }
    dashes->x = x1 - 25;
    dashes->y = y1 + 5;
    dashes->rotation = angle(x1, y1, x2, y2);
    DisplayMethods::of(app_).fadeIn(dashes);
    dashes_ = dashes;

    finger_ = d.newImageRect(root, "img/intro-finger.png", {}, FINGER_W, FINGER_H, "tc");
    if (finger_) {
        finger_->name = "tutorialFinger";
        finger_->x = x1 - 15;
        finger_->y = y1 + 5;
        finger_->alpha = 0;
        // loopFinger reads these on each pass, so they must be set before its first call.
        finger_->props.set("x1", x1);
        finger_->props.set("y1", y1);
        loopFinger();
    }

    app_.manager().listen(tutorialWatch_, LINE, [this](const AppEvent& e) {
        if (e.is(LINE.ended)) tutorialEnd();
    });
    app_.manager().dispatchEvent(TUTORIAL.draw);
}

// Plays one pass and is called again when that pass completes. After tutorialEnd the finger
// therefore finishes its current pass and is removed here.
void BallManager::loopFinger() {
    auto finger = finger_;
    if (!finger) return;
    if (!tutorialRunning_) {
        Display::remove(finger);
        finger_.reset();
        return;
    }
    const double x1 = finger->props.get("x1").asNumber(), y1 = finger->props.get("y1").asNumber();
    // The same 100 across and 30 up as in tutorialStop; change both together or the finger leaves
    // the dashes.
    const double x2 = x1 + 100, y2 = y1 - 30;
    auto step = [](std::initializer_list<std::pair<Prop, double>> values, double ms, double delay,
                   platform::EasingFn ease) {
        TimelineStep s;
        s.params.values = values;
        s.params.time = ms;
        s.params.delay = delay;
        s.params.easing = ease;
        return s;
    };
    using platform::easing::inOutQuad;
    using platform::easing::linear;
    // With its delays a pass takes 3050 ms. The finger goes back to the start while its alpha is
    // 0, so the jump isn't seen.
    std::vector<TimelineStep> steps = {
        step({{Prop::Alpha, 1}}, FINGER_FADE_MS, 0, linear),
        step({{Prop::X, x2 + 10}, {Prop::Y, y2}}, FINGER_MOVE_MS, FINGER_PAUSE_MS, inOutQuad),
        step({{Prop::Alpha, 0}}, FINGER_FADE_MS, 0, linear),
        step({{Prop::X, x1 - 15}, {Prop::Y, y1 + 5}}, FINGER_BACK_MS, FINGER_PAUSE_MS, linear),
    };
    steps.back().onComplete = [this] { loopFinger(); };
    Transition::of(app_).timeline(finger, std::move(steps));
}

void BallManager::tutorialEnd() {
    tutorialWatch_.clear();
    app_.manager().dispatchEvent(TUTORIAL.ended);
    app_.engine().physics().world().start();
    app_.data().set("paused", false);
    tutorialRunning_ = false;
    // The member is emptied as the fade starts, so a second call finds nothing to fade.
    if (dashes_)
        DisplayMethods::of(app_).fadeOutRemove(std::exchange(dashes_, nullptr), DASHES_OUT_MS);
}

}  // namespace iq
