/*
 * Runs one playthrough from `init` to `clean`, turning game, info and power-up events into calls
 * on the ball, block and line managers, the physics world and the frame loop. `run_.active` says
 * whether play may be paused or won right now, and `run_.pending` keeps a win that came while it
 * was false. Every halt goes through `freeze`; a pause or card is undone by `thaw`, the others by
 * `reset`, or by `clean` on leaving. `init` must come after the render event that supplies the
 * walls and background.
 */
#include "controller/Game.hpp"

#include <algorithm>
#include <vector>

#include "KeyRouter.hpp"
#include "controller/BallManager.hpp"
#include "controller/Block.hpp"
#include "controller/BlockManager.hpp"
#include "controller/Bumper.hpp"
#include "controller/GameGroup.hpp"
#include "controller/Hud.hpp"
#include "controller/InfoPopup.hpp"
#include "controller/Lines.hpp"
#include "controller/Popup.hpp"
#include "controller/ScoreManager.hpp"
#include "controller/Wall.hpp"
#include "controller/WarningFlame.hpp"
#include "events.hpp"
#include "framework/core/Data.hpp"
#include "framework/core/State.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/display/Transition.hpp"
#include "framework/events/Events.hpp"
#include "framework/util/Audio.hpp"
#include "framework/util/Inventory.hpp"
#include "helpers/AnalyticsLog.hpp"
#include "helpers/View.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Input.hpp"
#include "platform/Physics.hpp"
#include "platform/Shapes.hpp"
#include "platform/Stage.hpp"

namespace iq {

namespace {

constexpr const char* RUMBLE = "sfx/rumble.mp3";
constexpr const char* DRAMATIC_FALL = "sfx/dramaticFall.mp3";

platform::PhysicsWorld& world(App& app) { return app.engine().physics().world(); }

// The shake's reach at step i (1 to 49): one point at the ends, three in the middle.
int shakeReach(int i) {
    if (i == 1 || i == 49) return 1;
    if (i == 2 || i == 48) return 2;
    return 3;
}

}  // namespace

void RunState::paused(bool p) { app_.data().set("paused", Value(p)); }
void RunState::feverOff() { app_.data().set("fever", Value(false)); }
void RunState::slowMotion(bool on) { app_.data().set("slowmo", Value(on)); }

Game::Game(App& app) : app_(app), run_(app) {
    // Their listeners go first on the bus, before anything a run adds.
    ScoreManager::of(app);
    Popup::of(app);
    Audio::of(app).loadSound(RUMBLE);
    world(app).start();
    // Only prepared here; it joins the loop when the slow motion's time is over, and ends it on
    // the first frame with a ball on its way up.
    slowmoCheck_ = Loop::operation([this](const platform::FrameEvent&) {
        if (BallManager::of(app_).up()) endSlowMotion(false);
    });
}

Game::~Game() = default;


// --- helpers --------------------------------------------------------------------------------

platform::TimerHandle Game::after(double ms, std::function<void()> fn) {
    auto h = app_.engine().timers().performWithDelay(
        ms, [fn = std::move(fn)](const platform::TimerEvent&) { fn(); });
    // The cancel is kept in `timers_`, so `clean` can drop all delayed work at once and no
    // callback runs into a field that is gone.
    timers_.defer([h]() mutable { h.cancel(); });
    return h;
}

void Game::renderLater(double ms, const std::string& scene) {
    after(ms, [this, scene] { View::of(app_).render(scene, true); });
}

bool Game::firstRoundOfEpisode1() const {
    const Inventory& inv = app_.inventory();
    return inv.number("episode") == 1 && inv.number("round") == 1;
}

void Game::installHooks() {
    // A filled scope means the hooks are in. Round start, resume and tutorial each call this, and
    // a second system listener would send the pause event twice.
    if (!hooks_.empty()) return;
    platform::Input& input = app_.engine().input();
    const auto id = input.addSystemListener([this](const platform::SystemEvent& e) {
        if (e.type == platform::Lifecycle::Suspend) app_.manager().dispatchEvent(GAME.pause);
    });
    hooks_.defer([&input, id] { input.removeSystemListener(id); });
    setNavButton(app_, [this](const platform::KeyEvent& k) {
        if (k.keyName == "back" && k.phase == platform::KeyPhase::Down)
            app_.manager().dispatchEvent(GAME.pause);
        return true;  // the back key in play never reaches the system
    });
    hooks_.defer([this] { clearNavButton(app_); });
}

void Game::removeHooks() { hooks_.clear(); }

// --- freezing and thawing play ------------------------------------------------------------------

void Game::freeze(Stop how) {
    // A card leaves the run active, so a win heard behind it is handled at once; the other stops
    // clear the flag, which also makes further pause events do nothing.
    if (how != Stop::Card) run_.active = false;
    removeHooks();
    Lines& lines = Lines::of(app_);
    BallManager& balls = BallManager::of(app_);
    // Pause and card keep everything so that `thaw` can carry on from the same spot. The remaining
    // stops throw the lines and the loop group's work away, because a new round or the end
    // follows.
    if (how == Stop::Pause || how == Stop::Card) {
        lines.hide();
        // The slow motion's ten seconds stand still behind the pause screen, not behind a card.
        if (how == Stop::Pause && slowmo_) slowmo_->pause();
        world(app_).pause();
        app_.loop().pause(GAME_GROUP);
        balls.pause();
    } else {
        lines.clean();
        // The fallen row's balls fly on without contacts; the world stops with the black.
        if (how == Stop::Penalty) {
            balls.pause();
        } else {
            balls.remove();
            world(app_).pause();
        }
        app_.loop().kill(GAME_GROUP);
    }
    run_.paused(true);
}

void Game::inputBack() {
    // Called ahead of `thaw`. After the pause screen the player thus gets the back key and the
    // lines while the world still stands for RESUME_MS.
    installHooks();
    Lines::of(app_).show();
}

void Game::thaw(Stop how) {
    // A closed card clears "paused" at once; after the pause screen it stays until the launch
    // when no ball is in play.
    if (how == Stop::Card || run_.ballInPlay) run_.paused(false);
    world(app_).start();
    app_.loop().resume(GAME_GROUP);
    BallManager::of(app_).resume();
    // With no ball in play the drawing stays off here; `launch` starts it. The timer is resumed
    // only if it was paused, which a card doesn't do.
    if (run_.ballInPlay) {
        Lines::of(app_).start();
        if (slowmo_ && slowmo_->isPaused()) slowmo_->resume();
    }
}

// --- the run ----------------------------------------------------------------------------------

void Game::runReset() {
    Inventory& inv = app_.inventory();
    run_.feverOff();
    // `true` sets the value instead of adding to it, so 0 here clears the score, while
    // `add("round", 1)` in `nextRound` steps the round up by one.
    inv.add("score", 0, true);
    inv.add("lives", START_LIVES, true);
    inv.add("round", 1, true);
    for (const char* key : {"feverEntered", "comboValue", "episodePoints", "baseScore"})
        inv.add(key, 0, true);
    run_.ballInPlay = false;
}

void Game::onRender(const AppEvent& e) {
    // Kept for `placeFixtures`, which reads the walls from entries 1 to 4 and the background from
    // entry 5.
    if (e.is(RENDER.ended)) collection_ = e.get(FIELD.collection).asTable();
}

void Game::init(int firstRound) {
    Display& d = Display::of(app_);
    world(app_).start();
    run_.active = true;

    field_ = d.newGroup();
    field_->name = "field";
    origX_ = field_->x;
    origY_ = field_->y;
    play_ = d.newGroup();
    play_->name = "play";
    field_->insert(play_);
    d.stage().root()->insert(field_);

    runReset();
    // `runReset` has just written round 1, so a later starting round has to be set after it.
    if (firstRound > 1) app_.inventory().add("round", firstRound, true);
    logReplay();

    Manager& bus = app_.manager();
    // Sent before this object listens, then the managers get their group and the walls are placed.
    // The round start goes out after all that, and reaches `roundStart` through the listener added
    // below.
    bus.dispatchEvent(GAME.init);
    bus.listen(listeners_, GAME, [this](const AppEvent& e) { onGame(e); });
    bus.listen(listeners_, INFO, [this](const AppEvent& e) { onInfo(e); });
    bus.listen(listeners_, POWERUP, [this](const AppEvent& e) { onPowerup(e); });

    world(app_).setGravity(0, 0);
    world(app_).setTimeStep(-1);
    BallManager::of(app_).init(play_);
    BlockManager::of(app_).init(play_);
    app_.loop().resume(GAME_GROUP);
    placeFixtures();

    hud_ = std::make_shared<Hud>(app_, static_cast<int>(app_.inventory().number("episode")));
    bus.dispatchEvent(
        AppEvent(GAME.startRound).with(FIELD.value, app_.inventory().number("round")));
    if (firstRoundOfEpisode1()) Bumper::create(app_, play_, true);
}

void Game::logReplay() {
    // An episode whose nine rounds are all done is being played again.
    const int episode = static_cast<int>(app_.inventory().number("episode"));
    // With 18 completed rounds, 18 / 9 = 2 and episode 2 counts as replayed; with 17 the result is
    // about 1.89 and nothing is logged. The division is not rounded, so a partly played episode
    // doesn't pass.
    if (app_.data().get("completedRound").asNumber(1) / 9 < episode) return;
    if (auto analytics = AnalyticsLog::of(app_)) analytics->log(AnalyticsLog::replayingEpisode(episode));
}

void Game::placeFixtures() {
    if (!collection_) return;
    Transition& tr = Transition::of(app_);
    for (int i = 1; i <= 4; ++i) {
        auto wall = collection_->get(i).as<Wall>();
        if (!wall) continue;
        wall->alpha = 1;
        walls_[static_cast<std::size_t>(i - 1)] = wall;
        play_->insert(wall);
        if (i == 2 || i == 3) {  // the side walls slide in from outside
            platform::TweenParams p;
            // `from` takes the outside place as the start and ends where the wall already stands:
            // entry 2 comes from the left, entry 3 from the right.
            p.set(platform::Prop::X, wall->x + (i == 2 ? -WALL_SLIDE : WALL_SLIDE));
            p.time = 450;
            p.easing = platform::easing::inOutQuad;
            tr.from(wall, std::move(p));
        }
    }
    // Goes in at the bottom of the field, behind the play group that was inserted earlier.
    if (auto bg = collection_->get(5).as<platform::DisplayObject>()) field_->insertAt(1, bg);
}

void Game::onGame(const AppEvent& e) {
    if (e.is(GAME.startRound)) roundStart();
    else if (e.is(GAME.ballLaunch)) launch();
    else if (e.is(GAME.loseLife)) lifeLost();
    else if (e.is(GAME.roundComplete)) roundCompleteHeard();
    else if (e.is(GAME.nextRound)) nextRound();
    else if (e.is(GAME.replay)) replay();
    else if (e.is(GAME.restartRound)) penaltyRestart(e.get(FIELD.value));
    else if (e.is(GAME.pause)) pauseHeard();
    else if (e.is(GAME.resume)) resumeHeard();
    else if (e.is(GAME.exit)) clean();
}

void Game::roundStart() {
    run_.active = true;
    run_.pending = false;
    // A penalty restart gives this number back: start with 3, lose one, then let a row fall, and
    // the round begins again with 3.
    livesAtStart_ = static_cast<int>(app_.inventory().getLives());
    installHooks();
    app_.state().set("lives", Value(livesAtStart_));
}

void Game::launch() {
    run_.paused(false);
    run_.ballInPlay = true;
    if (firstRoundOfEpisode1()) {
        // Each launch in this round adds the listener anew, so the former one goes first. Drawing
        // waits for the tutorial's draw step, and the pause hooks stay out from there until it
        // ends.
        tutorial_.clear();
        app_.manager().listen(tutorial_, TUTORIAL, [this](const AppEvent& e) {
            if (e.is(TUTORIAL.draw)) {
                removeHooks();
                Lines::of(app_).start();
            } else if (e.is(TUTORIAL.ended)) {
                installHooks();
                tutorial_.clear();
            }
        });
        return;
    }
    // A launch heard after the run has stopped must not turn the drawing back on.
    if (run_.active) Lines::of(app_).start();
}

void Game::lifeLost() {
    // Stays set until the next launch clears it; the wait for a new ball counts as paused.
    run_.paused(true);
    if (app_.inventory().getLives() <= 0) {
        run_.active = false;
        // Listeners hear of the defeat while the balls and the loop still exist; `freeze` clears
        // them right after.
        app_.manager().dispatchEvent(GAME.lose);
        freeze(Stop::GameOver);
        renderLater(GAME_OVER_SCREEN_MS, "gameOver");
    } else {
        Lines::of(app_).reset();
        endSlowMotion(true);
    }
    run_.feverOff();
    run_.ballInPlay = false;
}

void Game::roundCompleteHeard() {
    // Noted first, then acted on if play is active. During a pause the note stays, and the timer
    // in `resumeHeard` completes the round once play is thawed.
    run_.pending = true;
    if (run_.active) completeRound();
}

void Game::completeRound() {
    run_.pending = false;
    run_.active = false;
    shake();
    freeze(Stop::RoundWon);
    BlockManager::of(app_).roundComplete();
    run_.ballInPlay = false;
    // Won as the last ball fell out with lives left, the ball manager serves the next ball
    // right after this; it has no place over the round-complete screen.
    after(0, [this] {
        BallManager& balls = BallManager::of(app_);
        // Checked when the timer fires, not when it is set: if a new round has become active or
        // the ball is already launched, it is left alone.
        if (!run_.active && !balls.launched() && !balls.balls().empty()) balls.clean();
    });
    renderLater(ROUND_COMPLETE_SCREEN_MS, "roundComplete");
    run_.feverOff();
}

void Game::nextRound() {
    // Raised before the reset and the start event, so both work with the new round. `runReset` is
    // not called here, so the lives carry over.
    app_.inventory().add("round", 1);
    reset();
    run_.pending = false;
    const Inventory& inv = app_.inventory();
    if (inv.number("episode") == 1 && inv.number("round") == 2) Bumper::create(app_, play_, false);
    app_.manager().dispatchEvent(AppEvent(GAME.startRound).with(FIELD.value, inv.number("round")));
}

void Game::replay() {
    // This puts the round back to 1, which is why the test for the bumper needs to look at the
    // episode alone.
    runReset();
    reset();
    if (app_.inventory().number("episode") == 1) Bumper::create(app_, play_, true);
    app_.manager().dispatchEvent(GAME.startRound);
}

void Game::penaltyRestart(const Value& blocks) {
    // The row's fall is shown in slow motion, then black covers the field, and behind it the round
    // is rebuilt. Two timers from `after` carry the later steps, counted from this moment.
    run_.active = false;
    world(app_).setTimeStep(PENALTY_STEP);
    run_.slowMotion(true);
    app_.loop().timescale(GAME_GROUP, PENALTY_SCALE);
    Audio::of(app_).crossFadeBackground(DRAMATIC_FALL);

    Display& d = Display::of(app_);
    const ScreenMetrics& m = d.metrics();
    auto black = d.newRect(d.stage().root(), m.screenLeft, m.screenTop, m.screenWidth, m.screenHeight,
                           "tl");
    black->setFillColor({0, 0, 0, 255});
    black->alpha = 0;
    black->name = "penaltyFade";
    if (auto list = blocks.asTable()) {
        for (const Value& v : list->listValues()) {
            // Entries that aren't blocks are skipped, so a mixed or empty list just gives fewer
            // flames.
            auto block = v.as<Block>();
            if (!block) continue;
            // The falling row stays in sight above the black.
            if (!block->removed() && block->parent()) d.stage().root()->insert(block);
            WarningFlame::make(app_, block->cx);
        }
    }

    // Nothing can be launched while the round starts again: the aim touch goes until the
    // new round's ball is ready (the reset serves it). Balls in flight fly on, harmless: the
    // ball manager took their contacts away.
    freeze(Stop::Penalty);
    BlockManager::of(app_).roundComplete();
    run_.ballInPlay = false;
    run_.feverOff();

    std::weak_ptr<platform::DisplayObject> weakBlack = black;
    after(PENALTY_FADE_AT_MS, [this, weakBlack] {
        if (auto b = weakBlack.lock()) {
            platform::TweenParams in;
            in.set(platform::Prop::Alpha, 1);
            in.time = 750;
            Transition::of(app_).to(b, std::move(in));
        }
        world(app_).pause();
    });
    after(PENALTY_RESTART_AT_MS, [this, weakBlack] {
        // Lives are restored before `reset` and the start event, because `roundStart` takes its
        // new `livesAtStart_` from the inventory. The black fades only after the new round is in
        // place.
        app_.inventory().add("lives", livesAtStart_, true);
        reset();
        app_.manager().dispatchEvent(
            AppEvent(GAME.startRound).with(FIELD.value, app_.inventory().number("round")));
        if (auto b = weakBlack.lock()) DisplayMethods::of(app_).fadeOut(b, 1000, {}, true);
        Audio::of(app_).crossFadeBackground(
            "episode" + std::to_string(static_cast<int>(app_.inventory().number("episode"))) + ".mp3");
    });
}

// --- pause and resume ------------------------------------------------------------------------

void Game::pauseHeard() {
    // Suspending the app also lands here, at any time. While a pause, a won round, a penalty or a
    // game over is on, the flag is false and the event is ignored, so no second pause screen is
    // queued.
    if (!run_.active) return;
    pause();
    // Pausing again during the wait after a resume is possible, and the old timer would thaw the
    // world behind the new pause screen.
    resumeTimer_.cancel();
    platform::TweenParams out;
    out.set(platform::Prop::Alpha, 0);
    out.time = 200;
    Transition::of(app_).to(play_, std::move(out));
}

void Game::pause() {
    freeze(Stop::Pause);
    renderLater(PAUSE_SCREEN_MS, "pause");
}

void Game::resumeHeard() {
    // Active again from the start of the fade-in, although the world moves only when the timer
    // fires; a pause in between is therefore accepted.
    run_.active = true;
    inputBack();
    app_.data().set("scene", Value("episode"));
    platform::TweenParams in;
    in.set(platform::Prop::Alpha, 1);
    in.time = 500;
    Transition::of(app_).to(play_, std::move(in));
    resumeTimer_.cancel();
    resumeTimer_ = after(RESUME_MS, [this] {
        resume();
        // After the thaw, so that `completeRound` freezes a running game in the usual way.
        if (run_.pending) completeRound();
    });
}

void Game::resume() { thaw(Stop::Pause); }

// --- explanation cards --------------------------------------------------------------------

void Game::onInfo(const AppEvent& e) {
    if (e.name == INFO.name) explanation(e.phase);
}

void Game::explanation(const std::string& phase) {
    // A resume still waiting would set the world going behind the card. Closing the card thaws at
    // once, without that wait.
    resumeTimer_.cancel();
    freeze(Stop::Card);
    const bool hud = phase == INFO.hud.phase;
    app_.data().set(hud ? "hudShown" : "feverShown", Value(true));
    card_ = InfoPopup::open(app_, hud ? "Hud Explanation" : "Fever Explanation", [this] {
        inputBack();
        thaw(Stop::Card);
    });
}

// --- power-ups ------------------------------------------------------------------------------

void Game::onPowerup(const AppEvent& e) {
    // Acts on the plain record alone; power-up events that carry a phase are left to others.
    if (e.hasPhase()) return;
    const std::string type = e.get(FIELD.type).textOr("");
    if (type == "slowmo") slowMotionBegins();
    else if (type == "bumper") Bumper::create(app_, play_, false);
}

void Game::slowMotionBegins() {
    if (!slowmo_) {
        world(app_).setTimeStep(SLOWMO_STEP);
        run_.slowMotion(true);
        app_.loop().timescale(GAME_GROUP, 0.5);
    } else {
        // Already slow: the speeds are set, so a second power-up just starts the ten seconds over
        // instead of adding to them.
        slowmo_->cancel();
    }
    // When the 10 s are over, slow motion waits for a ball on its way up.
    slowmo_ = app_.engine().timers().performWithDelay(SLOWMO_MS, [this](const platform::TimerEvent&) {
        // Taken out before it is added, so the check is in the loop once even if it was waiting
        // already.
        app_.loop().remove(slowmoCheck_, GAME_GROUP);
        app_.loop().add(slowmoCheck_, GAME_GROUP);
    });
}

void Game::endSlowMotion(bool /*forced*/) {
    app_.loop().remove(slowmoCheck_, GAME_GROUP);
    // Puts normal speed back whether or not a power-up was running. `reset` relies on this to undo
    // the slowed step and time scale of a penalty, which has no `slowmo_` timer.
    app_.loop().timescale(GAME_GROUP, 1);
    world(app_).setTimeStep(-1);
    if (slowmo_) slowmo_->cancel();
    slowmo_.reset();
    run_.slowMotion(false);
}

// --- the shake ---------------------------------------------------------------------------------

void Game::shake() {
    Audio::of(app_).playSFX(RUMBLE);
    platform::Random& rnd = app_.engine().random();
    std::vector<TimelineStep> steps;
    for (int i = 1; i <= SHAKE_STEPS; ++i) {
        TimelineStep s;
        double dx = 0, dy = 0;
        // The last step keeps the offset at 0 and so brings the field home. The others are
        // measured from the stored origin, not from the step before, so the shake can't drift:
        // with a reach of 2, x stays within 2 points of `origX_`.
        if (i < SHAKE_STEPS) {
            const int r = shakeReach(i);
            dx = static_cast<double>(rnd.range(-r, r));
            dy = static_cast<double>(rnd.range(-r, r));
        }
        s.params.set(platform::Prop::X, origX_ + dx).set(platform::Prop::Y, origY_ + dy);
        s.params.time = SHAKE_STEP_MS;
        s.params.easing = platform::easing::inOutQuad;
        steps.push_back(std::move(s));
    }
    Transition::of(app_).timeline(field_, std::move(steps));
}

// --- reset and clean -----------------------------------------------------------------------

void Game::reset() {
    if (slowmo_) slowmo_->cancel();
    slowmo_.reset();
    Lines::of(app_).clean();
    if (hud_) hud_->reset();
    BlockManager::of(app_).reset();
    BallManager::of(app_).reset();
    world(app_).setGravity(0, 0);
    world(app_).start();
    run_.pending = false;
    Inventory& inv = app_.inventory();
    // Round values only: lives, round, `episodePoints` and `baseScore` are left to the caller, so
    // a next round keeps them and a replay clears them through `runReset` first.
    for (const char* key : {"score", "feverEntered", "comboValue"}) inv.add(key, 0, true);
    run_.active = true;
    endSlowMotion(true);
}

void Game::clean() {
    run_.paused(false);
    endSlowMotion(true);
    // Dropped early, so that events sent while the managers are being cleaned no longer come back
    // to this object.
    listeners_.clear();
    removeHooks();
    tutorial_.clear();
    Lines::of(app_).clean();
    if (hud_) hud_->clean();
    run_.active = true;
    BallManager::of(app_).clean();
    BlockManager::of(app_).clean();
    // Cancels screens still waiting to be shown; a pause or game-over screen must not appear after
    // the player has left.
    timers_.clear();
    resumeTimer_.cancel();
    // The HUD may be in the middle of its own dispatch: it goes at the end of the frame.
    if (hud_) app_.engine().releaseLater(hud_);
    hud_.reset();
    collection_.reset();
    for (auto it = walls_.rbegin(); it != walls_.rend(); ++it) {
        if (*it) (*it)->clean();
        it->reset();
    }
    if (field_) {
        // A shake may still be moving the field, so its transition is stopped before the field is
        // removed.
        Transition::transition(field_).cancel();
        Display::remove(field_);
    }
    field_.reset();
    play_.reset();
}

}  // namespace iq
