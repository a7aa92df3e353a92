// The shade made and hosted, its moves and its cleaning. Its view (with the glints), its
// touches and keys, the rank-up and the share are in the ObjectivesPullDown*.cpp beside this.
#include "plugin/Objectives/ObjectivesPullDown.hpp"

#include "framework/core/Data.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/Transition.hpp"
#include "framework/util/Audio.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Native.hpp"
#include "platform/Stage.hpp"
#include "plugin/Objectives/ObjectivesPullDownParts.hpp"

namespace iq {

using namespace pulldown;

// --- making and hosting ----------------------------------------------------------------------

std::shared_ptr<ObjectivesPullDown> ObjectivesPullDown::make(App& app) {
    auto shade = std::make_shared<ObjectivesPullDown>(app);
    shade->build();
    return shade;
}

std::shared_ptr<ObjectivesPullDown> ObjectivesPullDown::attach(App& app, Scope& hostScope,
                                                               ObjectivesShadeHost host) {
    auto shade = make(app);
    shade->host_ = std::move(host);
    shade->hiddenBy_ = HANDLE_SHOWN;
    shade->y = shade->restY() - HANDLE_SHOWN;
    app.engine().stage().root()->insert(shade);
    std::weak_ptr<ObjectivesPullDown> weak = shade;
    hostScope.defer([weak] {
        if (auto s = weak.lock()) s->clean();
    });
    return shade;
}

ObjectivesPullDown::~ObjectivesPullDown() {
    // Normally cleaned by its host; a shade dropped without that still ends what it owns.
    if (!cleaned_ && sharing_) app_.engine().native().setActivityIndicator(false);
}

std::weak_ptr<ObjectivesPullDown> ObjectivesPullDown::weakSelf() {
    return std::static_pointer_cast<ObjectivesPullDown>(shared_from_this());
}

bool ObjectivesPullDown::hasProgress(App& app) {
    const int rank = rankOf(app);
    if (rank > 1) return true;
    TablePtr list = app.data().get(Objectives::LIST_KEY).asTable();
    TablePtr flags = list ? list->get(rank).asTable() : nullptr;
    if (!flags) return false;
    bool any = false;
    flags->forEach([&](const Table::Key&, const Value& v) { any = any || v.asBool(); });
    return any;
}

bool ObjectivesPullDown::rankUpDue(App& app) {
    auto obj = plugin<Objectives>(app, Objectives::GLOBAL_NAME);
    if (!obj) return false;
    const int rank = obj->currentSet();
    if (rank < 1 || rank > obj->setCount()) return false;
    if (obj->model()[static_cast<std::size_t>(rank - 1)].empty()) return false;
    return obj->isSetDone(rank);
}

double ObjectivesPullDown::restY() const {
    return app_.get<Display>().metrics().screenTop - height_ + HANDLE_SHOWN;
}

double ObjectivesPullDown::downY() const { return app_.get<Display>().metrics().screenTop; }

// --- moving ----------------------------------------------------------------------------------

platform::TweenHandle ObjectivesPullDown::fade(const platform::DisplayPtr& obj, double alpha,
                                               double ms, std::function<void()> done) {
    if (!obj) return {};
    platform::TweenParams p;
    p.set(Prop::Alpha, alpha);
    p.time = ms;
    if (done) {
        auto weak = weakSelf();
        p.onComplete = [weak, done = std::move(done)](const platform::DisplayPtr&) {
            if (auto s = weak.lock(); s && !s->cleaned_) done();
        };
    }
    return app_.get<Transition>().to(steps_, obj, std::move(p));
}

void ObjectivesPullDown::slideTo(double ty, double ms, std::function<void()> done) {
    slide_.clear();
    platform::TweenParams p;
    p.set(Prop::Y, ty);
    p.time = ms;
    p.easing = platform::easing::inOutQuad;
    auto weak = weakSelf();
    p.onComplete = [weak, done = std::move(done)](const platform::DisplayPtr&) {
        if (auto s = weak.lock(); s && !s->cleaned_ && done) done();
    };
    app_.get<Transition>().to(slide_, shared_from_this(), std::move(p));
}

void ObjectivesPullDown::showHandle(double delayMs, double timeMs) {
    if (cleaned_ || down_) return;
    hiddenBy_ = 0;
    slide_.clear();
    platform::TweenParams p;
    p.set(Prop::Y, restY());
    p.time = timeMs;
    p.delay = delayMs;
    p.easing = platform::easing::outQuad;
    app_.get<Transition>().to(slide_, shared_from_this(), std::move(p));
}

void ObjectivesPullDown::hideAway(double timeMs, platform::EasingFn easing) {
    if (cleaned_) return;
    detachTouch();
    if (down_) {
        // Taken away while down (a host whose controls stay usable under it): the host's
        // veil clears and its back key comes back, since nothing can close the shade now.
        down_ = false;
        spin_.clear();
        stopGlints();
        veilTo(false);
        putKeyHandlerBack();
    }
    hiddenBy_ = HANDLE_SHOWN;
    slide_.clear();
    platform::TweenParams p;
    p.set(Prop::Y, restY() - HANDLE_SHOWN);
    p.time = timeMs;
    p.easing = easing;
    app_.get<Transition>().to(slide_, shared_from_this(), std::move(p));
}

void ObjectivesPullDown::toFront() {
    if (Group* p = parent()) {
        auto self = shared_from_this();
        p->insert(self);
    }
}

void ObjectivesPullDown::animateIn(bool allDone) {
    if (cleaned_) return;
    down_ = true;
    app_.get<Audio>().playSFX(PULLDOWN_SOUND);
    startGlints();
    if (!allDone) {
        auto weak = weakSelf();
        slideTo(downY(), IN_MS, [weak] {
            if (auto s = weak.lock()) s->listenersOn();
        });
        return;
    }
    rankUp();
}

void ObjectivesPullDown::animateOut() {
    if (cleaned_) return;
    app_.get<Audio>().playSFX(PULLDOWN_SOUND);
    spin_.clear();
    down_ = false;
    stopGlints();
    auto weak = weakSelf();
    slideTo(restY(), OUT_MS, [weak] {
        if (auto s = weak.lock()) s->listenersOn();
    });
}

// --- cleaning --------------------------------------------------------------------------------

void ObjectivesPullDown::clean() {
    if (cleaned_) return;
    listenersOff();
    cleaned_ = true;
    slide_.clear();
    steps_.clear();
    glints_.clear();
    spin_.clear();
    social_.clear();
    veil_.clear();
    if (sharing_) app_.engine().native().setActivityIndicator(false);
    sharing_ = false;
    if (alert_) app_.engine().native().cancelAlert(alert_);
    alert_ = 0;
    putKeyHandlerBack();
    removeSelf();
    host_ = {};
    view_.reset();
    caption_.reset();
    rankLabel_.reset();
    rankTitle_.reset();
    multLabel_.reset();
    multValue_.reset();
    badge_.reset();
    glint1_.reset();
    glint2_.reset();
    starburst_.reset();
    mastered_.reset();
    list_.reset();
    share_.reset();
    shareDown_.reset();
}

}  // namespace iq
