/*
 * Plays the change from a finished episode to the next card as a chain of timers and tweens.
 * start() brings up the finished card, fall() tips its old picture off the screen, afterFall()
 * slides the carousel on, swapPicture() fades in the next card's open picture, and end() gives the
 * controls back. stage_ records the current step; most callbacks check it, so a late one does
 * nothing after stop(). scope_ holds the timers and tweens, slider_ the carousel listener.
 */
#include "scene/EpisodeReveal.hpp"

#include <algorithm>
#include <string>

#include "controller/RatePrompt.hpp"
#include "events.hpp"
#include "framework/core/Constants.hpp"
#include "framework/core/Data.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/Transition.hpp"
#include "framework/events/Manager.hpp"
#include "framework/util/Inventory.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Timers.hpp"
#include "scene/episodeSelect.hpp"

namespace iq {

namespace {

using platform::Prop;
namespace easing = platform::easing;

}  // namespace

void EpisodeReveal::start() {
    App& a = app_;
    const auto& carousel = screen_.carousel();
    // c_ counts cards from 1, so cards()[c_ - 1] is this card and index c_ the next one. A stored
    // episode of 2 gives card 3.
    c_ = std::clamp(static_cast<int>(a.inventory().number("episode")) + 1, 1,
                    EpisodeSelectScene::EPISODES);
    carousel->change(c_, false);
    const EpisodeCard& card = screen_.cards()[static_cast<std::size_t>(c_ - 1)];
    if (card.fallingSlide) {
        card.group->insert(card.fallingSlide);  // the old look in front
        copy_ = card.fallingSlide;
    }
    // Cleared at the start, so that the finished episode is marked as handled even if the reveal
    // is cut short.
    a.data().set("episodeComplete", Value(false));
    // A swipe during the reveal would move the carousel away from the card being changed; end()
    // attaches touch again.
    carousel->detachTouch();

    std::weak_ptr<EpisodeReveal> weak = weak_from_this();
    scope_.track(a.engine().timers().performWithDelay(FALL_AT_MS, [weak](const platform::TimerEvent&) {
        if (auto self = weak.lock()) self->fall();
    }));
}

void EpisodeReveal::stop() {
    stage_ = Stage::Stopped;
    slider_.clear();
    scope_.clear();
}

void EpisodeReveal::fall() {
    // A card without a falling picture goes straight on to the slide.
    if (!copy_) return afterFall();
    stage_ = Stage::Falling;
    App& a = app_;
    const ScreenMetrics& m = Display::of(a).metrics();
    copy_->setReferencePoint(platform::Anchor::TopCenter);
    // Moves the turning point sideways without moving the picture: the reference is in the
    // picture's own units, x in its parent's. With a shift of 10 and a scale of 0.5, x changes by
    // 5.
    copy_->xReference -= PIVOT_SHIFT;
    copy_->x -= PIVOT_SHIFT * copy_->xScale;

    std::weak_ptr<EpisodeReveal> weak = weak_from_this();
    Transition& tr = Transition::of(a);
    platform::TweenParams tilt;
    tilt.easing = easing::inOutQuad;
    tilt.set(Prop::Rotation, TILT);
    const double bottom = m.screenBottom;
    tilt.onComplete = [weak, bottom](const platform::DisplayPtr&) {
        auto self = weak.lock();
        if (!self || self->stage_ != Stage::Falling) return;
        platform::TweenParams drop;
        drop.easing = easing::inExpo;
        drop.set(Prop::Rotation, TURN).set(Prop::Y, bottom);
        drop.onComplete = [weak](const platform::DisplayPtr&) {
            auto s = weak.lock();
            if (!s || s->stage_ != Stage::Falling) return;
            // The fallen picture is taken off the screen before the handle is dropped, and only
            // then does the carousel move.
            Display::remove(s->copy_);
            s->copy_.reset();
            s->afterFall();
        };
        self->scope_.track(Transition::of(self->app_).to(self->copy_, std::move(drop)));
    };
    scope_.track(tr.to(copy_, std::move(tilt)));
}

void EpisodeReveal::afterFall() {
    const auto& slides = screen_.carousel()->slides();
    // With the default limit of 4, card 5 is the last. The size check also guarantees that
    // slides()[c_] exists when swapPicture reads it.
    const bool last = c_ >= app_.constants().get("EPISODE_LIMIT").asNumber(4) + 1;
    if (last || static_cast<std::size_t>(c_) >= slides.size() ||
        !slides[static_cast<std::size_t>(c_)].img)
        return end(false);
    stage_ = Stage::Moving;
    std::weak_ptr<EpisodeReveal> weak = weak_from_this();
    // Listens before the slide is started, so that its end can't be missed.
    app_.manager().listen(slider_, SLIDER, [weak](const AppEvent& e) {
        if (auto self = weak.lock()) self->onSlider(e);
    });
    scope_.track(app_.engine().timers().performWithDelay(MOVE_AFTER_MS, [weak](const platform::TimerEvent&) {
        auto self = weak.lock();
        if (!self || self->stage_ != Stage::Moving) return;
        self->screen_.carousel()->change(self->c_ + 1, true);
        self->screen_.tweenKnob(self->c_ + 1);
    }));
}

void EpisodeReveal::onSlider(const AppEvent& e) {
    if (!e.is(SLIDER.tweenEnded)) return;
    // One end of a slide is enough; a later one must not start a second swap.
    slider_.clear();
    swapPicture();
}

void EpisodeReveal::swapPicture() {
    stage_ = Stage::Swapping;
    App& a = app_;
    const auto& record = screen_.carousel()->slides()[static_cast<std::size_t>(c_)];
    const platform::DisplayPtr old = record.img;
    // Card c_ + 1 shows the picture numbered c_: with c_ at 2, card 3 gets
    // img/polaroidEpisode2.jpg.
    const std::string file = "img/polaroidEpisode" + std::to_string(c_) + ".jpg";
    auto open = Display::of(a).newImageRect(nullptr, file, {}, EpisodeSelectScene::PICTURE_W,
                                            EpisodeSelectScene::PICTURE_H, "tc");
    // If the picture can't be made, the card keeps its old one and the reveal still ends normally.
    if (!open) return end(true);
    open->name = file;
    open->alpha = 0;
    // Takes the old picture's place, so that the two cross-fade on the same spot.
    open->x = old->x;
    open->y = old->y;
    record.slide->insertAt(2, open);

    Transition& tr = Transition::of(a);
    platform::TweenParams out;
    out.time = OLD_OUT_MS;
    out.set(Prop::Alpha, 0);
    out.onComplete = [](const platform::DisplayPtr& o) { Display::remove(o); };
    scope_.track(tr.to(old, std::move(out)));

    std::weak_ptr<EpisodeReveal> weak = weak_from_this();
    platform::TweenParams in;
    in.time = NEW_IN_MS;
    in.set(Prop::Alpha, 1);
    in.onComplete = [weak, open](const platform::DisplayPtr&) {
        auto self = weak.lock();
        if (!self || self->stage_ != Stage::Swapping) return;
        // setImg counts cards from 1 and cards() from 0, so c_ + 1 and c_ mean the same card here.
        self->screen_.carousel()->setImg(self->c_ + 1, open);
        const EpisodeCard& next = self->screen_.cards()[static_cast<std::size_t>(self->c_)];
        if (next.text) {
            platform::TweenParams up;
            up.set(Prop::Alpha, 1);
            self->scope_.track(Transition::of(self->app_).to(next.text, std::move(up)));
        }
        self->end(true);
    };
    scope_.track(tr.to(open, std::move(in)));
}

// The rate prompt is considered only when the carousel moved on to a next card; a reveal that
// stops at the last one passes false.
void EpisodeReveal::end(bool prompt) {
    stage_ = Stage::Done;
    screen_.carousel()->attachTouch();
    screen_.controlsIn();
    if (prompt && RatePrompt::due(app_)) {
        prompted_ = true;
        RatePrompt::show(app_);
    }
}

}  // namespace iq
