// The shade's touches and keys: its own touch and the share button's, the host's veil and
// callback as it goes down and up, and the back key while it is down.
#include "plugin/Objectives/ObjectivesPullDown.hpp"

#include "KeyRouter.hpp"
#include "events.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/display/Transition.hpp"
#include "framework/events/Manager.hpp"
#include "plugin/Flurry/Flurry.hpp"
#include "plugin/Objectives/ObjectivesPullDownParts.hpp"

namespace iq {

using namespace pulldown;

// --- listeners and touches -------------------------------------------------------------------

void ObjectivesPullDown::listenersOn() {
    // A second call while listening must do nothing: it would overwrite both listener ids, and the
    // first pair could no longer be removed.
    if (listening_ || cleaned_) return;
    listening_ = true;
    auto weak = weakSelf();
    // After detachTouch the group gets no listener here, yet listening_ is already true, which is
    // how attachTouch later knows that one is due.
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

void ObjectivesPullDown::listenersOff() {
    listening_ = false;
    if (groupTouch_) removeTouchListener(groupTouch_);
    if (shareTouch_ && share_) share_->removeTouchListener(shareTouch_);
    groupTouch_ = shareTouch_ = 0;
}

void ObjectivesPullDown::detachTouch() {
    touchAttached_ = false;
    if (groupTouch_) removeTouchListener(groupTouch_);
    groupTouch_ = 0;
}

void ObjectivesPullDown::attachTouch() {
    if (touchAttached_ || cleaned_) return;
    touchAttached_ = true;
    // listenersOn returns early while listening_ is set and adds both listeners, so the flag is
    // lowered and the share listener removed first; otherwise the button would answer each touch
    // twice.
    if (listening_) {
        listening_ = false;
        if (shareTouch_ && share_) share_->removeTouchListener(shareTouch_);
        shareTouch_ = 0;
        listenersOn();
    }
}

bool ObjectivesPullDown::onTouch(const platform::TouchEvent& e) {
    if (e.phase == platform::TouchPhase::Began) toggleByTouch();
    return true;
}

bool ObjectivesPullDown::onShareTouch(const platform::TouchEvent& e) {
    DisplayMethods& dm = app_.get<DisplayMethods>();
    switch (e.phase) {
        case platform::TouchPhase::Began:
            if (shareDown_) shareDown_->isVisible = true;
            // With the focus held, later phases still reach the button after the finger slides off
            // it, so the hit tests below can drop the pressed look and ignore a release outside.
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
    return true;
}

void ObjectivesPullDown::toggleByTouch() {
    if (cleaned_) return;
    // Touches go off before the slide starts, so neither a second tap nor the back key, which
    // checks listening_, can toggle the shade again until listening resumes.
    listenersOff();
    if (!down_) {
        // Read before animateIn, because the rank-up moves on to the next set and the answer would
        // then be about that one.
        const bool allDone = rankUpDue(app_);
        animateIn(allDone);
        app_.manager().dispatchEvent(PULLDOWN.in);
        tellHost(true);
        if (auto log = plugin<Flurry>(app_, Flurry::GLOBAL_NAME)) log->log(Flurry::CHECKING_OBJECTIVES);
        keepKeyHandler();
    } else {
        close();
    }
}

void ObjectivesPullDown::close() {
    animateOut();
    app_.manager().dispatchEvent(PULLDOWN.out);
    tellHost(false);
    putKeyHandlerBack();
}

void ObjectivesPullDown::veilTo(bool isDown) {
    if (!host_.veil) return;
    // Ends a veil tween still under way, so a quick down and up does not leave two tweens pulling
    // the same alpha.
    veil_.clear();
    platform::TweenParams p;
    p.set(Prop::Alpha, isDown ? host_.veilAlpha : 0);
    p.time = isDown ? host_.veilInMs : host_.veilOutMs;
    app_.get<Transition>().to(veil_, host_.veil, std::move(p));
}

void ObjectivesPullDown::tellHost(bool isDown) {
    veilTo(isDown);
    if (host_.onPullDown) {
        // The callback may drop the host's last reference to the shade; this one keeps it alive
        // until the call returns.
        auto keep = shared_from_this();
        host_.onPullDown(isDown);
    }
}

void ObjectivesPullDown::keepKeyHandler() {
    KeyRouter& router = app_.getOrMake<KeyRouter>();
    // The old handler and its token are read before setHandler replaces them. ownToken_ is read
    // afterwards, so it identifies the shade's own handler.
    keptHandler_ = router.handler();
    keptToken_ = router.token();
    keptKey_ = true;
    auto weak = weakSelf();
    router.setHandler([weak](const platform::KeyEvent& e) {
        if (e.keyName == "back") {
            // The back key acts as a touch on the shade.
            auto s = weak.lock();
            // Only the press counts, so one push of the key toggles once. The key is consumed even
            // when it toggles nothing, while names containing "volume" return false.
            if (s && e.phase == platform::KeyPhase::Down && s->listening_ && s->touchAttached_)
                s->toggleByTouch();
            return true;
        }
        return e.keyName.find("volume") == std::string::npos;
    });
    ownToken_ = router.token();
}

void ObjectivesPullDown::putKeyHandlerBack() {
    if (!keptKey_) return;
    keptKey_ = false;
    KeyRouter& router = app_.getOrMake<KeyRouter>();
    // Only while the slot still holds the shade's own handler.
    if (router.token() == ownToken_) router.restoreHandler(std::move(keptHandler_), keptToken_);
    keptHandler_ = nullptr;
}

}  // namespace iq
