/*
 * Turns a finished episode into stored results and then into the animated last card of the
 * round-complete screen. record() comes first and needs no object; its results go to the
 * constructor, which builds the card with the stars still invisible. From there SLIDER events
 * drive the show: awaitArrival() and handOver() each set a listener, and tweenEnded leads to
 * revealStars() and arrived(). The listeners and the frame callback hold a weak reference to life_
 * and do nothing once the object is gone.
 */
#include "scene/episodeEnd.hpp"

#include <cmath>

#include "controller/MrRedez.hpp"
#include "controller/menu/MenuBlock.hpp"
#include "events.hpp"
#include "framework/core/Data.hpp"
#include "framework/core/Platform.hpp"
#include "framework/core/State.hpp"
#include "framework/display/Atlas.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/display/Transition.hpp"
#include "framework/events/Manager.hpp"
#include "framework/util/Inventory.hpp"
#include "framework/util/Loop.hpp"
#include "model/Episodes.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Random.hpp"
#include "platform/Stage.hpp"
#include "plugin/Leaderboard/Leaderboard.hpp"
#include "plugin/Text/Text.hpp"
#include "scene/PlayScreens.hpp"
#include "view/PictureParts.hpp"
#include "view/SlideView.hpp"
#include "controller/menu/MenuWidget.hpp"
#include "view/PictureParts.hpp"
#include "view/menu/MenuText.hpp"

namespace iq {

namespace {

using platform::Prop;

struct Slot {
    double x, y, rotation;
};
// Left to right, in the order the stars are filled. The middle slot sits 10 higher and level, the
// outer two lean outwards by 20 degrees. build() indexes this with results_.stars, so that count
// must not exceed 3.
constexpr Slot SLOTS[] = {{-65, -49, -20}, {0, -59, 0}, {65, -49, 20}};

std::string key(const char* stem, int episode) { return stem + std::to_string(episode); }

}  // namespace

std::string EpisodeEnd::leaderboardTitle(int episode) {
    return episode == 0 ? "Dod E" : "Episode" + std::to_string(episode);
}

std::string EpisodeEnd::achievementTitle(int episode) {
    return episode == 0 ? "Dod E Complete" : "Episode " + std::to_string(episode) + " Complete";
}

EpisodeResults EpisodeEnd::record(App& app) {
    Inventory& inv = app.inventory();
    Data& data = app.data();
    EpisodeResults r;
    r.episode = static_cast<int>(inv.number("episode"));
    r.points = inv.number("episodePoints");
    r.baseScore = inv.number("baseScore");
    r.goal = Episodes::goal(r.episode);

    const std::string bestKey = key("bestScore", r.episode);
    r.best = data.get(bestKey).asNumber(0);
    // Only a strictly higher total is a new best: with 5000 stored, another 5000 leaves newBest
    // false. An episode never stored reads as 0, so a first total of 0 writes nothing either.
    if (r.best < r.points) {
        data.set(bestKey, Value(r.points), true);
        r.best = r.points;
        r.newBest = true;
    }
    // EpisodeSelectScene::build() reads this flag to choose between the reveal and the plain
    // entrance.
    data.set("episodeComplete", Value(true));

    const ScoreSheet sheet{r.goal};
    r.stars = sheet.starsFor(r.baseScore);
    app.state().set(key("episode", r.episode), Value(r.stars));
    app.manager().dispatchEvent(AppEvent(GAME.episodeComplete)
                                    .with(FIELD.episode, Value(r.episode))
                                    .with(FIELD.stars, Value(r.stars)));
    // The run's state above gets the plain star count, while the store gets the rating, which is 4
    // for a reached goal whatever the star count. The stored rating only rises: 3 stars after an
    // earlier 4 leave the 4 in place.
    r.rating = sheet.goalReached(r.baseScore) ? 4 : r.stars;
    const std::string starsKey = key("stars", r.episode);
    if (data.get(starsKey).asNumber(0) < r.rating) data.set(starsKey, Value(r.rating), true);

    if (auto network = app.registry().get(Leaderboard::GLOBAL_NAME).as<Leaderboard>()) {
        network->score(leaderboardTitle(r.episode), Value(r.points));
        network->achieve(achievementTitle(r.episode));
    }
    return r;
}

EpisodeEnd::EpisodeEnd(App& app, EpisodeResults results) : app_(app), results_(results) { build(); }

EpisodeEnd::~EpisodeEnd() {
    clean();
    tweens_.clear();
    if (shower_) Display::remove(shower_);
}

void EpisodeEnd::build() {
    Display& d = Display::of(app_);
    shower_ = d.newGroup();
    shower_->name = "starShower";
    app_.engine().stage().root()->insert(shower_);

    card_ = d.newGroup();
    card_->name = "episodeEndCard";
    playscreen::addPhotoCard(app_, card_);
    // Measured while the card holds just its photo, so the texts added below cannot widen the
    // limit they are fitted to.
    const double fit = picture::contentWidth(*card_) * 0.8;

    auto total = d.newText(nullptr, thousands(Value(results_.points)), 0, 26, storeFont(app_, "medFont"), 62);
    total->setTextColor(149, 193, 76);
    auto totalShadow = playscreen::shadowed(app_, total, storeFont(app_, "medFont"), 1, 2, {99, 96, 94});
    totalShadow->name = "total";
    card_->insert(totalShadow);
    auto label = d.newText(card_, translate(app_, "Final Score"), 0, 80, storeFont(app_, "medFont"), 20);
    label->setTextColor(16, 39, 74);
    auto best = d.newText(card_, translate(app_, "Best:") + " " + thousands(Value(results_.best)), 0, 105,
                          storeFont(app_, "handFont"), 22);
    best->name = "best";
    best->setTextColor(200, 200, 200);
    for (const auto& t : {platform::DisplayPtr(totalShadow), platform::DisplayPtr(label), platform::DisplayPtr(best)})
        playscreen::fitTo(*t, fit);
    auto rule = d.newRect(card_, 0, 55, 200, 1, "c");
    DisplayMethods::setFillColor(rule, 180, 175, 170);

    for (int i = 0; i < 3; ++i) {
        auto slot = d.newImageRect(card_, "img/epCompleteEmptyStar.png", {}, 60, 57);
        slot->x = SLOTS[i].x;
        slot->y = SLOTS[i].y;
        slot->rotation = SLOTS[i].rotation;
    }
    for (int i = 0; i < results_.stars; ++i) {
        auto star = d.newImageRect(card_, "img/epCompleteStar.png", {}, 64, 63);
        star->x = SLOTS[i].x + 2;
        star->y = SLOTS[i].y + 1;
        star->rotation = SLOTS[i].rotation;
        star->alpha = 0;
        star->name = "star";
        stars_.push_back(star);
    }
}

void EpisodeEnd::awaitArrival() {
    std::weak_ptr<bool> life = life_;
    app_.manager().listen(reveal_, SLIDER, [life, this](const AppEvent& e) {
        // The event is not checked for a particular slide, so awaitArrival() must be called when
        // the next slide to arrive is the card.
        if (life.lock() && e.is(SLIDER.tweenEnded)) revealStars();
    });
}

void EpisodeEnd::revealStars() {
    // Dropping the listener first makes this happen once; later carousel moves would otherwise pop
    // the stars in again.
    reveal_.clear();
    Transition& tr = Transition::of(app_);
    // The last earned star waits longest; the first comes first.
    const auto n = static_cast<int>(stars_.size());
    for (int i = 0; i < n; ++i) {
        const auto& star = stars_[static_cast<std::size_t>(i)];
        const double scale = star->xScale;
        star->xScale = star->yScale = scale * 3;
        platform::TweenParams p;
        p.time = STAR_MS;
        // The last star always starts at 300 ms and the others 100 ms apart before it: three stars
        // wait 100, 200 and 300, a single star 300. With STAR_MS at 250 the last one lands after
        // 550 ms.
        p.delay = 300.0 - 100.0 * (n - 1 - i);
        p.easing = platform::easing::outQuad;
        p.set(Prop::XScale, scale).set(Prop::YScale, scale).set(Prop::Alpha, 1);
        tweens_.track(tr.to(star, p));
    }
}

void EpisodeEnd::handOver(const std::shared_ptr<SlideView>& carousel,
                          const std::shared_ptr<MenuBlock>& next, std::function<void()> onSecondNext) {
    carousel_ = carousel;
    next_ = next;
    onSecondNext_ = std::move(onSecondNext);
    std::weak_ptr<bool> life = life_;
    app_.manager().listen(handOver_, SLIDER, [life, this](const AppEvent& e) {
        if (life.lock() && e.is(SLIDER.tweenEnded)) arrived();
    });
}

void EpisodeEnd::arrived() {
    // mascot_ doubles as the mark that the arrival was handled, so the shower is not added to the
    // loop twice.
    if (cleaned_ || mascot_) return;
    Transition& tr = Transition::of(app_);
    mascot_ = MrRedez::make(app_, "roundComplete");
    std::weak_ptr<bool> life = life_;
    app_.loop().add([life, this](const platform::FrameEvent&) {
        if (life.lock() && !cleaned_) showerFrame();
    }, PARTICLES);

    auto next = next_.lock();
    if (next) {
        platform::TweenParams p;
        p.time = 250;
        p.easing = platform::easing::outQuad;
        p.set(Prop::XScale, 1).set(Prop::YScale, 1).set(Prop::Alpha, 1);
        tweens_.track(tr.to(next, p));
    }
    auto carousel = carousel_.lock();
    if (results_.newBest && carousel && carousel->slides().size() >= 2) {
        Display& d = Display::of(app_);
        auto stamp = d.newText(carousel->slides()[1].slide, translate(app_, "New Best!"), 78, -90,
                               storeFont(app_, "handFont"), 22);
        stamp->name = "newBest";
        stamp->setTextColor(250, 50, 50);
        // The width limit is applied while the text is still level. The scale is read after the
        // fit, since from() starts at three times that value and ends on the current one.
        playscreen::fitTo(*stamp, 80);
        stamp->rotation = 20;
        const double scale = stamp->xScale;
        platform::TweenParams p;
        p.time = 250;
        p.delay = 400;
        p.easing = platform::easing::inQuad;
        p.set(Prop::XScale, scale * 3).set(Prop::YScale, scale * 3).set(Prop::Alpha, 0);
        tweens_.track(tr.from(stamp, p));
        stamp_ = stamp;
    }
    // Next takes touches at once, while its tween may still be running. handOver_ is reused: the
    // SLIDER listener goes and the one for the second Next takes its place.
    if (next) next->setTouchEnabled(true);
    handOver_.clear();
    app_.manager().listen(handOver_, MENU_BLOCK, [life, this](const AppEvent&) {
        if (!life.lock() || cleaned_) return;
        handOver_.clear();
        // The callback is taken out before it runs, so it is called at most once.
        if (auto done = std::exchange(onSecondNext_, {})) done();
    });
}

void EpisodeEnd::showerFrame() {
    // The counter flips between 1 and 0, so on Android every second frame is skipped and half as
    // many stars are made.
    frameCounter_ = (frameCounter_ + 1) % 2;
    if (app_.platform().record().android && frameCounter_ == 0) return;
    Display& d = Display::of(app_);
    const ScreenMetrics& m = d.metrics();
    platform::Random& rnd = app_.engine().random();
    AtlasSheet sheet = Atlas::of(app_).open(menu::SHEET);
    Transition& tr = Transition::of(app_);
    for (int i = 0; i < 2; ++i) {
        auto star = sheet.still("star" + std::to_string(rnd.range(1, 4)) + "Particle");
        if (!star) return;
        picture::fitWidth(*star, static_cast<double>(rnd.range(4, 12)));
        star->x = static_cast<double>(rnd.range(static_cast<long long>(m.screenLeft),
                                                static_cast<long long>(m.screenRight)));
        // Each star starts just above the top edge, drifts down to between 50 and the screen's
        // middle while turning and fading, and is removed at the end, which keeps the group from
        // growing without limit.
        star->y = m.screenTop - 10;
        shower_->insert(star);
        platform::TweenParams p;
        p.time = static_cast<double>(rnd.range(2000, 4000));
        p.easing = platform::easing::outQuad;
        p.set(Prop::Y, static_cast<double>(rnd.range(50, static_cast<long long>(m.centerY))))
            .set(Prop::Rotation, static_cast<double>(rnd.range(90, 360)))
            .set(Prop::Alpha, 0);
        p.onComplete = Transition::removeOnCompleteCallback();
        tr.to(star, p);
    }
}

void EpisodeEnd::clean() {
    if (cleaned_) return;
    // Set first, so a second call such as the destructor's does nothing, and arrived() and
    // showerFrame() stay off. The shower group and the tweens in tweens_ remain until the
    // destructor.
    cleaned_ = true;
    reveal_.clear();
    handOver_.clear();
    if (mascot_) mascot_->clean();
    app_.loop().kill(PARTICLES);
}

}  // namespace iq
