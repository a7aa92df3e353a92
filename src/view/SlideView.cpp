/*
 * Runs a row of pictures that hang from hooks: each slide is a physics body joined by a pivot to a
 * kinematic hook. Tweens and touches move the hooks, and the joints pull the slides along, which
 * makes them swing. A gesture runs from touch through activeSlide to tweenSlides, and the stages
 * are reported as events through send. activeSlide and the middle slide count from 1 while the
 * vectors count from 0, hence the many "- 1" and "+ 1". Leaving takes two steps: clean starts the
 * flight out and sets cleaned_, and finishClean takes everything down when that flight ends.
 */
#include "view/SlideView.hpp"

#include <algorithm>
#include <cmath>

#include "framework/core/AppError.hpp"
#include "framework/display/Atlas.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/display/Transition.hpp"
#include "framework/events/Manager.hpp"
#include "framework/util/Audio.hpp"
#include "framework/util/Loop.hpp"
#include "events.hpp"
#include "platform/Analytics.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Physics.hpp"
#include "platform/Random.hpp"
#include "platform/Services.hpp"
#include "platform/Stage.hpp"
#include "view/PictureParts.hpp"

namespace iq {

namespace {

using platform::Prop;
namespace easing = platform::easing;

constexpr const char* BOXERS_LOG = "Scene: Episode Select, Event: Boxers";

}  // namespace

// Building is kept out of the constructor because weak_from_this yields an empty pointer until a
// shared_ptr owns the object, and the timers, tweens and listeners set up by build depend on it.
std::shared_ptr<SlideView> SlideView::make(App& app, SlideViewOptions options) {
    auto view = std::make_shared<SlideView>(app, std::move(options));
    view->build();
    return view;
}

SlideView::SlideView(App& app, SlideViewOptions options) : app_(app), options_(std::move(options)) {}

SlideView::~SlideView() {
    cleaned_ = true;
    Transition::cancel(snaps_);
    Transition::cancel(drops_);
}

// Adding 0.5 before the floor rounds to hundredths. The result is positive when the hook is left
// of centre, towards the next slide, which matches the +1 that touch sends for a step forward.
// With centre 240, hook 155 and spacing 340 it is 85 / 340 = 0.25. A spacing of zero gives 0
// instead of a division by zero.
double SlideView::dragFraction(double centerX, double hookX, double spacing) {
    if (spacing == 0) return 0;
    const double f = std::floor((centerX - hookX) / spacing * 100 + 0.5) / 100;
    return std::clamp(f, -1.0, 1.0);
}

platform::TweenHandle SlideView::tween(const platform::DisplayPtr& obj, double ms,
                                       platform::EasingFn e,
                                       std::vector<std::pair<Prop, double>> values,
                                       std::function<void()> done, bool delta) {
    platform::TweenParams p;
    p.time = ms;
    p.easing = e;
    p.delta = delta;
    p.values = std::move(values);
    // Set only when there is something to call, since calling an empty std::function throws.
    if (done) p.onComplete = [done = std::move(done)](const platform::DisplayPtr&) { done(); };
    return Transition::of(app_).to(obj, std::move(p));
}

void SlideView::send(const EventRecord& record, const EventField& field, double value) {
    AppEvent e(record);
    e.with(field, Value(value));
    app_.manager().dispatchEvent(e);
}

// --- construction ---------------------------------------------------------------------------

void SlideView::build() {
    // The rest of the class reads the first, last and middle slide without checking, so an empty
    // row is refused here.
    if (options_.slides.empty()) throw AppError("SlideView: no slides");
    Display& d = Display::of(app_);
    const ScreenMetrics& m = d.metrics();
    const auto& root = app_.engine().stage().root();
    AtlasSheet sheet = Atlas::of(app_).open("img/spritesGlobal");

    world_ = app_.engine().physics().createWorld();
    world_->setGravity(0, GRAVITY);
    world_->start();
    const auto n = static_cast<int>(options_.slides.size());
    s_ = options_.w + options_.buffer + options_.separation;
    // The default sizes give a spacing of 320 + 20 + 0 = 340. The middle slide is half the count
    // with halves rounded up: 3 slides give 2, 4 give 2 and 5 give 3.
    m_ = std::max(1, static_cast<int>(std::lround(n * 0.5)));

    // The rope, tiled to twice the row's length, and its shadow across the screen.
    shadow_ = d.newRect(nullptr, m.centerX, 0, m.screenWidth, 1, "c");
    DisplayMethods::setFillColor(shadow_, 0, 0, 0, 60);
    root->insert(shadow_);
    rope_ = d.newGroup();
    // The width is measured again after each tile, and neighbouring tiles overlap by 2 points.
    // Five slides at a spacing of 340 need at least 3400 points of rope. The k == 0 test
    // guarantees one tile.
    for (int k = 0; rope_->localBounds().w < 2 * s_ * n || k == 0; ++k) {
        auto tile = sheet.still("rope");
        if (!tile) throw AppError("The sprite name: rope was not found!");
        tile->setReferencePoint(platform::Anchor::BottomLeft);
        tile->x = k * (picture::contentWidth(*tile) - 2);
        tile->y = 0;
        rope_->insert(tile);
        // Ends the loop even if the tiles add no width, in which case the measured length would
        // never reach its goal.
        if (k > 10000) break;
    }
    root->insert(rope_);
    const double ropeH = rope_->localBounds().h;
    shadow_->setHeight(ropeH);

    auto& rnd = app_.engine().random();
    for (const auto& owner : options_.slides) {
        SlideRecord r;
        owner->y = 0;
        r.hook = d.newCircle(nullptr, 0, m.centerY - options_.h / 2, 1);
        DisplayMethods::setFillColor(r.hook, 255, 255, 255, 0);
        root->insert(r.hook);
        platform::BodyDef hookDef;
        // Moved by its tweens, so its body follows the picture.
        hookDef.type = platform::BodyType::Kinematic;
        hookDef.fixtures = {platform::FixtureDef::circle(1)};
        // Hooks and slides are both in category 1 and collide only with category 2, so cards
        // swinging into each other or into a hook pass through.
        hookDef.fixtures[0].categoryBits = 1;
        hookDef.fixtures[0].maskBits = 2;
        r.hookBody = world_->addBody(r.hook, hookDef);

        r.slide = d.newGroup({owner});
        r.slide->isVisible = false;
        // With any other number of children img stays null until setImg fills it.
        if (owner->numChildren() == 4) r.img = owner->child(3);
        r.slide->setReferencePoint(platform::Anchor::TopCenter);
        r.slide->x = r.hook->x;
        r.slide->y = m.screenTop + 0.4 * m.screenHeight - options_.h / 2;
        root->insert(r.slide);
        platform::BodyDef slideDef;
        slideDef.fixtures = {platform::FixtureDef::bounds()};
        slideDef.fixtures[0].density = DENSITY;
        slideDef.fixtures[0].categoryBits = 1;
        slideDef.fixtures[0].maskBits = 2;
        slideDef.angularDamping = DAMPING;
        // A slide that has come to rest must keep being simulated, or it could stay asleep when
        // its hook starts to move.
        slideDef.isSleepingAllowed = false;
        r.slideBody = world_->addBody(r.slide, slideDef);

        auto clip = sheet.still("clip");
        if (!clip) throw AppError("The sprite name: clip was not found!");
        clip->setReferencePoint(platform::Anchor::TopCenter);
        clip->x = 0;
        // Puts the clip's top edge 45% of its height above the picture's upper edge, with the rest
        // overlapping the picture. A picture 400 high and a clip 40 high give -200 - 18 = -218.
        clip->y = -picture::contentHeight(*owner) / 2 - 0.45 * picture::contentHeight(*clip);
        r.slide->insert(clip);

        // Shifts the pivot up to 5 points left of the hook, so the cards do not all hang alike. An
        // owner's own adjustments are added on top and count as 0 when absent.
        const double jitter = static_cast<double>(rnd.range(-5, 0));
        platform::PivotJointDef joint;
        joint.anchorX = r.hook->x + jitter + owner->props.get("xHookAdjustment").asNumber(0);
        joint.anchorY = r.hook->y + owner->props.get("yHookAdjustment").asNumber(0);
        joint.enableLimit = true;
        joint.lowerAngle = -LIMIT;
        joint.upperAngle = LIMIT;
        r.joint = world_->addPivotJoint(r.hookBody, r.slideBody, joint);
        // Taken before dropIn lifts the hook, because the drop needs this height to come back to.
        r.restY = r.hook->y;
        slides_.push_back(std::move(r));
    }
    activeSlide = 1;
    // Has to run before attachTouch, which does nothing while hitArea is null.
    dropIn();

    // One or two slides get no swiping, no boxers and no follower, so their rope stays at the x
    // that dropIn gives it.
    if (n > 2) {
        std::weak_ptr<SlideView> weak = weak_from_this();
        attachTouch();
        auto boxers = d.newImageRect(nullptr, "img/boxers.png", {}, 237, 429);
        if (!boxers) throw AppError("SlideView: cannot load img/boxers.png");
        boxers->setReferencePoint(platform::Anchor::TopLeft);
        boxers->y = m.screenTop + 0.4 * m.screenHeight -
                    0.5 * picture::contentHeight(*slides_.front().slide) - 0.7 * ropeH;
        boxers->isVisible = false;
        root->insert(boxers);
        boxers_ = boxers;
        app_.loop().add(follower_, [weak](const platform::FrameEvent&) {
            if (auto self = weak.lock()) self->follow();
        });
    }
}

// Lays the row out at once around the active slide. With slide 2 active, centre 240 and spacing
// 340, three slides stand at -100, 240 and 580. The slide is moved together with its hook; moving
// the hook alone would stretch the joint and make the card swing.
void SlideView::place() {
    const ScreenMetrics& m = Display::of(app_).metrics();
    for (std::size_t i = 0; i < slides_.size(); ++i) {
        auto& r = slides_[i];
        r.hook->x = m.centerX + s_ * (static_cast<double>(i + 1) - activeSlide);
        r.slide->x = r.hook->x;
    }
    send(SLIDER.positions, FIELD.index, activeSlide);
}

void SlideView::dropIn() {
    Display& d = Display::of(app_);
    const ScreenMetrics& m = d.metrics();
    place();
    const double ropeH = rope_->localBounds().h;
    auto& active = slides_[static_cast<std::size_t>(activeSlide - 1)];
    rope_->setReferencePoint(platform::Anchor::Center);
    rope_->x = slides_[static_cast<std::size_t>(m_ - 1)].hook->x;
    // The rope's resting height. With screen top 0, screen height 320, a slide 200 high and a rope
    // 10 high it is 128 - 100 + 27 = 55.
    const double Y =
        m.screenTop + 0.4 * m.screenHeight - picture::contentHeight(*active.slide) / 2 + 2.7 * ropeH;
    ropeRestY_ = Y;
    // The active card starts tilted, within the joint's limit of 15 degrees, and so is already
    // swinging as it comes down.
    active.slide->rotation = 10;

    hitArea = d.newRect(nullptr, m.screenLeft, Y - 35, m.screenWidth,
                        0.9 * picture::contentHeight(*slides_.front().slide), "tl");
    DisplayMethods::setFillColor(hitArea, 0, 0, 0, 0);
    // The fill is fully transparent, so the rectangle has to be marked explicitly to receive
    // touches.
    hitArea->isHitTestable = true;
    app_.engine().stage().root()->insert(hitArea);

    // Everything starts a screen higher and comes down on its hooks.
    rope_->y = Y - m.screenHeight;
    shadow_->y = rope_->y + 5;
    for (auto& r : slides_) {
        r.hook->y = r.restY - m.screenHeight;
        // The slide goes up with its hook, so the joint has nothing to catch up.
        r.slide->y -= m.screenHeight;
    }
    std::weak_ptr<SlideView> weak = weak_from_this();
    // The slides were built hidden and are shown only after they have been lifted off the screen,
    // otherwise they could flash at their resting place.
    showTimer_ = app_.engine().timers().performWithDelay(1, [weak](const platform::TimerEvent&) {
        if (auto self = weak.lock())
            for (auto& r : self->slides_) r.slide->isVisible = true;
    });

    // Each step starts where the one before ends on the clock (the rope's three take
    // 300 + 180 + 75 = 555 ms), not at the frame that saw it end, which would round every
    // step up to a whole frame.
    auto chain = [this](const platform::DisplayPtr& obj, std::vector<std::pair<double, double>> steps,
                        std::vector<platform::EasingFn> curves,
                        std::vector<std::function<void()>> after) {
        std::weak_ptr<SlideView> weak = weak_from_this();
        double at = 0;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            platform::TweenParams p;
            p.time = steps[i].first;
            p.delay = at;
            p.easing = curves[i];
            p.values = {{Prop::Y, steps[i].second}};
            // The callbacks passed in capture a plain this. Locking the weak pointer keeps the
            // view alive while one runs, and the cleaned_ test drops it once the exit has begun. A
            // missing or empty entry means that step has no callback.
            if (i < after.size() && after[i])
                p.onComplete = [weak, done = after[i]](const platform::DisplayPtr&) {
                    if (auto self = weak.lock(); self && !self->cleaned_) done();
                };
            drops_.push_back(Transition::of(app_).to(obj, std::move(p)));
            at += steps[i].first;
        }
    };
    // Starts and ends 5 points below the rope.
    chain(shadow_, {{300, Y + 25}, {180, Y}, {75, Y + 5}},
          {easing::inQuad, easing::inOutQuad, easing::inQuad}, {});
    auto& rnd = app_.engine().random();
    std::vector<double> impulses;
    for (std::size_t i = 0; i < slides_.size(); ++i)
        impulses.push_back(static_cast<double>(rnd.range(80000, 120000)));
    // The pushes come after the first 300 ms, when the rope is at its lowest point, and animatedIn
    // goes out only when the third step is done. The impulses were drawn beforehand and are copied
    // into the callback.
    chain(rope_, {{300, Y + 20}, {180, Y - 5}, {75, Y}},
          {easing::inQuad, easing::inOutQuad, easing::inQuad},
          {[this, impulses] {
               // A push to the right sets the slides swinging.
               for (std::size_t i = 0; i < slides_.size(); ++i) {
                   auto& r = slides_[i];
                   r.slideBody->applyLinearImpulse(impulses[i], 0, r.slide->x, r.slide->y);
               }
           },
           {},
           [this] { send(SLIDER.animatedIn, FIELD.index, activeSlide); }});
    // The hooks take 300 + 150 + 75 = 525 ms, so they settle 30 ms before the rope does.
    for (auto& r : slides_)
        chain(r.hook, {{300, r.restY + 20}, {150, r.restY - 10}, {75, r.restY}},
              {easing::inQuad, easing::inOutQuad, easing::inQuad}, {});
}

// --- moving the slides ----------------------------------------------------------------------

void SlideView::change(int index, bool animate) {
    if (cleaned_) return;
    // Taken as given: the index must lie between 1 and the number of slides, because touch uses
    // activeSlide - 1 as a subscript.
    activeSlide = index;
    if (animate)
        tweenSlides();
    else
        place();
}

void SlideView::tweenSlides() {
    if (cleaned_) return;
    const ScreenMetrics& m = Display::of(app_).metrics();
    // The faster the last drag, the shorter the snap: with a base time of 300, a velocity of 10
    // gives 750 ms and one of 40 gives 187.5 ms.
    const double d = snapTime(tweenTime, velocity);
    send(SLIDER.tweenBegan, FIELD.index, activeSlide);
    // Snaps still running would pull the same hooks towards the old layout. The exchange leaves
    // the list empty for the new handles.
    Transition::cancel(std::exchange(snaps_, {}));
    for (std::size_t i = 0; i < slides_.size(); ++i) {
        const int k = static_cast<int>(i) + 1;
        double x = m.centerX;
        if (k == activeSlide - 1) x = m.centerX - s_;
        if (k == activeSlide + 1) x = m.centerX + s_;
        // Only the neighbours get their true places. Slides further out are parked together at
        // twice the slide width from the centre, 640 points by default, and the next drag spaces
        // them out again.
        if (k > activeSlide + 1) x = m.centerX + 2 * options_.w;
        if (k < activeSlide - 1) x = m.centerX - 2 * options_.w;
        snaps_.push_back(tween(slides_[i].hook, d, easing::outExpo, {{Prop::X, x}}));
    }
    std::weak_ptr<SlideView> weak = weak_from_this();
    // Reports the end after 80% of the snap, 600 ms out of 750, when the outExpo curve has almost
    // stopped. The index sent is the slide active at that moment.
    tweenEnded_ = app_.engine().timers().performWithDelay(0.8 * d, [weak](const platform::TimerEvent&) {
        if (auto self = weak.lock(); self && !self->cleaned_)
            self->send(SLIDER.tweenEnded, FIELD.index, self->activeSlide);
    });
}

void SlideView::decorate(const std::vector<platform::DisplayPtr>& items, std::optional<int> position) {
    // Stops at the shorter of the two lists, and a null item leaves its slide as it is. The items
    // go into the owner's own groups, which sit inside the hanging ones.
    for (std::size_t i = 0; i < options_.slides.size() && i < items.size(); ++i) {
        if (!items[i]) continue;
        if (position)
            options_.slides[i]->insertAt(*position, items[i]);
        else
            options_.slides[i]->insert(items[i]);
    }
}

void SlideView::startProbe() {
    stopProbe();
    std::weak_ptr<SlideView> weak = weak_from_this();
    app_.loop().add(probe_, [weak](const platform::FrameEvent&) {
        auto self = weak.lock();
        if (!self || self->slides_.empty()) return;
        // During a drag the hooks move as one row, so the first one can stand for them all.
        const double x = self->slides_.front().hook->x;
        const double d = std::abs(x - self->probeX_);
        self->probeX_ = x;
        // The lower bound keeps snapTime from dividing by zero for a row at rest, and the upper
        // one keeps a quick flick from making the snap too abrupt.
        self->velocity = std::clamp(d, 10.0, 40.0);
    });
}

void SlideView::stopProbe() { probe_.clear(); }

void SlideView::closeGesture() {
    // With the flag down, the next event of any phase opens a new gesture with its own start
    // point. boxersDone_ is deliberately not reset, which keeps that scene to once per carousel.
    gestureOpen_ = false;
    startX_ = lastX_ = startTime_ = 0;
    boxersStart_.reset();
    if (focused_) app_.engine().input().setFocus(nullptr);
    focused_ = false;
}

bool SlideView::touch(const platform::TouchEvent& e, bool force) {
    if (cleaned_) return true;
    // The finger takes over from a running snap, which would otherwise keep moving the hooks under
    // it.
    Transition::cancel(std::exchange(snaps_, {}));
    // Opens on whichever event comes first, not just Began, so forced events that begin with a
    // move also have a starting point.
    if (!gestureOpen_) {
        gestureOpen_ = true;
        startX_ = lastX_ = e.x;
        startTime_ = e.timeMs;
    }
    if (!force && !focused_) {
        // With the focus set, moves and the release still arrive after the finger has left the
        // area.
        app_.engine().input().setFocus(hitArea);
        focused_ = true;
    }
    const ScreenMetrics& m = Display::of(app_).metrics();
    auto& active = slides_[static_cast<std::size_t>(activeSlide - 1)];
    switch (e.phase) {
        case platform::TouchPhase::Began:
            send(SLIDER.touchBegan, FIELD.change, 0);
            startProbe();
            break;
        case platform::TouchPhase::Moved: {
            // Moves by the step since the last event. The active hook goes first, and the others
            // are then lined up around it.
            active.hook->x += e.x - lastX_;
            lastX_ = e.x;
            send(SLIDER.touchMoved, FIELD.change, dragFraction(m.centerX, active.hook->x, s_));
            for (std::size_t i = 0; i < slides_.size(); ++i)
                slides_[i].hook->x =
                    active.hook->x + s_ * (static_cast<double>(i + 1) - activeSlide);
            // Must follow the layout loop, since it overrides the last hook's position.
            boxersRule(e);
            break;
        }
        case platform::TouchPhase::Ended: {
            stopProbe();
            const double dx = e.x - startX_;
            const int n = static_cast<int>(slides_.size());
            // A move of -50 on slide 2 of 3 goes on to slide 3. The same move on the last slide,
            // or one between the tap and swipe limits, lands in the final branch: the row snaps
            // back and no touchEnded is sent.
            if (dx < -SWIPE && activeSlide < n) {
                send(SLIDER.touchEnded, FIELD.change, 1);
                ++activeSlide;
                tweenSlides();
            } else if (dx > SWIPE && activeSlide > 1) {
                send(SLIDER.touchEnded, FIELD.change, -1);
                --activeSlide;
                tweenSlides();
            } else if (std::abs(dx) < TAP_MOVE) {
                send(SLIDER.touchEnded, FIELD.change, 0);
                if (onTap && e.timeMs - startTime_ < TAP_MS) {
                    tweenEnded_ = platform::ScopedTimer{};
                    // The handler is copied and the gesture closed before the call, so the owner's
                    // code may replace onTap, detach the touch handler or clean the carousel from
                    // inside it.
                    auto tap = onTap;
                    closeGesture();
                    tap(e);
                    return true;
                }
                tweenSlides();
            } else {
                tweenSlides();
            }
            closeGesture();
            break;
        }
        case platform::TouchPhase::Cancelled:
            stopProbe();
            closeGesture();
            break;
    }
    return true;
}

void SlideView::boxersRule(const platform::TouchEvent& e) {
    const ScreenMetrics& m = Display::of(app_).metrics();
    const double L = m.screenLeft + 30;
    auto& last = slides_.back();
    if (last.hook->x >= L) return;
    if (!boxersStart_) boxersStart_ = e.x;
    const double q = std::abs(e.x - *boxersStart_ + 0.5);
    // Past the limit the last slide follows the finger with growing resistance: 50 points of
    // travel move it 50 * 90 * 0.01 = 45, and 100 points move it 80. The most it can give is 125,
    // at 250 points of travel.
    last.hook->x = L - q * (100 - q / 5) * 0.01;
    if (boxersDone_) return;
    // Set before the event goes out, so a touch caused by a listener cannot start the scene twice.
    boxersDone_ = true;
    app_.manager().dispatchEvent(NAVIGATION.boxers);
    app_.engine().services().analytics().logEvent(BOXERS_LOG);
    const auto k = app_.engine().random().range(1, 3);
    Audio::of(app_).playSFX("sfx/underwear" + std::to_string(k) + ".mp3");
}

void SlideView::follow() {
    const ScreenMetrics& m = Display::of(app_).metrics();
    // The rope is centred on the middle slide and twice as long as the row, so it still spans the
    // screen when an end slide is active.
    rope_->x = slides_[static_cast<std::size_t>(m_ - 1)].hook->x;
    if (boxers_) {
        // Waits almost a screen's width to the right of the last slide: 480 - 0.4 * 237 = 385.2
        // points on a screen 480 wide. The picture is made visible only once it has a position.
        boxers_->x = slides_.back().slide->x + m.screenWidth - 0.4 * picture::contentWidth(*boxers_);
        boxers_->isVisible = true;
    }
}

void SlideView::detachTouch() {
    if (hitArea && touchListener_) hitArea->removeTouchListener(touchListener_);
    touchListener_ = 0;
    stopProbe();
    // The release of a gesture in progress will no longer arrive here, so its focus and start
    // values are dropped now.
    closeGesture();
}

void SlideView::attachTouch() {
    // Can be called repeatedly: a nonzero listener id means the handler is already on.
    if (cleaned_ || !hitArea || touchListener_ || slides_.size() <= 2) return;
    std::weak_ptr<SlideView> weak = weak_from_this();
    touchListener_ = hitArea->addTouchListener([weak](const platform::TouchEvent& e) {
        auto self = weak.lock();
        return self ? self->touch(e) : true;
    });
}

void SlideView::setImg(int index, platform::DisplayPtr img) {
    // An index outside the row is ignored. Otherwise only the record changes; the display tree is
    // left to the caller.
    if (index < 1 || index > static_cast<int>(slides_.size())) return;
    slides_[static_cast<std::size_t>(index - 1)].img = std::move(img);
}

// --- leaving --------------------------------------------------------------------------------

void SlideView::clean() {
    if (cleaned_) return;
    follower_.clear();
    stopProbe();
    if (focused_) app_.engine().input().setFocus(nullptr);
    focused_ = false;
    if (hitArea && touchListener_) hitArea->removeTouchListener(touchListener_);
    touchListener_ = 0;
    if (hitArea) hitArea->removeSelf();
    Transition::cancel(std::exchange(snaps_, {}));
    // Drop steps still waiting for their delay would pull the hooks back down during the exit.
    Transition::cancel(std::exchange(drops_, {}));
    const ScreenMetrics& m = Display::of(app_).metrics();
    // The last argument makes the value relative, so each hook rises by one screen height from
    // wherever it is.
    for (auto& r : slides_) tween(r.hook, CLEAN_MS, easing::inOutQuad, {{Prop::Y, -m.screenHeight}}, {}, true);
    tween(shadow_, CLEAN_MS, easing::inOutQuad, {{Prop::Y, -(m.screenHeight - 40)}}, {}, true);
    // Kept alive by its last tween until everything is gone.
    auto self = shared_from_this();
    tween(rope_, CLEAN_MS, easing::inOutQuad, {{Prop::Y, -(m.screenHeight - 40)}},
          [self] { self->finishClean(); }, true);
    cleaned_ = true;
}

void SlideView::finishClean() {
    for (auto& r : slides_) {
        if (r.joint) r.joint->remove();
        Display::remove({r.hook, r.slide});
    }
    Display::remove({rope_, shadow_, boxers_});
    // Sent while the slide records still exist, so listeners can read them; the list and the
    // physics world go afterwards.
    send(SLIDER.animatedOut, FIELD.index, activeSlide);
    if (world_) world_->pause();
    slides_.clear();
    world_.reset();
}

}  // namespace iq
