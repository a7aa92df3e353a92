// The hanging-slide carousel: picture cards hang from a rope across the top of the screen,
// each on a hook, swinging on pivots of their own physics world (downward gravity). The row
// drops in, can be swiped one slide at a time (more than two slides), snaps the chosen one to
// the centre, reports a tap on it, and flies out when cleaned; each step is a `slider` event.
// Dragging the last slide far to the left shows a pair of boxer shorts, once per carousel.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "events.hpp"
#include "framework/core/Scope.hpp"
#include "framework/u.hpp"
#include "platform/Group.hpp"
#include "platform/Input.hpp"
#include "platform/PhysicsWorld.hpp"
#include "platform/Shapes.hpp"
#include "platform/Timers.hpp"
#include "platform/Tweens.hpp"

namespace iq {

struct SlideViewOptions {
    std::vector<platform::GroupPtr> slides;  // left to right; a slide's props may carry
                                             // xHookAdjustment and yHookAdjustment
    double w = 320, h = 480;                 // one slide's size
    double buffer = 20;
    double separation = 0;
};

struct SlideRecord {
    std::shared_ptr<platform::Circle> hook;  // the point the slide hangs from
    platform::GroupPtr slide;                // the hanging group: the owner's slide and a clip
    platform::DisplayPtr img;  // the owner's slide's third child when it has exactly four
    platform::BodyPtr hookBody, slideBody;
    platform::PivotJointPtr joint;
    double restY = 0;  // the hook's rest y
};

class SlideView : public std::enable_shared_from_this<SlideView> {
public:
    static constexpr double GRAVITY = 100;
    static constexpr double DENSITY = 100;
    static constexpr double DAMPING = 5;
    static constexpr double LIMIT = 15;  // degrees each way
    static constexpr double SWIPE = 40;  // points past which a release changes slide
    static constexpr double TAP_MOVE = 30;
    static constexpr double TAP_MS = 300;
    static constexpr double DROP_MS = 555;
    static constexpr double CLEAN_MS = 250;

    // Builds the carousel on the stage, in front of everything, and starts the drop-in.
    static std::shared_ptr<SlideView> make(App& app, SlideViewOptions options);
    SlideView(App& app, SlideViewOptions options);
    ~SlideView();
    SlideView(const SlideView&) = delete;
    SlideView& operator=(const SlideView&) = delete;

    int activeSlide = 1;
    double tweenTime = 300;  // base time of a snap
    double velocity = 10;    // hook speed the probe measured, 10..40 points a frame
    std::shared_ptr<platform::Rectangle> hitArea;
    std::function<void(const platform::TouchEvent&)> onTap;

    const std::vector<SlideRecord>& slides() const { return slides_; }
    double spacing() const { return s_; }
    int middleSlide() const { return m_; }
    const platform::GroupPtr& rope() const { return rope_; }
    const std::shared_ptr<platform::Rectangle>& ropeShadow() const { return shadow_; }
    const platform::DisplayPtr& boxers() const { return boxers_; }
    bool boxersShown() const { return boxersDone_; }
    bool cleaned() const { return cleaned_; }
    bool listening() const { return touchListener_ != 0; }

    // Sets the active slide; animated it snaps there, otherwise every slide is placed at once.
    void change(int index, bool animate);
    // Snaps the hooks to the layout of the active slide.
    void tweenSlides();
    // Puts items[i] into the owner's slide i, on top or at a 1-based child position.
    void decorate(const std::vector<platform::DisplayPtr>& items, std::optional<int> position = {});
    // Flies everything out and removes it; `animatedOut` 250 ms later.
    void clean();
    // The carousel's touch handler (on hitArea with more than two slides). Owners may send
    // events of their own with force: those move the slides but never take the touch focus.
    bool touch(const platform::TouchEvent& e, bool force = false);
    // Takes the carousel's touch handler off its hitArea (an open gesture is closed) and puts
    // it back; an owner's show runs without swipes or taps.
    void detachTouch();
    void attachTouch();
    // The picture a show put in place of a slide's `img` (index 1-based).
    void setImg(int index, platform::DisplayPtr img);

    // The drag fraction of an active hook at x: (centerX - x) / spacing, two decimals, -1..1.
    static double dragFraction(double centerX, double hookX, double spacing);
    // The snap time for a base time and a measured velocity (ms).
    static double snapTime(double tweenTime, double velocity) { return tweenTime * 25 / velocity; }

private:
    void build();
    void place();
    void dropIn();
    void send(const EventRecord& record, const EventField& field, double value);
    void startProbe();
    void stopProbe();
    void closeGesture();
    void boxersRule(const platform::TouchEvent& e);
    void follow();
    void finishClean();
    platform::TweenHandle tween(const platform::DisplayPtr& obj, double ms, platform::EasingFn easing,
                                std::vector<std::pair<platform::Prop, double>> values,
                                std::function<void()> done = {}, bool delta = false);

    App& app_;
    SlideViewOptions options_;
    double s_ = 0;
    int m_ = 1;
    platform::PhysicsWorldPtr world_;
    std::vector<SlideRecord> slides_;
    std::shared_ptr<platform::Rectangle> shadow_;
    platform::GroupPtr rope_;
    platform::DisplayPtr boxers_;
    double ropeRestY_ = 0;
    std::vector<platform::TweenHandle> snaps_, drops_;
    platform::ScopedTimer tweenEnded_, showTimer_;
    Scope probe_, follower_;
    platform::DisplayObject::ListenerId touchListener_ = 0;
    double probeX_ = 0;
    // The gesture open now.
    bool gestureOpen_ = false, focused_ = false;
    double startX_ = 0, lastX_ = 0, startTime_ = 0;
    std::optional<double> boxersStart_;
    bool boxersDone_ = false;
    bool cleaned_ = false;
};

using SlideViewPtr = std::shared_ptr<SlideView>;

}  // namespace iq
