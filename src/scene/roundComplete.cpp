/*
 * Books a finished round into the inventory and saved data, then plays the result back as a score
 * that counts up in steps. All bookkeeping is done in build(), before any animation, so skipping
 * the show changes nothing that was earned. The tally is a chain in which each count's completion
 * starts the next step, until finalize() writes the end total. Next can cut in at nearly any
 * point: it stops the chain, jumps to the final score and then leaves. After the last round of an
 * episode a second card follows, and Next is handed over to it for a second press.
 */
#include "scene/roundComplete.hpp"

#include <cmath>
#include <utility>

#include "KeyRouter.hpp"
#include "config.hpp"
#include "controller/menu/MenuBlock.hpp"
#include "controller/menu/MenuWidget.hpp"
#include "events.hpp"
#include "framework/core/Data.hpp"
#include "framework/core/Math.hpp"
#include "framework/core/Platform.hpp"
#include "framework/core/State.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/display/Transition.hpp"
#include "framework/events/Manager.hpp"
#include "framework/util/Audio.hpp"
#include "framework/util/Inventory.hpp"
#include "helpers/View.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Input.hpp"
#include "platform/Stage.hpp"
#include "plugin/Objectives/Objectives.hpp"
#include "plugin/Objectives/ObjectivesPullDown.hpp"
#include "plugin/Text/Text.hpp"
#include "scene/PlayScreens.hpp"
#include "scene/episodeEnd.hpp"
#include "view/PictureParts.hpp"
#include "view/SlideView.hpp"
#include "view/menu/MenuText.hpp"

namespace iq {

namespace {

using platform::Prop;
constexpr double CARD_W = playscreen::PHOTO_W;

std::string digits(long long n) { return thousands(Value(static_cast<double>(n))); }

}  // namespace

RoundCompleteScene::RoundCompleteScene(App& app) : Scene(app, NAME) {
    countSound_ = Audio::of(app).loadSound(COUNT_SOUND);
}

// After cleanUp() there is nothing left to release. Otherwise the count must be taken off the
// app's loop here, because the loop outlives the scene.
RoundCompleteScene::~RoundCompleteScene() {
    if (!cleaned_) {
        tweens_.clear();
        handlers_.clear();
        if (counting_) app().loop().remove(counting_);
    }
}

// Call this once per round: a second call would add to episodePoints and baseScore again. The
// tally copies the fever and combo figures before they are written back. livesBalance is the
// inventory's lives minus those in the state, so 3 against 5 gives -2; with no lives in the state
// it is 0.
RoundTally RoundCompleteScene::recordRound(App& app) {
    Inventory& inv = app.inventory();
    RoundTally t;
    t.livesBalance = static_cast<int>(inv.number("lives") - app.state().get("lives").asNumber(inv.number("lives")));
    t.blocks = inv.getScore();
    t.fever = FEVER_POINTS * inv.number("feverEntered");
    t.combos = inv.number("comboValue");
    inv.add("feverEntered", 0, true);
    inv.add("comboValue", 0, true);
    app.data().set("combos", Value(0), true);
    t.multiplier = app.data().get("multiplier").asNumber(1);
    inv.add("episodePoints", t.total());
    inv.add("baseScore", t.sum());
    return t;
}

// Rounds are numbered straight through the episodes: episode 3, round 4 is 2 * LAST_ROUND + 4. The
// stored value only rises, so replaying an earlier round returns false and leaves it alone. With
// nothing stored the comparison is against 1, so the very first round also returns false.
bool RoundCompleteScene::recordProgress(App& app) {
    Inventory& inv = app.inventory();
    const double reached = (inv.number("episode") - 1) * LAST_ROUND + inv.number("round");
    if (reached <= app.data().get("completedRound").asNumber(1)) return false;
    app.data().set("completedRound", Value(reached), true);
    return true;
}

// A balance of -1 or better is "Excellent!", -2 to -4 is "Great Job!", and -5 or lower is "Good!".
const char* RoundCompleteScene::headlineFor(int balance) {
    if (balance >= -1) return "Excellent!";
    if (balance >= -4) return "Great Job!";
    return "Good!";
}

// The headline, score texts and separator have positions relative to the card, because build()
// moves them into it. The Next button is placed from the screen's corner and stays outside the
// card.
SceneLayout RoundCompleteScene::layout() {
    App& a = app();
    const ScreenMetrics& m = Display::of(a).metrics();
    const double p = GameConstants::of(a).menu.blockPadding;
    const double titleSize = GameConstants::of(a).menu.titleSize;
    const long long round = static_cast<long long>(a.inventory().number("round"));
    auto l = Table::make();
    l->set("black", Value(playscreen::blackRect(a, 0.4, 20)));
    l->set("headline", Value(playscreen::text(translate(a, "Round") + " " + std::to_string(round) + " " +
                                                  translate(a, "Complete!"),
                                              storeFont(a, "handFont"), titleSize * 0.7, "c", 0, -60,
                                              {180, 175, 170})));
    l->set("scoreTitle", Value(playscreen::text(translate(a, "SCORE"), storeFont(a, "blackFont"), 22, "c",
                                                0, 0, {16, 39, 74}, 0)));
    l->set("score", Value(playscreen::text("0", storeFont(a, "medFont"), 72, "c", 0, 50, {149, 193, 76})));
    l->set("separator", Value(Table::record({{"type", Value("rect")},
                                             {"width", Value(200)},
                                             {"height", Value(1)},
                                             {"y", Value(20)},
                                             {"rp", Value("c")},
                                             {"color", Value(Table::list({Value(180), Value(175), Value(170)}))}})));
    auto next = menu::widgetDescriptor("MenuBlock", "Next", m.screenRight - p, m.screenBottom - p);
    l->set("nextBtn", Value(next));
    l->set("black2", Value(playscreen::blackRect(a, 0, 20)));
    return l;
}

platform::DisplayPtr RoundCompleteScene::element(const char* key) const {
    return playscreen::element(collection_, key);
}

void RoundCompleteScene::build(const TablePtr& collection) {
    App& a = app();
    collection_ = collection ? collection : Table::make();
    Display& d = Display::of(a);
    auto root = a.engine().stage().root();

    if (auto next = playscreen::element<MenuBlock>(collection_, "nextBtn")) next->name = next->type();
    for (const char* key : {"headline", "scoreTitle", "black2"})
        if (auto e = element(key)) e->name = key;
    tally_ = recordRound(a);
    // The running score starts at the block points; the later steps add to it and finally multiply
    // it.
    running_ = tally_.blocks;

    // The tally card.
    card_ = d.newGroup();
    card_->name = "tallyCard";
    playscreen::addBarePhotoCard(a, card_);  // the score stands below where a picture would end
    score_ = playscreen::shadowed(a, element("score"), storeFont(a, "medFont"), 1, 2, {99, 96, 94});
    // The width is measured with the final total, so the text cannot outgrow the card while it
    // counts. If it takes 80% of the card or more, the factor is worked out anew: on a card 300
    // wide, a text of width 480 gets 0.8 * 300 / 480 = 0.5.
    if (score_) {
        // Fitted to the total it ends on; it counts up from 0.
        score_->setText(digits(std::llround(tally_.total())));
        scoreFactor_ = score_->xScale;
        const double w = picture::contentWidth(*score_);
        if (w >= CARD_W * 0.8) scoreFactor_ = 0.8 * CARD_W / score_->width();
        // Starts 1.2 times too large on purpose; intro() lets the score settle back to
        // scoreFactor_.
        score_->xScale = score_->yScale = scoreFactor_ * 1.2;
        score_->y = a.platform().record().ios ? 87 : 80;
        score_->setText("0");
    }
    if (auto headline = element("headline")) playscreen::fitTo(*headline, CARD_W * 0.7);
    for (const auto& e : {element("headline"), platform::DisplayPtr(score_), element("scoreTitle"),
                          element("separator")})
        if (e) card_->insert(e);
    card_->props.set("xHookAdjustment", Value(7));

    recordProgress(a);
    if (a.inventory().number("round") >= LAST_ROUND) {
        // Must follow recordRound(), which has just added this round's points to episodePoints.
        end_ = std::make_unique<EpisodeEnd>(a, EpisodeEnd::record(a));
        end_->awaitArrival();
    }
    // One save after the round, the progress and a possible episode end have all been recorded.
    a.data().save();

    std::vector<platform::GroupPtr> cards{card_};
    // The end card becomes the second in the carousel, which is the position onNext() swings to.
    if (end_) cards.push_back(end_->card());
    carousel_ = playscreen::hangCards(a, std::move(cards));
    // `black2` and then the objectives shade in front of it all, Next included, the shade's
    // handle out of sight for now; while the player has it down `black2` dims the screen and
    // Next (which stays usable: the veil takes no touches).
    if (auto black2 = element("black2")) root->insert(black2);
    shade_.attach(a, {.veil = element("black2"),
                      .onPullDown = guard([this](bool down) { onShade(down); })});
    // A whole set done: the rank-up first, and the tally, without a voice line, once the
    // player has closed the shade.
    if (!shade_.rankUpFirst(element("black"), {card_, element("nextBtn")}, guard([this] {
            if (!leaving()) intro();
        }))) {
        intro();
        playscreen::playVoice(a, "sfx/roundComplete", VOICES, true);
    }

    playscreen::askToQuitOnBackKey(a, scope(), weak_from_this());
}

// There is a single slot for the pending step, so the tally has one delayed step at a time and
// onNext() can drop it by emptying stepTimer_.
void RoundCompleteScene::after(double ms, std::function<void()> fn) {
    stepTimer_ = app().engine().timers().performWithDelay(
        ms, guard([fn = std::move(fn)](const platform::TimerEvent&) { fn(); }));
}

// Several tweens overlap here. The card fades in by 300 ms, Next is ready at 500 + 100 = 600 ms,
// and the tally starts at 800 ms when the black fade ends. Next can therefore be pressed before
// the tally has begun.
void RoundCompleteScene::intro() {
    App& a = app();
    Transition& tr = Transition::of(a);
    {
        platform::TweenParams p;
        p.time = 300;
        p.set(Prop::Alpha, 0);
        tweens_.track(tr.from(card_, p));
    }
    shade_.showHandle(300, 200);
    if (auto black = element("black")) {
        platform::TweenParams p;
        p.time = 800;
        p.easing = platform::easing::inOutQuad;
        p.set(Prop::Alpha, 0.3);
        p.onComplete = guard([this](const platform::DisplayPtr&) {
            if (!final_) tallyStep(1);
        });
        tweens_.track(tr.to(black, p));
    }
    if (auto next = element("nextBtn")) {
        platform::TweenParams p;
        p.time = 100;
        p.delay = 500;
        p.easing = platform::easing::outQuad;
        p.set(Prop::Alpha, 0).set(Prop::XScale, 0.3 * next->xScale).set(Prop::YScale, 0.3 * next->yScale);
        p.onComplete = guard([this](const platform::DisplayPtr&) { listen(); });
        tweens_.track(tr.from(next, p));
    }
    if (score_) {
        // This is the enlarged scale from build(). With a scoreFactor_ of 1 the score grows from
        // 0.6 to 1.2 and then settles at 1.0.
        const double shown = score_->xScale;
        platform::TweenParams grow;
        grow.time = 300;
        grow.delay = 700;
        grow.easing = platform::easing::inOutQuad;
        grow.set(Prop::Alpha, 0).set(Prop::XScale, shown * 0.5).set(Prop::YScale, shown * 0.5);
        grow.onComplete = guard([this](const platform::DisplayPtr&) {
            if (!score_) return;
            platform::TweenParams settle;
            settle.time = 75;
            settle.delay = 75;
            settle.easing = platform::easing::inOutQuad;
            settle.set(Prop::XScale, scoreFactor_).set(Prop::YScale, scoreFactor_);
            tweens_.track(Transition::of(app()).to(score_, settle));
        });
        tweens_.track(tr.from(score_, grow));
    }
}

// The listening() check keeps a second call from subscribing twice, which would run onNext() twice
// for one press.
void RoundCompleteScene::listen() {
    if (leaving() || listening()) return;
    Manager& bus = app().manager();
    bus.listen(handlers_, MENU_BLOCK, guard([this](const AppEvent& e) {
        if (e.get(FIELD.type).textOr("") == "Next") onNext();
    }));
}

// Fits the text again on each change, since the captions differ in length with the step, the
// number and the language.
void RoundCompleteScene::caption(const std::string& text) {
    auto title = std::dynamic_pointer_cast<TextObject>(element("scoreTitle"));
    if (!title) return;
    title->setText(text);
    playscreen::fitTo(*title, CARD_W * 0.7);
}

void RoundCompleteScene::count(double target, bool sound, std::function<void()> then) {
    App& a = app();
    if (sound && countSound_) countChannel_ = Audio::of(a).playSFX(countSound_);
    CountUpOptions o;
    o.target = target;
    o.time = FADE_MS;
    o.format = [](long long n) { return digits(n); };
    o.onComplete = guard([this, then = std::move(then)] {
        // Emptied before the follow-up runs, so that nobody later tries to remove a count that has
        // already finished.
        counting_ = {};
        then();
    });
    if (score_) counting_ = countUp(a, score_, std::move(o));
}

// Plays one step and chains to the next through count(). With 1000 block, 200 combo and 300 fever
// points and a multiplier of 3, the score counts to 1000, 1200, 1500 and then 4500. A step that
// comes due after finalize() or a departure does nothing.
void RoundCompleteScene::tallyStep(int step) {
    if (final_ || leaving()) return;
    App& a = app();
    DisplayMethods& dm = DisplayMethods::of(a);
    auto title = element("scoreTitle");
    const long long s = std::llround(tally_.blocks), c = std::llround(tally_.combos),
                    f = std::llround(tally_.fever);
    switch (step) {
        case 1:
            caption(translate(a, "Block Points") + " " + digits(s));
            if (title) dm.fadeIn(title, FADE_MS);
            count(running_, true, [this] { tallyStep(2); });
            return;
        case 2:
        case 3: {
            if (title) dm.fadeOut(title, FADE_MS);
            // The caption is changed only once the old one has had FADE_MS to fade out, so the
            // player does not see the text jump.
            after(FADE_MS, [this, step, c, f, title] {
                App& a = app();
                const double add = step == 2 ? tally_.combos : tally_.fever;
                caption(translate(a, step == 2 ? "Combo Points" : "Fever Points") + " " +
                        digits(step == 2 ? c : f));
                if (title) DisplayMethods::of(a).fadeIn(title, FADE_MS);
                running_ += add;
                // Adding nothing still runs the step, but without the counting sound.
                count(running_, add > 0, [this, step] { tallyStep(step + 1); });
            });
            return;
        }
        case 4:
            if (title) dm.fadeOut(title, FADE_MS);
            after(FADE_MS, [this, title] {
                App& a = app();
                caption(digits(std::llround(tally_.multiplier)) + "x " + translate(a, "Multiplier"));
                if (!title) return;
                // Makes room for the rank icon on the left; finalize() puts the title back at 0.
                title->x += 14;
                DisplayMethods::of(a).fadeIn(title, FADE_MS);
                const Value set = a.data().get("objectivesSet");
                // Without a stored number the first rank's picture is used.
                const int k = set.isNumber() ? storedCount(set.asNumber(), 1, Objectives::MAX_SETS, 1) : 1;
                rankIcon_ = Display::of(a).newImageRect(card_, "img/rank" + std::to_string(k) + ".png", {}, 20, 20);
                if (rankIcon_) {
                    // The icon is 20 wide and centred 14 left of the text's edge, which leaves a
                    // gap of 14 - 10 = 4.
                    rankIcon_->x = title->x - picture::contentWidth(*title) / 2 - 14;
                    rankIcon_->y = title->y - 1;
                    DisplayMethods::of(a).fadeIn(rankIcon_, FADE_MS);
                }
                running_ *= tally_.multiplier;
                count(running_, true, [this] {
                    if (rankIcon_) DisplayMethods::of(app()).fadeOut(rankIcon_, FADE_MS);
                    if (!final_) finalize(FADE_MS);
                });
            });
            return;
        default:
            return;
    }
}

// Reached either from the end of the tally or early from onNext(), with a shorter fade. final_ is
// set first, so that tally callbacks still to come stop at their checks.
void RoundCompleteScene::finalize(double fade) {
    final_ = true;
    App& a = app();
    DisplayMethods& dm = DisplayMethods::of(a);
    auto title = element("scoreTitle");
    auto headline = element("headline");
    if (title) dm.fadeOut(title, fade);
    if (headline) dm.fadeOut(headline, fade);
    after(fade, [this, fade, title, headline] {
        App& a = app();
        Transition& tr = Transition::of(a);
        if (score_) {
            platform::TweenParams p;
            // An early Next may have stopped the score's fade-in halfway, so full alpha is asked
            // for again.
            p.set(Prop::Alpha, 1);
            tweens_.track(tr.to(score_, p));
            // Written directly from the tally, so an interrupted count still shows the right
            // total.
            score_->setText(digits(std::llround(tally_.total())));
        }
        if (title) {
            caption(translate(a, "Final Score"));
            title->x = 0;
            DisplayMethods::of(a).fadeIn(title, fade);
        }
        if (auto text = std::dynamic_pointer_cast<TextObject>(headline)) {
            text->setText(translate(a, headlineFor(tally_.livesBalance)));
            platform::TweenParams p;
            p.time = fade;
            // The values are added to the present ones: alpha rises by 1 from the faded-out 0, and
            // a scale of 0.8 becomes 1.05.
            p.delta = true;
            p.easing = platform::easing::inOutQuad;
            p.set(Prop::Alpha, 1).set(Prop::XScale, 0.25).set(Prop::YScale, 0.25);
            tweens_.track(tr.to(text, p));
        }
    });
}

void RoundCompleteScene::onShade(bool down) {
    // The shade dims `black2` itself; once it is up again the tally card shows in full.
    if (down || !listening() || leaving() || !card_) return;
    // Reached only once Next is live; before that the card's alpha still belongs to the intro.
    platform::TweenParams c;
    c.time = 150;
    c.set(Prop::Alpha, 1);
    tweens_.track(Transition::of(app()).to(card_, c));
}

// beginLeaving() lets only the first press through. The tweens, the pending step and the count are
// stopped before finalize() is called, because finalize() uses the same timer slot and tween scope
// for its own work.
void RoundCompleteScene::onNext() {
    if (!beginLeaving()) return;
    App& a = app();
    handlers_.clear();
    auto next = playscreen::element<MenuBlock>(collection_, "nextBtn");
    if (next) next->setTouchEnabled(false);
    shade_.hideAway(150);
    tweens_.clear();
    stepTimer_ = {};
    if (counting_) a.loop().remove(counting_);
    counting_ = {};
    // Read now, because finalize() below sets final_ and the choice between leaving at once and
    // waiting would be lost.
    const bool wasFinal = final_;

    if (end_) {
        if (next) {
            platform::TweenParams p;
            p.time = 250;
            p.easing = platform::easing::inQuad;
            p.set(Prop::XScale, 0.01).set(Prop::YScale, 0.01).set(Prop::Alpha, 0);
            tweens_.track(Transition::of(a).to(next, p));
        }
        // The end card gets the button and its callback before the carousel moves; the next press
        // then arrives in secondNext().
        end_->handOver(carousel_, next, guard([this] { secondNext(); }));
        auto swing = [this] {
            if (carousel_) carousel_->change(2, true);
        };
        if (wasFinal) {
            swing();
        } else {
            // The final score is shown for LEAVE_AFTER_MS before the cards swing. If it was
            // already on screen, they swing at once.
            finalize(SHORT_FADE_MS);
            auto timer = a.engine().timers().performWithDelay(
                LEAVE_AFTER_MS, guard([swing](const platform::TimerEvent&) { swing(); }));
            exitWait_.track(timer);
        }
        return;
    }

    clearNavButton(a);
    // carousel_->clean() has to come before cleanUp(), which lets go of the carousel. The next
    // round is announced after the screen's objects are gone.
    auto go = [this, &a] {
        if (carousel_) carousel_->clean();
        cleanUp();
        a.manager().dispatchEvent(GAME.nextRound);
        Scene::leave();
    };
    if (wasFinal) {
        // go() ends in Scene::leave(), so this reference keeps the scene alive until the method
        // returns.
        auto self = shared_from_this();
        go();
        return;
    }
    finalize(SHORT_FADE_MS);
    auto timer = a.engine().timers().performWithDelay(
        LEAVE_AFTER_MS, guard([go](const platform::TimerEvent&) { go(); }));
    exitWait_.track(timer);
}

// The listener is in place before the carousel is told to clean up, so the slider event that ends
// the scene is not missed. It is kept in exitWait_ because cleanUp() empties handlers_.
void RoundCompleteScene::secondNext() {
    App& a = app();
    clearNavButton(a);
    a.manager().listen(exitWait_, SLIDER, guard([this, &a](const AppEvent&) {
        exitWait_.clear();
        a.manager().dispatchEvent(GAME.exit);
        View& view = View::of(a);
        // Falls back to the title when no episode selection has been registered.
        view.render(view.hasScene("episodeSelect") ? "episodeSelect" : "title");
        Scene::leave();
    }));
    if (carousel_) carousel_->clean();
    cleanUp();
}

// Runs once; cleaned_ also tells the destructor that there is nothing left to do. exitWait_ is
// left alone, as secondNext() still waits on it.
void RoundCompleteScene::cleanUp() {
    if (cleaned_) return;
    cleaned_ = true;
    App& a = app();
    if (end_) end_->clean();
    tweens_.clear();
    handlers_.clear();
    stepTimer_ = {};
    if (counting_) a.loop().remove(counting_);
    counting_ = {};
    a.loop().kill(EpisodeEnd::PARTICLES);
    shade_.clean();
    if (auto next = playscreen::element<MenuBlock>(collection_, "nextBtn")) next->clean();
    // These three are not on the cards, so they are removed here one by one.
    Display::remove({element("black"), element("black2"), element("nextBtn")});
    // The counting sound may still be playing after an early Next, so its channel is stopped
    // before the sound is released.
    if (countChannel_) a.engine().audio().stop(*countChannel_);
    countChannel_.reset();
    countSound_.reset();
    carousel_.reset();
}

// The factory makes a new scene on each call, so flags such as final_ and cleaned_ start fresh for
// every round.
void registerRoundCompleteScene(View& view) {
    view.registerScene(RoundCompleteScene::NAME,
                       [](App& a) -> ScenePtr { return std::make_shared<RoundCompleteScene>(a); });
}

}  // namespace iq
