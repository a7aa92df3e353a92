/*
 * Runs the cat as a chain of tweens and timers: peek slides the view in, arrived waits, meow plays
 * a sound and slides it out, and a last timer calls peek again. Round-complete mode stops after
 * the first slide, because only mode select hooks arrived to it. peek stores the hidden place in
 * tx_ and ty_, and meow and clean slide back to that same place. Callbacks hold a weak pointer to
 * life_ and do nothing once the object is gone. Blinking runs separately on the frame loop.
 */
#include "controller/MrRedez.hpp"

#include "framework/display/Display.hpp"
#include "framework/display/Transition.hpp"
#include "framework/util/Audio.hpp"
#include "framework/util/Loop.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Random.hpp"
#include "platform/Stage.hpp"

namespace iq {

namespace {

platform::TweenParams moveTo(double x, double y, double ms, double delay = 0) {
    platform::TweenParams p;
    p.time = ms;
    p.delay = delay;
    p.easing = platform::easing::outQuad;
    p.set(platform::Prop::X, x).set(platform::Prop::Y, y);
    return p;
}

}  // namespace

std::shared_ptr<MrRedez> MrRedez::make(App& app, const std::string& mode) {
    auto m = std::make_shared<MrRedez>(
        app, mode == "roundComplete" ? Mode::RoundComplete : Mode::ModeSelect);
    // peek sets tx_ and ty_, so clean has a place to slide to even when it is called straight
    // after make.
    m->peek();
    return m;
}

MrRedez::MrRedez(App& app, Mode mode) : app_(app), mode_(mode) {
    view_ = MrRedezView::make(app);
    app.engine().stage().root()->insert(view_);
    if (mode_ == Mode::RoundComplete) {
        view_->mouth->isVisible = false;
        view_->frown->isVisible = true;
    }
    blinkCount_ = static_cast<int>(app.engine().random().range(60, 180));
    std::weak_ptr<bool> life = life_;
    app.loop().add(scope_, [this, life](const platform::FrameEvent&) {
        if (!life.expired()) blinkFrame();
    });
}

MrRedez::~MrRedez() {
    // Dropping life_ first turns callbacks still waiting in tweens, timers or sounds into no-ops.
    life_.reset();
    // After clean the slide-out finishes by itself and removes the view.
    if (cleaned_) return;
    tween_.cancel();
    if (view_) view_->removeSelf();
}

double MrRedez::poseRotation(int pose) { return pose == 1 ? -5 : pose == 2 ? -85 : 5; }

platform::Point MrRedez::shownPlace(int pose) const {
    const ScreenMetrics& m = Display::of(app_).metrics();
    if (pose == 1) return {m.screenWidth * 0.7, m.screenBottom + 5};
    if (pose == 2) return {m.screenRight + 5, m.screenBottom * 0.8};
    return {m.screenWidth * 0.4, m.screenBottom + 5};
}

platform::Point MrRedez::hiddenPlace(int pose) const {
    // The view's own size, before its rotation.
    const platform::Rect b = view_->localBounds();
    // Pose 2 is turned by 85 degrees, so the height lies nearly along x and the view moves right
    // by h. Poses 1 and 3 move down by h, with a tenth of the width sideways to follow their 5
    // degree tilt.
    const double w = b.w * view_->xScale, h = b.h * view_->yScale;
    const platform::Point s = shownPlace(pose);
    if (pose == 1) return {s.x + 0.1 * w, s.y + h};
    if (pose == 2) return {s.x + h, s.y};
    return {s.x - 0.1 * w, s.y + h};
}

void MrRedez::peek() {
    if (!alive()) return;
    pose_ = mode_ == Mode::RoundComplete ? 3 : static_cast<int>(app_.engine().random().range(1, 3));
    view_->rotation = poseRotation(pose_);
    const platform::Point shown = shownPlace(pose_), hidden = hiddenPlace(pose_);
    // The view is put at its shown place first, because the tween below runs from the hidden place
    // to wherever the view stands.
    view_->x = shown.x;
    view_->y = shown.y;
    tx_ = hidden.x;
    ty_ = hidden.y;
    auto p = moveTo(hidden.x, hidden.y, PEEK_MS, PEEK_DELAY_MS);
    std::weak_ptr<bool> life = life_;
    // In mode select one full cycle takes 700 + 300 + 800 + 500 + 200 + 2000 = 4500 ms from peek
    // to peek.
    if (mode_ == Mode::ModeSelect)
        p.onComplete = [this, life](const platform::DisplayPtr&) {
            if (!life.expired()) arrived();
        };
    tween_ = Transition::of(app_).from(view_, p);
}

void MrRedez::arrived() {
    std::weak_ptr<bool> life = life_;
    wait_ = app_.engine().timers().performWithDelay(SHOWN_MS, [this, life](const platform::TimerEvent&) {
        if (!life.expired() && alive()) meow();
    });
}

void MrRedez::meow() {
    const auto n = app_.engine().random().range(1, 8);
    std::weak_ptr<bool> life = life_;
    SfxOptions o;
    // The mouth closes when the meow has finished; with sound effects off it stays open.
    o.play.onComplete = [this, life](const platform::AudioCompletion&) {
        if (life.expired() || !view_) return;
        view_->mouth->isVisible = true;
        view_->mouthOpen->isVisible = false;
    };
    Audio::of(app_).playSFX("sfx/cat-" + std::to_string(n) + ".mp3", std::move(o));
    view_->mouth->isVisible = false;
    view_->mouthOpen->isVisible = true;
    auto p = moveTo(tx_, ty_, DUCK_MS, DUCK_DELAY_MS);
    p.onComplete = [this, life](const platform::DisplayPtr&) {
        if (life.expired() || !alive()) return;
        wait_ = app_.engine().timers().performWithDelay(
            HIDDEN_MS, [this, life](const platform::TimerEvent&) {
                if (!life.expired()) peek();
            });
    };
    tween_ = Transition::of(app_).to(view_, p);
}

void MrRedez::blinkFrame() {
    if (!view_) return;
    // Counts frames, not time. From 60, the 60th frame reaches 0 and closes the eyes, and the 64th
    // reaches -4, opens them and draws a new count.
    --blinkCount_;
    if (blinkCount_ == 0) {
        view_->eyesClosed->isVisible = true;
        view_->eyes->isVisible = false;
    }
    if (blinkCount_ <= -4) {
        view_->eyesClosed->isVisible = false;
        view_->eyes->isVisible = true;
        blinkCount_ = static_cast<int>(app_.engine().random().range(60, 180));
    }
}

platform::TweenHandle MrRedez::clean() {
    if (cleaned_ || !view_) return {};
    // Set before anything else, so that alive() is false from here on and no step of the chain can
    // start a new tween against the slide-out.
    cleaned_ = true;
    tween_.cancel();
    wait_ = platform::ScopedTimer{};
    scope_.clear();
    auto p = moveTo(tx_, ty_, CLEAN_MS);
    p.onComplete = Transition::removeOnCompleteCallback();
    tween_ = Transition::of(app_).to(view_, p);
    return tween_;
}

}  // namespace iq
