/*
 * Builds the episode select: a carousel with one card per episode and a social card last, a slider
 * knob that mirrors it, and the controls around them. build() reads the store for what is open,
 * beaten and rated, then either starts EpisodeReveal or waits for the carousel's animatedIn event,
 * after which controlsIn() fades the controls in and wire() makes them respond. Slides count from
 * 1 and episodes from 0, so slide i shows episode i - 1. startEpisode() and back() both pass
 * beginLeaving(), run controlsOut(), and render the next scene later from a callback held in
 * afterLeave_.
 */
#include "scene/episodeSelect.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "KeyRouter.hpp"
#include "config.hpp"
#include "controller/BluePrint.hpp"
#include "controller/PopupWindow.hpp"
#include "controller/menu/MenuWidget.hpp"
#include "events.hpp"
#include "framework/core/Comm.hpp"
#include "framework/core/Constants.hpp"
#include "framework/core/Data.hpp"
#include "framework/core/Math.hpp"
#include "framework/core/State.hpp"
#include "framework/display/Atlas.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/display/Transition.hpp"
#include "framework/events/Manager.hpp"
#include "framework/util/Inventory.hpp"
#include "helpers/View.hpp"
#include "helpers/util/CollectionHelper.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Stage.hpp"
#include "platform/Timers.hpp"
#include "plugin/Objectives/ObjectivesPullDown.hpp"
#include "scene/EpisodeReveal.hpp"
#include "scene/PlayScreens.hpp"
#include "scene/episode.hpp"
#include "scene/modeSelect.hpp"
#include "view/PictureParts.hpp"
#include "view/menu/MenuText.hpp"

namespace iq {

namespace {

using platform::Prop;
namespace easing = platform::easing;

constexpr double NAVY[] = {0, 38, 76};

std::string storeKey(const char* base, int episode) { return base + std::to_string(episode); }

}  // namespace

// --- the rules of the cards -----------------------------------------------------------------

int EpisodeSelectScene::openEpisodes(double completedRound) {
    // Nine completed rounds open one more episode, and the result is the highest open episode
    // number, not a count. Round 8 gives 0 + 1 = 1, so episodes 0 and 1 are open; round 9 gives 1
    // + 1 = 2.
    return storedCount(std::floor(completedRound / 9), -1, EPISODES, 0) + 1;
}

// Chooses how each card looks when the scene comes in. After episode 1 with open at 2, a reveal
// gives New for 0 and 1 and Locked from 2 on. Replaying episode 1 with open at 3 gives New for 0
// to 3, since 3 is not played + 1.
std::vector<CardState> EpisodeSelectScene::cardStates(int open, bool reveal, int played) {
    std::vector<CardState> states;
    for (int e = 0; e < EPISODES; ++e) {
        if (!reveal) {
            states.push_back(e == 0 || e <= open ? CardState::Open : CardState::Locked);
            continue;
        }
        if (e == 0) {
            states.push_back(CardState::New);
        } else if (e > open) {
            states.push_back(CardState::Locked);
        } else if (e == open && open == played + 1) {
            // The newest open card right after the one completed keeps its locked look
            // until the reveal dissolves it.
            states.push_back(CardState::Locked);
        } else {
            states.push_back(CardState::New);
        }
    }
    return states;
}

// A locked card shows the locked picture even when a best score exists, except for episode 1,
// which falls through to the beaten test. Episode 3 locked gives img/polaroidEpisode3Locked.jpg.
std::string EpisodeSelectScene::pictureName(int episode, CardState state, bool beaten) {
    std::string suffix;
    // Episode 1 has no locked picture: it is open from the start.
    if (state == CardState::Locked && episode != 1)
        suffix = "Locked";
    else if (beaten)
        suffix = "Beaten";
    return "img/polaroidEpisode" + std::to_string(episode) + suffix + ".jpg";
}

// u is the knob's distance from the first slot, in steps. The result falls as u grows, so the
// cards travel against the knob: u = 0 gives 49 and u = 1 gives -245, a shift of 294 to the left
// per step.
double EpisodeSelectScene::forwardedX(double u) { return 49 - 294 * u; }

double EpisodeSelectScene::slotX(int slide) const {
    const ScreenMetrics& m = Display::of(app()).metrics();
    const double k = STEP * BAR_W;
    // Slots are spaced evenly about the screen's middle: slide 1 lies 2.5 steps left of it, slide
    // 6 would lie 2.5 steps right. nearestSlide() and forward() rely on the same step.
    return m.centerX - 2.5 * k + (slide - 1) * k;
}

int EpisodeSelectScene::nearestSlide(double x) const {
    const double k = STEP * BAR_W;
    // The inverse of slotX(), rounded: 1.6 steps right of the first slot gives 1 + 2 = slide 3.
    // The clamp lets a finger beyond either end of the bar pick the end slide.
    const int j = 1 + static_cast<int>(std::lround((x - slotX(1)) / k));
    return std::clamp(j, 1, SOCIAL_SLIDE);
}

// --- layout and build -----------------------------------------------------------------------

EpisodeSelectScene::~EpisodeSelectScene() {
    if (reveal_) reveal_->stop();
    knobTween_.cancel();
}

SceneLayout EpisodeSelectScene::layout() {
    App& a = app();
    const ScreenMetrics& m = Display::of(a).metrics();
    const double p = GameConstants::of(a).menu.blockPadding;
    auto l = Table::make();
    l->set("black", Value(playscreen::blackRect(a, 0, 20)));
    l->set("backBlock",
           Value(menu::widgetDescriptor("MenuBlock", "Back", m.screenLeft + p, m.screenBottom - p)));
    l->set(CollectionHelper::KEEP_KEY, Value(Table::record({{"class", Value("Background")}})));
    return l;
}

platform::DisplayPtr EpisodeSelectScene::element(const char* key) const {
    return collection_ ? collection_->get(key).as<platform::DisplayObject>() : nullptr;
}

void EpisodeSelectScene::addPhoto(const platform::GroupPtr& card, bool burned) {
    playscreen::addPhotoCard(app(), card, burned ? "img/photoBgBurned.png" : "img/photoBg.png");
}

platform::DisplayPtr EpisodeSelectScene::makeTitle(const platform::GroupPtr& card, int episode,
                                                   double alpha) {
    App& a = app();
    const double size = GameConstants::of(a).menu.buttonSize + 5;
    const std::string title =
        episode == 0 ? translate(a, "Dod E") : translate(a, "Episode") + " " + std::to_string(episode);
    auto text = Display::of(a).newText(card, title, 0, 0.87 * (PHOTO_H / 2), storeFont(a, "handFont"),
                                       size, "bc");
    if (!text) return nullptr;
    text->setTextColor(NAVY[0], NAVY[1], NAVY[2]);
    if (picture::contentWidth(*text) > 100) picture::fitWidth(*text, 100);
    text->alpha = alpha;
    return text;
}

// A second card face that looks open whatever the card's own state: unburned photo, picture
// without a suffix, title at full strength. makeCard() inserts it into New cards after the photo
// and before the card's own picture and title.
platform::GroupPtr EpisodeSelectScene::makeFallingSlide(int episode) {
    Display& d = Display::of(app());
    auto copy = d.newGroup();
    addPhoto(copy, false);
    auto picture = d.newImageRect(copy, "img/polaroidEpisode" + std::to_string(episode) + ".jpg", {},
                                  PICTURE_W, PICTURE_H, "tc");
    if (picture) {
        picture->x = 0;
        picture->y = -0.85 * (PHOTO_H / 2);
    }
    makeTitle(copy, episode, 1);
    return copy;
}

EpisodeCard EpisodeSelectScene::makeCard(int episode, CardState state) {
    App& a = app();
    Display& d = Display::of(a);
    // bestScore is what EpisodeEnd::record() stores, so an episode completed with 0 points does
    // not count as beaten.
    const bool beaten = a.data().get(storeKey("bestScore", episode)).asNumber(0) > 0;
    EpisodeCard card;
    card.episode = episode;
    card.state = state;
    card.group = d.newGroup();
    addPhoto(card.group, beaten);
    if (state == CardState::New) {
        card.fallingSlide = makeFallingSlide(episode);
        card.group->insert(card.fallingSlide);
    }
    const std::string file = pictureName(episode, state, beaten);
    auto picture = d.newImageRect(card.group, file, {}, PICTURE_W, PICTURE_H, "tc");
    if (picture) {
        picture->name = file;
        picture->x = 0;
        picture->y = -0.85 * (PHOTO_H / 2);
    }
    card.picture = picture;
    card.text = makeTitle(card.group, episode, state == CardState::Locked ? 0.2 : 1);
    return card;
}

platform::GroupPtr EpisodeSelectScene::makeBadge(int episode) {
    App& a = app();
    auto badge = Display::of(a).newGroup();
    const int rating = storedCount(a.data().get(storeKey("stars", episode)).asNumber(0), 0, 4, 0);
    // Rating 2 gives the ring with two full stars and one blank; 4 gives the diamond with all
    // three full. With rating 0 the group stays empty but is still returned, so the badges keep
    // matching the slides by position.
    if (rating > 0) {
        AtlasSheet sheet = Atlas::of(a).open(menu::SHEET);
        auto frame = requireStill(sheet, rating >= 4 ? "ratingDiamond" : "ratingRing");
        frame->x = frame->y = 0;
        badge->insert(frame);
        const double spots[3][2] = {{-11, 3}, {2.5, -9}, {10, 7}};
        for (int i = 1; i <= 3; ++i) {
            auto star = requireStill(sheet, i <= rating ? "ratingStar" : "ratingStarBlank");
            star->x = spots[i - 1][0];
            star->y = spots[i - 1][1];
            badge->insert(star);
        }
        a.state().set(storeKey("episode", episode), Value(std::min(rating, 3)));
        badge->setReferencePoint(platform::Anchor::Center);
    }
    badge->x = 90;
    badge->y = 103;
    return badge;
}

platform::GroupPtr EpisodeSelectScene::makeSocialCard() {
    App& a = app();
    Display& d = Display::of(a);
    auto card = d.newGroup();
    // The zones lie on bare paper: the photo's picture inset, which the episode pictures cover,
    // would show through them as a second shade and a border across the share zone.
    playscreen::addBarePhotoCard(a, card);
    // Each zone is also filed in the card's props under its name, where tapSocial() looks for it;
    // the rectangles get no touch listener of their own here.
    auto zone = [&](const char* name, double w, double h, const char* anchor, double r, double g,
                    double b) {
        auto rect = d.newRect(card, 0, 0, w, h, anchor);
        DisplayMethods::setFillColor(rect, r, g, b, 255);
        rect->alpha = 0.35;
        rect->name = name;
        card->props.set(name, Value(platform::DisplayPtr(rect)));
        return rect;
    };
    // The zones all start from the card's centre. The br anchor makes this one cover -112 to 0
    // both ways, the upper left quarter; bl gives the upper right one and tc the lower half. The
    // two icons sit in the middle of their quarters, at 56.
    zone("facebook", 112, 112, "br", 28, 117, 188);
    if (auto f = d.newImageRect(card, "img/facebook.png", {}, 50, 81, "c")) {
        f->x = -56;
        f->y = -56;
    }
    zone("twitter", 112, 112, "bl", 0, 174, 239);
    if (auto t = d.newImageRect(card, "img/twitter.png", {}, 65, 70, "c")) {
        t->x = 56;
        t->y = -56;
    }
    zone("share", 224, 112, "tc", 141, 198, 63);
    auto text = d.newText(card, translate(a, "visit our website"), 0, 100, storeFont(a, "handFont"),
                          GameConstants::of(a).menu.buttonSize, "bc");
    if (text) {
        text->setTextColor(NAVY[0], NAVY[1], NAVY[2]);
        if (picture::contentWidth(*text) > 150) picture::fitWidth(*text, 150);
    }
    if (auto logo = d.newImageRect(card, "img/zumoraLogo.png", {}, 53, 52, "c")) {
        logo->x = 0;
        logo->y = 45;
    }
    return card;
}

void EpisodeSelectScene::build(const TablePtr& collection) {
    App& a = app();
    collection_ = collection ? collection : Table::make();
    Display& d = Display::of(a);
    const ScreenMetrics& m = d.metrics();
    Data& data = a.data();

    if (data.get("first").truthy()) {
        data.set("first", Value(false));
        data.save();  // the next Story comes straight here, also after a restart
    }
    a.inventory().score(0, true);

    const int open = openEpisodes(data.get("completedRound").asNumber(1));
    const bool reveal = data.get("episodeComplete").truthy();
    const int played = static_cast<int>(a.inventory().number("episode"));
    const auto states = cardStates(open, reveal, played);
    SlideViewOptions o;
    for (int e = 0; e < EPISODES; ++e) {
        cards_.push_back(makeCard(e, states[static_cast<std::size_t>(e)]));
        o.slides.push_back(cards_.back().group);
    }
    social_ = makeSocialCard();
    o.slides.push_back(social_);
    o.w = 200;
    o.h = 225;
    o.buffer = 60;
    o.separation = 20;
    carousel_ = SlideView::make(a, std::move(o));
    carousel_->tweenTime = CAROUSEL_TWEEN_TIME;
    // Opens on the card of the episode last played, clamped so that it is never the social card.
    // The knob is placed below from the same number, which keeps the two in step from the start.
    const int first = std::clamp(played + 1, 1, EPISODES);
    carousel_->change(first, false);
    std::vector<platform::DisplayPtr> badges;
    for (int e = 0; e < EPISODES; ++e) {
        badges_.push_back(makeBadge(e));
        badges.push_back(badges_.back());
    }
    carousel_->decorate(badges);

    AtlasSheet sheet = Atlas::of(a).open(menu::SHEET);
    const double yk = m.screenTop + 0.79 * m.screenHeight;
    auto bar = requireStill(sheet, "sliderBg");
    bar->xScale = BAR_W / bar->width();
    bar->yScale = BAR_H / bar->height();
    bar->x = m.centerX;
    bar->y = yk;
    bar_ = bar;
    auto knob = requireStill(sheet, "sliderButton");
    knob->xScale = KNOB_W / knob->width();
    knob->yScale = KNOB_H / knob->height();
    knob->x = slotX(first);
    knob->y = yk;
    knob_ = knob;

    backBlock_ = element("backBlock");
    veil_ = element("black");
    if (veil_) veil_->isHitTestable = false;  // at alpha 0 it takes no touches
    // The veil is inserted last so that it lies over Back, the bar and the knob. The group stays
    // at alpha 0 until controlsIn() fades it up.
    controls_ = d.newGroup();
    for (const auto& e : {backBlock_, bar_, knob_, veil_})
        if (e) controls_->insert(e);
    d.stage().root()->insert(controls_);
    controls_->alpha = 0;

    // The objectives shade above everything, its handle out of sight until the controls come;
    // while it is down the veil darkens the screen and takes its touches.
    ObjectivesShadeHost host;
    host.veil = veil_;
    host.veilAlpha = VEIL_ALPHA;
    host.veilInMs = VEIL_IN_MS;
    host.veilOutMs = VEIL_OUT_MS;
    host.onPullDown = guard([this](bool down) { onPullDown(down); });
    shade_ = ObjectivesPullDown::attach(a, shadeScope_, std::move(host));

    const NavToken mine = setNavButton(a, guard([this](const platform::KeyEvent& e) {
        if (e.keyName == "back" && e.phase == platform::KeyPhase::Down) back();
        return true;
    }, true));
    // Cleared on the way out unless a later screen has set its own by then.
    afterLeave_.defer([&a, mine] { clearNavButton(a, mine); });

    // This path returns before the SLIDER wait is set, so animatedIn does not bring in the
    // controls when there is a reveal.
    if (reveal) {
        reveal_ = std::make_shared<EpisodeReveal>(a, *this);
        reveal_->start();
        return;
    }
    a.manager().listen(waiting_, SLIDER, guard([this](const AppEvent& e) {
        if (!e.is(SLIDER.animatedIn)) return;
        waiting_.clear();
        controlsIn();
    }));
}

// --- controls in and out --------------------------------------------------------------------

void EpisodeSelectScene::controlsIn() {
    if (leaving() || controlsCame_) return;
    controlsCame_ = true;
    // The shade's handle comes down once there is something in it.
    if (shade_ && ObjectivesPullDown::hasProgress(app())) shade_->showHandle(SHADE_DOWN_AT_MS, SHADE_MS);
    platform::TweenParams p;
    p.time = CONTROLS_IN_MS;
    p.easing = easing::inOutQuad;
    p.set(Prop::Alpha, 1);
    // Touches are wired only when the fade has ended. The tween is tracked in wiring_, so leaving
    // during the fade clears it through unwire().
    p.onComplete = guard([this](const platform::DisplayPtr&) { wire(); });
    wiring_.track(Transition::of(app()).to(controls_, std::move(p)));
}

void EpisodeSelectScene::wire() {
    if (leaving() || wired_) return;
    wired_ = true;
    App& a = app();
    carousel_->onTap = guard([this](const platform::TouchEvent& e) { onTap(e); });
    if (veil_)
        veilListener_ = veil_->addTouchListener([](const platform::TouchEvent&) { return true; });
    knobListener_ = knob_->addTouchListener(
        guard([this](const platform::TouchEvent& e) { return onKnob(e); }, true));
    Manager& bus = a.manager();
    bus.listen(wiring_, MENU_BLOCK, guard([this](const AppEvent& e) {
        if (e.get(FIELD.type).textOr("") == "Back") back();
    }));
    bus.listen(wiring_, SLIDER, guard([this](const AppEvent& e) { onSlider(e); }));
}

// Takes back what wire() set up. Listener ids are tested and reset to 0, so a second call removes
// nothing twice. A held knob must give up the touch focus here, since the Ended event that would
// release it no longer reaches onKnob().
void EpisodeSelectScene::unwire() {
    wiring_.clear();
    waiting_.clear();
    if (carousel_) {
        carousel_->onTap = nullptr;
        carousel_->detachTouch();
    }
    if (knob_ && knobListener_) knob_->removeTouchListener(knobListener_);
    knobListener_ = 0;
    if (knobDragging_) app().engine().input().setFocus(nullptr);
    knobDragging_ = false;
    if (veil_ && veilListener_) veil_->removeTouchListener(veilListener_);
    veilListener_ = 0;
    wired_ = false;
}

void EpisodeSelectScene::controlsOut() {
    if (reveal_) reveal_->stop();
    // Input is cut before the fade, so the controls cannot be used while it runs. The fade goes
    // into afterLeave_ because wiring_ belongs to the wired phase and is emptied by unwire(); its
    // end calls clean().
    unwire();
    knobTween_.cancel();
    if (shade_) shade_->hideAway(SHADE_UP_MS);
    DisplayMethods::fader(controls_).cancel();
    platform::TweenParams p;
    p.time = CONTROLS_OUT_MS;
    p.easing = easing::inOutQuad;
    p.set(Prop::Alpha, 0);
    p.onComplete = guard([this](const platform::DisplayPtr&) { clean(); });
    afterLeave_.track(Transition::of(app()).to(controls_, std::move(p)));
}

void EpisodeSelectScene::clean() {
    // Reached from the end of the fade and again from back()'s timer, so only the first call does
    // the work.
    if (cleaned_) return;
    cleaned_ = true;
    App& a = app();
    clearNavButton(a);
    if (reveal_) reveal_->stop();
    if (carousel_) carousel_->clean();
    // The shade goes before controls_, because it was given the veil, which is part of that group.
    shadeScope_.clear();  // cleans and removes the shade
    shade_.reset();
    CollectionHelper::clean(collection_);
    Display::remove(controls_);
}

// --- taps -----------------------------------------------------------------------------------

void EpisodeSelectScene::onTap(const platform::TouchEvent& e) {
    if (leaving()) return;
    const int i = carousel_->activeSlide;
    if (i == SOCIAL_SLIDE) return tapSocial(e);
    if (i < 1 || i > EPISODES) return;
    // Read afresh from the store rather than from the card's state: the newest card may have been
    // marked Locked for the reveal and must still start. Slide 3 is episode 2 and needs open to be
    // at least 2.
    const int open = openEpisodes(app().data().get("completedRound").asNumber(1));
    const int episode = i - 1;
    if (episode == 0 || episode <= open) startEpisode(episode);
    // A locked card does nothing.
}

void EpisodeSelectScene::tapSocial(const platform::TouchEvent& e) {
    carousel_->tweenSlides();
    auto zone = [this](const char* name) {
        auto z = social_->props.get(name).as<platform::DisplayObject>();
        return z ? z->contentBounds() : platform::Rect{};
    };
    const platform::Rect share = zone("share"), twitter = zone("twitter");
    // Only two edges decide, the top of the share zone and the left of the twitter zone, measured
    // where the card is now. A tap outside the zones thus still opens something: below the share
    // zone it is the website.
    if (e.y < share.y && e.x < twitter.x) return openLink("facebook", "SOCIAL_FACEBOOK_URL");
    if (e.y < share.y) return openLink("twitter", "SOCIAL_TWITTER_URL");
    openLink("web", "SOCIAL_SHARE_URL");
}

void EpisodeSelectScene::openLink(const char* kind, const char* constant) {
    App& a = app();
    const std::string page = a.constants().get(constant).textOr("");
    if (page.empty()) {
        // Offline: the web window says in the player's language that the page cannot be shown.
        a.comm().alert(std::string("Episode select: no address is set for ") + kind);
        PopupWindow::open(a, "web", "");
        return;
    }
    PopupWindow::open(a, kind, page);
}

void EpisodeSelectScene::startEpisode(int episode) {
    if (!beginLeaving()) return;
    App& a = app();
    controlsOut();
    a.inventory().add("episode", episode, true);
    // Set before BluePrint::start() so that the unrolled event cannot be missed. It is held in
    // afterLeave_, since controlsOut() has just emptied wiring_. The episode scene is rendered
    // only once the blueprint has unrolled.
    a.manager().listen(afterLeave_, BLUEPRINT, guard([this](const AppEvent& e) {
        if (!e.is(BLUEPRINT.unrolled)) return;
        View::of(app()).render(EpisodeScene::NAME);
        Scene::leave();
    }));
    BluePrint::start(a, episode);
}

void EpisodeSelectScene::back() {
    if (!beginLeaving()) return;
    App& a = app();
    controlsOut();
    auto render = guard([this](const platform::TimerEvent&) {
        clean();  // already done by the fade unless it was cut short
        View::of(app()).render(ModeSelectScene::NAME);
        Scene::leave();
    });
    afterLeave_.track(a.engine().timers().performWithDelay(BACK_RENDER_MS, std::move(render)));
}

// --- the knob -------------------------------------------------------------------------------

void EpisodeSelectScene::tweenKnob(int slide, std::optional<double> ms) {
    // A running tween is dropped first so that two never pull at the knob. Without ms the default
    // tween time applies.
    knobTween_.cancel();
    platform::TweenParams p;
    if (ms) p.time = *ms;
    p.easing = easing::inOutQuad;
    p.set(Prop::X, slotX(slide));
    knobTween_ = Transition::of(app()).to(knob_, std::move(p));
}

void EpisodeSelectScene::forward(const platform::TouchEvent& e, platform::TouchPhase phase,
                                 double knobX) {
    // The carousel is moved as if a finger dragged it, with x worked out from the knob. Half a
    // step from the first slot gives 49 - 147 = -98. The phase is a separate argument because it
    // can differ from the event's own.
    platform::TouchEvent f = e;
    f.phase = phase;
    f.x = forwardedX((knobX - slotX(1)) / (STEP * BAR_W));
    carousel_->touch(f, true);
}

bool EpisodeSelectScene::onKnob(const platform::TouchEvent& e) {
    if (leaving()) return true;
    using platform::TouchPhase;
    switch (e.phase) {
        case TouchPhase::Began:
        case TouchPhase::Moved: {
            knobTween_.cancel();
            const double before = knob_->x;
            const bool starting = !knobDragging_;
            if (starting) {
                knobDragging_ = true;
                app().engine().input().setFocus(knob_);
            }
            // At or past the last slot, or before the first, the knob is pinned to the end and the
            // carousel is sent nothing.
            if (e.x >= slotX(SOCIAL_SLIDE)) {
                knob_->x = slotX(SOCIAL_SLIDE);
            } else if (e.x < slotX(1)) {
                knob_->x = slotX(1);
            } else {
                knob_->x = e.x;
                // The knob's place before this event is sent, so the cards run one event behind
                // until the release sends the final place. Grabbing at slot 1 with the finger at
                // slot 2 sends 49 as Began, then -245 as Moved, which shifts the cards by 294.
                forward(e, e.phase, before);
                // The first event of a drag also moves the cards to the knob's new place.
                if (starting) forward(e, TouchPhase::Moved, knob_->x);
            }
            break;
        }
        case TouchPhase::Ended:
        case TouchPhase::Cancelled: {
            if (knobDragging_) app().engine().input().setFocus(nullptr);
            knobDragging_ = false;
            // Lifted and interrupted touches end the same way: the carousel's drag is called off
            // and the slide is chosen here, from the finger's place rather than the knob's, before
            // knob and cards are sent to it.
            forward(e, TouchPhase::Cancelled, knob_->x);
            const int j = nearestSlide(e.x);
            tweenKnob(j, KNOB_SNAP_MS);
            carousel_->change(j, true);
            break;
        }
    }
    return true;
}

void EpisodeSelectScene::onSlider(const AppEvent& e) {
    // Brings the knob along when the carousel starts a move; an event without an index falls back
    // to the active slide.
    if (!e.is(SLIDER.tweenBegan) || !wired_) return;
    tweenKnob(static_cast<int>(e.get(FIELD.index).asNumber(carousel_->activeSlide)));
}

void EpisodeSelectScene::onPullDown(bool down) {
    // The shade fades the veil; a visible veil swallows every touch below the shade.
    if (veil_) veil_->isHitTestable = down;
}

// Makes a new scene on each call, so no flag, card or listener is carried over from an earlier
// visit.
ScenePtr makeEpisodeSelectScene(App& app) { return std::make_shared<EpisodeSelectScene>(app); }

void registerEpisodeSelectScene(View& view) {
    view.registerScene(EpisodeSelectScene::NAME, &makeEpisodeSelectScene);
}

}  // namespace iq
