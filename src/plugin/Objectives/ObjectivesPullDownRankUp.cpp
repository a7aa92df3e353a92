// The rank-up: the next set, multiplier and achievement settled as the shade comes down, then
// the old rank fading out and the new one coming in.
#include "plugin/Objectives/ObjectivesPullDown.hpp"

#include "controller/InfoPopup.hpp"
#include "framework/core/Data.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/Transition.hpp"
#include "framework/util/Audio.hpp"
#include "framework/util/Loop.hpp"
#include "model/Translations.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Random.hpp"
#include "platform/Timers.hpp"
#include "plugin/Leaderboard/Leaderboard.hpp"
#include "plugin/Objectives/ObjectivesPullDownParts.hpp"

namespace iq {

using namespace pulldown;

// --- the rank-up -----------------------------------------------------------------------------

void ObjectivesPullDown::rankUp() {
    // The new rank, its multiplier and its achievement are settled at once
    // (and the multiplier saved), so a screen left during the animation loses none of them.
    listenersOff();
    // The set advances first: rankOf reads it back from the same plugin, and the multiplier and
    // the achievement below both follow from that new rank.
    if (auto obj = plugin<Objectives>(app_, Objectives::GLOBAL_NAME)) obj->nextList();
    const int rank = rankOf(app_);
    app_.data().set(Rankings::MULTIPLIER_KEY, Value(Rankings::multiplierFor(rank)), true);
    app_.data().save();
    if (auto network = plugin<Leaderboard>(app_, Leaderboard::GLOBAL_NAME))
        network->achieve(Rankings::title(rank));
    // The slide and the timer hold the shade weakly, so a pending step does not keep it alive. The
    // wait starts only on arrival: 400 ms of slide, 1000 of wait and 500 of fade put the new
    // rank's first appearance about 1900 ms after the start.
    auto weak = weakSelf();
    slideTo(downY(), IN_MS, [weak] {
        auto s = weak.lock();
        if (!s) return;
        s->steps_.track(s->app_.engine().timers().performWithDelay(
            RANK_UP_WAIT_MS, [weak](const platform::TimerEvent&) {
                if (auto t = weak.lock(); t && !t->cleaned_) t->rankUpStep();
            }));
    });
}

// Three fades of equal length run together, and only the title's carries the continuation, so the
// next stage starts once. The rank was already advanced in rankUp, so rankOf gives the new one
// here.
void ObjectivesPullDown::rankUpStep() {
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

// Also the first stage of rankUpLarge: for the top rank it swaps the list, starts the title and
// value fading in, and returns before the small badge layout.
void ObjectivesPullDown::rankUpSmall(int rank) {
    const bool large = rank >= Rankings::MASTERED;
    buildList();
    // Shows whichever of the two buildList left. Alpha is set to 0 first so the new part does not
    // flash at full strength before its fade.
    platform::DisplayPtr shown = list_ ? platform::DisplayPtr(list_) : mastered_;
    if (shown) {
        shown->alpha = 0;
        fade(shown, 1, RANK_UP_FADE_MS);
    }
    fade(rankTitle_, 1, RANK_UP_FADE_MS);
    fade(multValue_, 1, RANK_UP_FADE_MS);
    if (large) return;

    // The new badge, its glints and the starburst behind it.
    stopGlints();
    const double badgeX = centre_ - 90, badgeY = captionTop_ + 83;
    auto self = std::static_pointer_cast<platform::Group>(shared_from_this());
    Display& d = app_.get<Display>();
    if (badge_) badge_->removeSelf();
    if (starburst_) starburst_->removeSelf();
    // The starburst is created before the badge because later children of a group are drawn on
    // top.
    starburst_ = d.newImageRect(self, "img/rankStarburst.png", {}, STARBURST_SIZE, STARBURST_SIZE, "c");
    badge_ = d.newImageRect(self, Rankings::badge(rank), {}, BADGE_SMALL, BADGE_SMALL, "c");
    for (const auto& part : {starburst_, badge_})
        if (part) {
            part->x = badgeX;
            part->y = badgeY;
        }
    if (starburst_) starburst_->alpha = STARBURST_ALPHA;
    makeGlints();

    const double multiplier = multiplierOf(app_);
    // The text can change unseen here, since the title has just finished fading out and its fade
    // in has barely begun. A title 160 points wide is scaled by 0.75 to fit 120, while one of 90
    // keeps its size.
    rankTitle_->setText(translate(app_, Rankings::title(rank)));
    fitAtMost(*rankTitle_, TITLE_MAX_WIDTH);
    place(*rankTitle_, Anchor::CenterLeft, rightOf(*rankLabel_) + 1, rankLabel_->getY());
    multValue_->setText(translate(app_, "Score") + " x" + numberText(multiplier));
    place(*multValue_, Anchor::CenterLeft, rightOf(*multLabel_) + 1, badgeY + 13);

    Transition& t = app_.get<Transition>();
    // Tweens from the given start to the values the object has now, so its final scale and alpha
    // must be set beforehand. The start is relative: an image at scale 0.5 grows from 0.15, and
    // the starburst goes from alpha 0 to its 0.5.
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
    // The frame callback holds the starburst weakly, so it does nothing once the image is gone. At
    // 0.5 degrees a frame, a full turn takes 720 frames.
    std::weak_ptr<platform::DisplayObject> burst = starburst_;
    spin_.clear();
    app_.loop().add(spin_, [burst](const platform::FrameEvent&) {
        if (auto b = burst.lock()) b->rotation += 0.5;
    });
    startGlints();

    Audio& audio = app_.get<Audio>();
    auto weak = weakSelf();
    // Rank 2 is reached by the first rank-up, which opens a card; touches stay off until the popup
    // calls back. Later ranks listen at once, while the fades are still running.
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
    // Glints and spin end before the images they work on are removed; the large layout has no
    // starburst, so the turning is not started again.
    stopGlints();
    spin_.clear();
    if (starburst_) starburst_->removeSelf();
    starburst_.reset();
    Display& d = app_.get<Display>();
    auto self = std::static_pointer_cast<platform::Group>(shared_from_this());
    if (badge_) badge_->removeSelf();
    // The large layout is chained downwards from here, each part placed from the one before. With
    // captionTop_ at 10 the badge starts at 75, and the rank label at 75 + 90 + 14 = 179.
    const double badgeTop = captionTop_ + 65;
    badge_ = d.newImageRect(self, Rankings::badge(rank), {}, BADGE_LARGE, BADGE_LARGE, "tc");
    if (badge_) {
        badge_->x = centre_;
        badge_->y = badgeTop;
    }
    makeGlints();

    rankLabel_->setSize(26);
    fitAtMost(*rankLabel_, TITLE_MAX_WIDTH);
    place(*rankLabel_, Anchor::TopLeft, centre_ - 0.24 * width_, badgeTop + BADGE_LARGE + 14);
    rankTitle_->setText(translate(app_, Rankings::title(rank)));
    rankTitle_->setSize(28);
    // The title gets what is left of the line after the label, less a 10 point margin: with a
    // width of 320 and the label ending at 140, that is 320 - 10 - 141 = 169. The label must
    // therefore be sized and placed first.
    fitAtMost(*rankTitle_, width_ - SIDE_MARGIN / 2 - (rightOf(*rankLabel_) + 1));
    place(*rankTitle_, Anchor::TopLeft, rightOf(*rankLabel_) + 1, rankLabel_->getY());
    // The title is anchored at its top, so its scaled height is added to find the line below. This
    // has to follow the fit, which can change that height.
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
    // Placed only now because its height depends on multY; its fade in was already started by
    // rankUpSmall.
    if (mastered_) {
        mastered_->x = centre_;
        mastered_->y = multY + 30;
    }
    app_.get<Audio>().playSFX("sfx/blockBelt.mp3");
    auto weak = weakSelf();
    // Touches return after the 500 ms fades have ended. The timer is tracked in steps_ so that it
    // ends with the shade's other pending steps.
    steps_.track(app_.engine().timers().performWithDelay(1000, [weak](const platform::TimerEvent&) {
        if (auto s = weak.lock(); s && !s->cleaned_) s->listenersOn();
    }));
}

}  // namespace iq
