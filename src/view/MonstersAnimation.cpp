/*
 * Drives a monster picture's idle motion frame by frame, with countdowns and tweens. add ties a
 * MonsterIdle to the picture and returns it with a loop operation; each run of that calls frame,
 * which blinks the eyelid and then picks one method by kind. The countdowns count calls of frame,
 * not milliseconds, so their pace follows the loop. zombie and uno start tweens instead, and
 * ready_ holds back the next one until onComplete sets it again.
 */
#include "view/MonstersAnimation.hpp"

#include "framework/display/ContentScale.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/Transition.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Random.hpp"
#include "platform/Sprite.hpp"
#include "view/ParticleView.hpp"
#include "view/menu/MenuText.hpp"

namespace iq {

using platform::Prop;

namespace {

// Counters start at a random frame so a row of the same kind never blinks in step.
constexpr int START_MAX = 80;

}  // namespace

MonsterIdle::MonsterIdle(App& app, const PicturePtr& view, std::string kind)
    : app_(app), view_(view), kind_(std::move(kind)) {
    // A start of 0 is decremented to -1 before it is tested, so that first round shows no blink
    // and just draws a new count at -4.
    blink_ = kind_ == "Robot" ? 60 : random(0, START_MAX);
    action_ = random(0, START_MAX);
}

int MonsterIdle::random(int m, int n) {
    return static_cast<int>(app_.engine().random().range(m, n));
}

std::shared_ptr<MonsterIdle> MonsterIdle::of(const Picture& view) {
    return view.props.get("idle").as<MonsterIdle>();
}

void MonsterIdle::adjustPos(double x, double y) {
    auto view = view_.lock();
    if (!view) return;
    auto block = view->part("block");
    if (!block) return;
    block->setReferencePoint(platform::Anchor::Center);
    // The point in the coordinates the part is placed in (the picture's own).
    const platform::Point p = view->contentToLocal(x, y);
    block->x = p.x;
    block->y = p.y;
}

void MonsterIdle::frame() {
    auto view = view_.lock();
    // A removed picture may still be alive through another owner, so an expired pointer is not the
    // only case to stop on.
    if (!view || view->removed()) return;
    blinkEyelid(*view);
    if (kind_ == "Ghost") ghost(*view);
    else if (kind_ == "Mouth") mouth(*view);
    else if (kind_ == "Robot") robot(*view);
    else if (kind_ == "Sleeper") sleeper(*view);
    else if (kind_ == "Zombie") zombie(*view);
    else if (kind_ == "Uno") uno(*view);
}

// The lid shows at 0 and hides at -4, so it stays shut for four frames before a new wait is drawn.
// Without a lid it returns before touching blink_, which robot counts down itself.
void MonsterIdle::blinkEyelid(Picture& v) {
    auto lid = v.part("eyelidClosed");
    if (!lid) return;
    --blink_;
    if (blink_ == 0) lid->isVisible = true;
    if (blink_ == -4) {
        lid->isVisible = false;
        blink_ = random(60, 260);
    }
}

// Past a limit, alpha is put back inside it as the step flips: 1 becomes 0.94, then 0.93. Left at
// 1, it would still be over 0.95 on the next frame, and the step would flip back.
void MonsterIdle::ghost(Picture& v) {
    if (v.alpha < 0.05) {
        v.alpha = 0.06;
        step_ = -step_;
    } else if (v.alpha > 0.95) {
        v.alpha = 0.94;
        step_ = -step_;
    }
    v.alpha += step_;
}

void MonsterIdle::mouth(Picture& v) {
    if (--action_ > 0) return;
    action_ = random(80, 160);
    if (auto clip = v.clip("clip")) clip->play();
}

void MonsterIdle::robot(Picture& v) {
    std::shared_ptr<platform::Sprite> electric = overlay_ ? overlay_->clip("electric") : nullptr;
    if (--action_ <= 0) {
        action_ = random(80, 160);
        if (overlay_) overlay_->isVisible = true;
        if (electric) electric->play();
    }
    // A non-null electric implies a non-null overlay_, so no second check is needed. Rewinding to
    // frame 1 makes the next shock start from the beginning instead of ending at once.
    if (electric && electric->currentFrame() >= MonstersAnimation::ROBOT_SHOCK_LAST_FRAME) {
        overlay_->isVisible = false;
        electric->pause();
        electric->setFrame(1);
    }
    --blink_;
    if (blink_ == 0) {
        if (auto clip = v.clip("clip")) clip->play();
    }
    if (blink_ == -4) blink_ = random(18, 78);
}

void MonsterIdle::sleeper(Picture& v) {
    // z_ starts at 35, so the first letter comes on the 35th frame and the next ones 35 frames
    // apart.
    if (--z_ > 0) return;
    z_ = MonstersAnimation::Z_EVERY_FRAMES;
    const double w = v.width(), h = v.height();
    const platform::Rect b = v.localBounds();
    auto letter = Display::of(app_).newText(nullptr, "z", b.x + 0.1 * w, b.y + 0.1 * h,
                                            storeFont(app_, "medFont"), 16, "c");
    letter->setTextColor(220, 220, 220);
    v.insert(letter);
    platform::TweenParams p;
    p.time = MonstersAnimation::Z_LIFE_MS;
    // The values are offsets from where the letter starts: 25 left, 20 up and alpha down by 1.
    // Removal at the end keeps faded letters from piling up in the picture.
    p.delta = true;
    p.set(Prop::X, -25).set(Prop::Y, -20).set(Prop::Alpha, -1);
    p.onComplete = Transition::removeOnCompleteCallback();
    Transition::of(app_).to(letter, p);
}

void MonsterIdle::zombie(Picture& v) {
    if (!ready_) return;
    auto left = v.part("leftEye");
    auto right = v.part("rightEye");
    if (!left) return;
    ready_ = false;
    const double xs = left->props.get("xs").asNumber(left->xScale);
    // The swell is 15 % of the eye pictures' own scale, which carries the sheet's density.
    const double target = step_ > 0 ? xs + 0.15 * ContentScale::of(app_).fileScale() : xs;
    // Only the sign of step_ matters here: the initial 0.01 asks for a swell, then -1 for the
    // return and 1 for the next swell.
    step_ = step_ > 0 ? -1 : 1;
    platform::TweenParams p;
    p.time = MonstersAnimation::EYE_SWELL_MS;
    p.easing = platform::easing::inOutQuad;
    p.set(Prop::XScale, target).set(Prop::YScale, target);
    // Copied before onComplete is set, so the left eye alone reopens ready_; both tweens last
    // equally long.
    auto second = p;
    p.onComplete = [w = self_](const platform::DisplayPtr&) {
        if (auto s = w.lock()) s->ready_ = true;
    };
    eyeTrans_ = Transition::of(app_).to(left, p);
    if (right) eyeTrans2_ = Transition::of(app_).to(right, second);
}

void MonsterIdle::uno(Picture& v) {
    if (!ready_) return;
    auto pupil = v.part("pupil");
    auto block = v.part("block");
    if (!pupil || !block) return;
    ready_ = false;
    // The pupil moves in the coordinates of the body it sits in.
    const double w = block->width();
    const platform::Rect b = block->localBounds();
    // With b.x = -50 and w = 100 the border is x = 10. A pupil at 12 counts as right and glides to
    // 0 in 600 ms; from 0 it darts back to 12 in 100 ms. The target 0.62 must stay above 0.6, or
    // the pupil would not be seen as right next time.
    const bool right = pupil->x >= b.x + 0.6 * w;
    platform::TweenParams p;
    p.time = right ? 600 : 100;
    p.delay = random(600, 1000);
    p.easing = platform::easing::inOutQuad;
    p.set(Prop::X, b.x + (right ? 0.5 : 0.62) * w);
    p.onComplete = [w = self_](const platform::DisplayPtr&) {
        if (auto s = w.lock()) s->ready_ = true;
    };
    eyeTrans_ = Transition::of(app_).to(pupil, p);
}

MonsterIdlePtr MonstersAnimation::add(App& app, const PicturePtr& view, std::string_view kind) {
    // The constructor is private, so make_shared could not reach it.
    auto idle = std::shared_ptr<MonsterIdle>(new MonsterIdle(app, view, std::string(kind)));
    // The tween callbacks copy self_; if it were empty, ready_ would stay false after the first
    // tween.
    idle->self_ = idle;
    std::weak_ptr<MonsterIdle> weak = idle;
    // The idle owns this operation, so a shared capture would be a cycle that never frees it.
    idle->loop = Loop::operation([weak](const platform::FrameEvent&) {
        if (auto s = weak.lock()) s->frame();
    });
    if (!view) return idle;
    view->props.set("idle", Value(idle));
    if (kind == "Robot") {
        auto overlay = ParticleView::of(app).make("shock");
        overlay->x = 20;
        overlay->y = 20;
        overlay->isVisible = false;
        view->insert(overlay);
        idle->overlay_ = overlay;
    } else if (kind == "Ogre") {
        if (auto lid = view->part("eyelid")) lid->y += 5;
        if (auto glow = view->clip("glow")) {
            glow->alpha = 0.8;
            glow->play();
        }
    }
    return idle;
}

}  // namespace iq
