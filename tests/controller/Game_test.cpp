// Whole rounds through the round controller, headless, with the autopilot at the controls:
// a round won and the next one started, a run lost to the game over and replayed, the
// penalty restart, a pause with a completion waiting, slow motion, and the same run twice.
#include "controller/Game.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "controller/BallManager.hpp"
#include "controller/BlockManager.hpp"
#include "controller/Hud.hpp"
#include "controller/InfoPopup.hpp"
#include "events.hpp"
#include "framework/core/Data.hpp"
#include "framework/core/State.hpp"
#include "framework/events/Manager.hpp"
#include "framework/util/Audio.hpp"
#include "framework/util/Inventory.hpp"
#include "framework/util/Loop.hpp"
#include "platform/Engine.hpp"
#include "platform/Physics.hpp"
#include "platform/Stage.hpp"
#include "support/MenuFixture.hpp"
#include "support/PlayRun.hpp"
#include "view/HudView.hpp"

namespace iq {
namespace {

// Frames in one second of game time. run.step and the limits of run.until are given in frames, so
// 150 * SECOND allows 4500 of them.
constexpr int SECOND = 30;

double counter(test::PlayRun& r, const char* key) { return r.app().inventory().number(key); }
bool paused(test::PlayRun& r) { return r.app().data().get("paused").asBool(); }
platform::PhysicsWorld& world(test::PlayRun& r) { return r.app().engine().physics().world(); }

// The topmost object of that name on the stage, or null.
platform::DisplayPtr onStage(test::PlayRun& r, const std::string& name) {
    // Searches the root's own children from the last one, which is drawn on top, back to the
    // first. An object inside a group is not found, and one already removed is passed over.
    const auto& kids = r.app().engine().stage().root()->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if ((*it)->name == name && !(*it)->removed()) return *it;
    return nullptr;
}

TEST(GameTest, TheAutopilotWinsEpisodeOneRoundOneAndGoesOnToRoundTwo) {
    test::PlayRun run({.episode = 1, .round = 1});
    Game& game = Game::of(run.app());
    EXPECT_EQ(run.count("game", "init"), 1);
    EXPECT_EQ(run.count("game", "startRound", "value=1"), 1);
    // The starting lives are what the later tests measure their losses and refills against.
    EXPECT_EQ(run.app().state().get("lives").asNumber(), 10);
    ASSERT_TRUE(run.until("game", "roundComplete", 150 * SECOND));
    EXPECT_EQ(run.count("info", "hud"), 1) << "the round time ran out once, with the card";
    EXPECT_TRUE(run.app().data().get("hudShown").asBool());
    // Completion has to stop play on every side: no answer to the player, no ball counted as in
    // play, back key and suspend hooks off, physics halted.
    EXPECT_FALSE(game.active());
    EXPECT_FALSE(game.ballInPlay());
    EXPECT_FALSE(game.hooksInstalled());
    EXPECT_TRUE(paused(run));
    EXPECT_FALSE(world(run).isRunning());

    // The field shakes about its home while the screen comes 1800 ms later.
    bool moved = false;
    // Twenty frames are about 667 ms, well inside the 1800 ms before the screen, so the field is
    // seen shaking alone. One frame may find it at home, so moved gathers the result over the
    // whole loop.
    for (int i = 0; i < 20; ++i) {
        run.step();
        moved = moved || game.field()->x != 0 || game.field()->y != 0;
        EXPECT_LE(std::abs(game.field()->x), 3);
        EXPECT_LE(std::abs(game.field()->y), 3);
    }
    EXPECT_TRUE(moved);
    ASSERT_TRUE(run.until("render", "ended", 2 * SECOND, "com.scene.roundComplete"));
    // The round has done every objective of the first set: the rank-up (and its card) comes
    // first, and the autopilot closes both before it presses Next.
    ASSERT_TRUE(run.until("game", "nextRound", 12 * SECOND));
    EXPECT_EQ(run.app().data().get("multiplier").asNumber(), 12) << "ranked up on the way";
    EXPECT_EQ(counter(run, "score"), 0) << "the tally took the round's points";
    EXPECT_GT(counter(run, "episodePoints"), 0);
    run.step(SECOND * 4);  // the shake (3 s) is over
    EXPECT_EQ(game.field()->x, 0);
    EXPECT_EQ(game.field()->y, 0);
    // The pilot's Next moved the round counter on, and the count of starts carrying value=2 shows
    // that round 2 was started only once.
    EXPECT_EQ(counter(run, "round"), 2);
    EXPECT_EQ(run.count("game", "startRound", "value=2"), 1);
    EXPECT_TRUE(game.active());
    // Each round start serves a ball and so does each lost life, except the life that ends the
    // run. Two starts and three lost lives without a game over, for example, give five balls.
    EXPECT_EQ(run.count("ball", "readyToLaunch"), run.count("game", "startRound") + run.count("game", "loseLife") - run.count("game", "lose"));
}

TEST(GameTest, ALostRunEndsInTheGameOverAndReplayStartsTheEpisodeAgain) {
    // Without lines the pilot lets the balls fall, and with goOn off it leaves the game over
    // screen alone, so the lost state can be checked before the replay.
    test::PlayRun run({.episode = 2, .round = 3, .pilot = {.drawLines = false, .goOn = false}});
    Game& game = Game::of(run.app());
    // The power-ups it collects (balls, a bumper) can make the run outlast the round time:
    // the explanation card, which nobody closes here, has been seen.
    run.app().data().set("hudShown", true);
    ASSERT_TRUE(run.until("game", "lose", 300 * SECOND));
    EXPECT_EQ(counter(run, "lives"), 0);
    EXPECT_FALSE(game.active());
    EXPECT_FALSE(game.hooksInstalled());
    EXPECT_EQ(run.app().loop().size("game"), 0u) << "the play group was killed";
    ASSERT_TRUE(run.until("render", "ended", SECOND, "com.scene.gameOver"));
    // One more second gives a wrongly scheduled ball or completion time to show itself before the
    // two checks below.
    run.step(SECOND);
    EXPECT_EQ(run.count("game", "roundComplete"), 0);
    EXPECT_EQ(BallManager::of(run.app()).balls().size(), 0u) << "no ball comes after the last";

    // The braces build a whole new option set, so drawLines has to be named again; a field left
    // out goes back to its default. Only now may the pilot press the button that replays.
    run.pilot()->setOptions({.drawLines = false, .goOn = true});
    ASSERT_TRUE(run.until("game", "replay", 3 * SECOND));
    EXPECT_EQ(run.count("game", "startRound", "value="), 1) << "the replay's start carries no value";
    // Two starts in all: the run's own at round 3 and the replay's, which goes back to round 1 of
    // the episode.
    EXPECT_EQ(run.count("game", "startRound"), 2);
    EXPECT_EQ(counter(run, "round"), 1);
    EXPECT_EQ(counter(run, "lives"), 10);
    for (const char* k : {"score", "comboValue", "feverEntered", "episodePoints", "baseScore"})
        EXPECT_EQ(counter(run, k), 0) << k;
    EXPECT_TRUE(game.active());
    ASSERT_TRUE(run.until("ball", "readyToLaunch", 2 * SECOND));
}

TEST(GameTest, APenaltyRestartGivesBackTheRoundsLivesAndClearsItsPoints) {
    // The ball waits at the launch point, ready: the fall comes before the player launches.
    test::PlayRun run({.episode = 2,
                       .round = 4,
                       .pilot = {.drawLines = false, .goOn = false, .aimFrames = 1000000}});
    App& app = run.app();
    Game& game = Game::of(app);
    ASSERT_TRUE(run.until("ball", "readyToLaunch", 10 * SECOND));
    run.step(SECOND);
    ASSERT_TRUE(BallManager::of(app).aiming());
    // The last argument makes 6 the new total instead of adding it to the 10 lives. Like the 700
    // points, it puts the counter off its starting value, so the checks after the restart prove a
    // real reset.
    app.inventory().add("lives", 6, true);  // lives lost in this round
    app.inventory().score(700);
    // Collects the blocks of row 1 over its seven columns and skips the gaps. They travel as a
    // list in the event's value, and the restart needs them to know which blocks stay above the
    // black.
    std::vector<Value> row;
    for (int c = 1; c <= 7; ++c)
        if (auto b = BlockManager::of(app).at(1, c)) row.push_back(Value(b));
    ASSERT_FALSE(row.empty());
    app.manager().dispatchEvent(AppEvent(GAME.restartRound).with("value", Value(Table::list(row))));

    // No frame has run since the dispatch, so this whole group of checks covers what the restart
    // does at once, inside the event itself.
    EXPECT_FALSE(game.active());
    EXPECT_FALSE(game.hooksInstalled());
    // The frame group and the physics world keep separate clocks, so both have to be slowed: the
    // group to a quarter of its speed, the world by a shorter time step.
    EXPECT_EQ(app.loop().scaleOf("game"), 0.25);
    EXPECT_EQ(world(run).timeStep(), Game::PENALTY_STEP);
    EXPECT_TRUE(app.data().get("slowmo").asBool());
    EXPECT_TRUE(paused(run));
    EXPECT_FALSE(BallManager::of(app).aiming()) << "nothing can be launched during the restart";
    auto black = onStage(run, "penaltyFade");
    ASSERT_NE(black, nullptr);
    // The fallen row stays in sight above the black.
    const auto& root = app.engine().stage().root();
    // A higher index among the root's children is drawn later. The blocks must therefore have been
    // moved from the play field to the root, after the black.
    for (const Value& v : row)
        EXPECT_GT(root->indexOf(v.as<platform::DisplayObject>().get()), root->indexOf(black.get()));
    run.step(SECOND);  // 1 s: fading in, physics paused at 500 ms
    EXPECT_GT(black->alpha, 0.3);
    EXPECT_FALSE(world(run).isRunning());
    // The round is not rebuilt while the black is still coming in, so the count holds only the
    // first start.
    EXPECT_EQ(run.count("game", "startRound"), 1);

    // The value shows that the same round starts again, not the next one and not round 1.
    ASSERT_TRUE(run.until("game", "startRound", 2 * SECOND, "value=4"));
    EXPECT_EQ(counter(run, "lives"), 10);
    EXPECT_EQ(counter(run, "round"), 4);
    EXPECT_EQ(counter(run, "score"), 0);
    // The label is checked apart from the counter, since a refilled inventory alone would leave
    // the old number on the screen.
    EXPECT_EQ(game.hud()->lives()->white->text(), "10");
    EXPECT_TRUE(game.active());
    EXPECT_EQ(app.loop().scaleOf("game"), 1);
    EXPECT_FALSE(app.data().get("slowmo").asBool());
    EXPECT_EQ(Audio::of(app).lastMusicPath().value_or(""), "episode2.mp3");
    // Two seconds outlast the fade and also give the new round time to bring its ball to the
    // launch point.
    run.step(2 * SECOND);
    EXPECT_TRUE(black->removed()) << "the black fades away in 1 s";
    EXPECT_TRUE(BallManager::of(app).aiming()) << "the new round's ball can be launched";
}

TEST(GameTest, APenaltyRestartLetsTheBallsInFlightFlyOn) {
    test::PlayRun run({.episode = 2, .round = 4, .pilot = {.drawLines = true, .goOn = false}});
    App& app = run.app();
    ASSERT_TRUE(run.until("game", "ballLaunch", 10 * SECOND));
    // A few frames after the launch, so the ball is under way with a velocity worth comparing.
    run.step(5);
    const auto& balls = BallManager::of(app).balls();
    ASSERT_FALSE(balls.empty());
    std::vector<platform::Point> before, at;
    // Velocities are taken before the event and positions after it: the first show that the
    // restart leaves the motion alone, the second give the point from which the later flight is
    // measured.
    for (const auto& b : balls) before.push_back(b->velocity());
    std::vector<Value> row;
    for (int c = 1; c <= 7; ++c)
        if (auto b = BlockManager::of(app).at(1, c)) row.push_back(Value(b));
    app.manager().dispatchEvent(AppEvent(GAME.restartRound).with("value", Value(Table::list(row))));
    // The loops below pair balls by index, which holds only while none has been added or taken
    // away.
    ASSERT_EQ(balls.size(), before.size());
    for (std::size_t i = 0; i < balls.size(); ++i) {
        // The slowdown comes from the world's shorter time step, not from the balls' speeds, so
        // each velocity must be the same right after the event.
        const platform::Point v = balls[i]->velocity();
        EXPECT_GT(std::hypot(v.x, v.y), 0) << "ball " << i << " keeps moving";
        EXPECT_NEAR(v.x, before[i].x, 1e-6) << "ball " << i;
        EXPECT_NEAR(v.y, before[i].y, 1e-6) << "ball " << i;
        at.push_back({balls[i]->x, balls[i]->y});
    }
    // Five frames are about 167 ms, before the physics is paused at 500 ms, so each ball must
    // still have covered some distance.
    run.step(5);  // slowed, not yet stopped
    for (std::size_t i = 0; i < balls.size(); ++i)
        EXPECT_GT(std::hypot(balls[i]->x - at[i].x, balls[i]->y - at[i].y), 0.5)
            << "ball " << i << " flies on";
}

TEST(GameTest, PauseAndResumeCarryOutACompletionThatCameWhilePaused) {
    test::PlayRun run({.episode = 2, .round = 1, .pilot = {.drawLines = true, .goOn = false}});
    App& app = run.app();
    Game& game = Game::of(app);
    ASSERT_TRUE(run.until("game", "ballLaunch", 10 * SECOND));
    run.step(SECOND);
    run.harness().key("back");
    run.step();
    EXPECT_EQ(run.count("game", "pause"), 1);
    EXPECT_FALSE(game.active());
    EXPECT_TRUE(paused(run));
    EXPECT_TRUE(app.loop().isPaused("game"));
    ASSERT_TRUE(run.until("render", "ended", SECOND, "com.scene.pause"));
    run.harness().lifecycle(platform::Lifecycle::Suspend);
    run.step(2);
    EXPECT_EQ(run.count("game", "pause"), 1) << "a paused game does not pause again";

    // A round won while the pause screen is up waits for the resume.
    EXPECT_EQ(run.count("game", "resume"), 0);
    // The dispatch only marks the completion as pending. Carrying it out now would bring the
    // round's screen up over the pause screen.
    app.manager().dispatchEvent(GAME.roundComplete);
    EXPECT_TRUE(game.completionPending());
    run.step(SECOND);  // the pause screen's buttons have come in
    const platform::DisplayPtr resume = testing::findNamed(run.app().engine().stage().root(), "Resume");
    ASSERT_TRUE(resume);
    const platform::Rect r = resume->contentBounds();
    run.harness().tap(r.x + r.w / 2, r.y + r.h / 2);
    ASSERT_TRUE(run.until("game", "resume", SECOND));
    EXPECT_TRUE(game.active());
    // Thirty frames make 1000 ms, short of the 1400 ms wait. The 15 frames further down bring it
    // to 1500 ms, when play goes on and the waiting completion is carried out.
    run.step(SECOND);
    EXPECT_TRUE(game.completionPending()) << "play goes on 1400 ms after the resume";
    EXPECT_EQ(run.count("render", "ended", "com.scene.roundComplete"), 0);
    run.step(SECOND / 2);
    EXPECT_FALSE(game.completionPending());
    EXPECT_FALSE(game.active());
    ASSERT_TRUE(run.until("render", "ended", 2 * SECOND, "com.scene.roundComplete"));
    // The completion has taken the hooks off, so the key finds no listener in the game and the
    // pause count stays at 1.
    run.harness().key("back");
    run.step(2);
    EXPECT_EQ(run.count("game", "pause"), 1) << "the back key during a completion pauses nothing";
}

// What a hold of play has stopped: the world, the game's frame group, the store's "paused",
// the back key and suspend hooks, and whether play still answers the player.
struct Held {
    // True means stopped in every field, so play that runs normally is five times false.
    bool world, group, paused, hooks, active;
    bool operator==(const Held&) const = default;
};
// hooks and active are negated because the game reports them as present, while Held records them
// as taken away. The values follow the order of the fields.
Held heldOf(test::PlayRun& r) {
    Game& game = Game::of(r.app());
    return {!world(r).isRunning(), r.app().loop().isPaused("game"), paused(r),
            !game.hooksInstalled(), !game.active()};
}
// GoogleTest finds this by argument lookup and prints the named fields when a comparison fails,
// instead of raw bytes.
void PrintTo(const Held& h, std::ostream* os) {
    *os << "{world " << h.world << ", group " << h.group << ", paused " << h.paused
        << ", hooks " << h.hooks << ", active " << h.active << "}";
}

// Content bounds are in stage coordinates, so the middle is right even for a button nested inside
// moved or scaled groups.
void tapCentre(test::PlayRun& r, const platform::DisplayObject& o) {
    const platform::Rect b = o.contentBounds();
    r.harness().tap(b.x + b.w / 2, b.y + b.h / 2);
}

TEST(GameTest, ThePauseScreenAndAnExplanationCardHoldPlayAndGiveItBack) {
    struct Case {
        const char* name;
        bool card;
        Held held;  // behind the pause screen play no longer answers; behind a card it does
    };
    for (const Case& c : {Case{"pause", false, {true, true, true, true, true}},
                          Case{"card", true, {true, true, true, true, false}}}) {
        SCOPED_TRACE(c.name);
        test::PlayRun run({.episode = 2, .round = 1, .pilot = {.drawLines = false, .goOn = false}});
        App& app = run.app();
        Game& game = Game::of(app);
        ASSERT_TRUE(run.until("game", "ballLaunch", 10 * SECOND));
        run.step(SECOND);
        ASSERT_TRUE(game.ballInPlay());
        // Play must be running freely first, or the held state below could be left over from the
        // start of the round.
        ASSERT_EQ(heldOf(run), (Held{false, false, false, false, false}));

        if (c.card) {
            app.manager().dispatchEvent(INFO.hud);
        } else {
            run.harness().key("back");
        }
        run.step();
        EXPECT_EQ(heldOf(run), c.held);

        if (c.card) {
            // The card is tapped only after it has popped in, when its button has reached its
            // final place and size.
            run.step(2 * SECOND);  // the card has popped in
            auto card = game.infoCard();
            ASSERT_TRUE(card);
            tapCentre(run, *card->okButton());
            run.step(SECOND);
        } else {
            ASSERT_TRUE(run.until("render", "ended", SECOND, "com.scene.pause"));
            run.step(SECOND);
            auto resume = testing::findNamed(app.engine().stage().root(), "Resume");
            ASSERT_TRUE(resume);
            tapCentre(run, *resume);
            ASSERT_TRUE(run.until("game", "resume", SECOND));
            // Resuming goes in two steps: the hooks return with the event, while the store stays
            // paused until the wait is over.
            EXPECT_TRUE(game.hooksInstalled()) << "the back key comes back before play";
            EXPECT_TRUE(paused(run));
            run.step(2 * SECOND);  // play goes on 1400 ms after the resume
        }
        // The same five values as before the hold: neither way of stopping play may leave one of
        // its parts held.
        EXPECT_EQ(heldOf(run), (Held{false, false, false, false, false}));
    }
}

TEST(GameTest, TheLastBallLostAfterTheTimeWithNoBlockLeftCompletesWithoutANewBall) {
    test::PlayRun run({.episode = 2, .round = 2, .pilot = {.drawLines = false, .goOn = false}});
    App& app = run.app();
    // As the grid does when it finds itself empty after the round time: it hears the lost
    // ball after the round controller and completes the round inside that dispatch.
    auto grid = app.manager().addEventListener(GAME, [&](const AppEvent& e) {
        if (e.is(GAME.loseLife)) app.manager().dispatchEvent(GAME.roundComplete);
    });
    ASSERT_TRUE(run.until("game", "loseLife", 60 * SECOND));
    // Taken off at once, so that a later lost life cannot complete the round a second time.
    app.manager().removeEventListener(GAME, grid);
    EXPECT_EQ(run.count("game", "roundComplete"), 1);
    EXPECT_FALSE(Game::of(app).active());
    // A second is left for a ball that the lost life might have scheduled before the completion
    // came in the same dispatch.
    run.step(SECOND);
    EXPECT_TRUE(BallManager::of(app).balls().empty());
    EXPECT_FALSE(BallManager::of(app).aiming());
    ASSERT_TRUE(run.until("render", "ended", 2 * SECOND, "com.scene.roundComplete"));
    EXPECT_EQ(run.count("ball", "readyToLaunch"), 1) << "only the round's first ball was served";
}

TEST(GameTest, SlowMotionWaitsForABallGoingUpAndALostLifeEndsIt) {
    // The ball waits on the launch point: nothing moves up until the pilot launches it.
    test::PlayRun run({.episode = 2,
                       .round = 1,
                       .pilot = {.drawLines = false, .goOn = false, .aimFrames = 1000000}});
    App& app = run.app();
    Game& game = Game::of(app);
    ASSERT_TRUE(run.until("ball", "readyToLaunch", 10 * SECOND));
    app.manager().dispatchEvent(AppEvent(POWERUP).with("type", "slowmo"));
    EXPECT_TRUE(game.slowMotion());
    // Half speed for the frame group, with the world's own shorter step beside it, so that timers
    // and balls slow down together.
    EXPECT_EQ(app.loop().scaleOf("game"), 0.5);
    EXPECT_EQ(world(run).timeStep(), Game::SLOWMO_STEP);
    EXPECT_TRUE(app.data().get("slowmo").asBool());
    run.step(9 * SECOND);
    // The second power-up comes while the first still runs. It must not slow play further: the
    // scale stays 0.5 and does not become 0.25.
    app.manager().dispatchEvent(AppEvent(POWERUP).with("type", "slowmo"));  // the 10 s again
    run.step(9 * SECOND);
    EXPECT_TRUE(game.slowMotion());
    EXPECT_EQ(app.loop().scaleOf("game"), 0.5);
    // Twelve seconds after the second power-up its 10 s have passed, yet the ball still rests on
    // the launch point, so the slow motion goes on.
    run.step(3 * SECOND);
    EXPECT_TRUE(game.slowMotion()) << "over, but no ball goes up";

    // With aimFrames at 1 the pilot launches almost at once, which gives the ball going up that
    // the end of the slow motion waits for.
    run.pilot()->setOptions({.drawLines = false, .goOn = false, .aimFrames = 1});
    ASSERT_TRUE(run.until("game", "ballLaunch", 2 * SECOND));
    run.step(3);
    EXPECT_FALSE(game.slowMotion());
    EXPECT_EQ(app.loop().scaleOf("game"), 1);
    // The world's step must return to the normal thirtieth of a second together with the group's
    // scale; resetting only one would leave balls and timers out of pace.
    EXPECT_EQ(world(run).timeStep(), 1.0 / 30);
    EXPECT_FALSE(app.data().get("slowmo").asBool());

    // Started again to test the other way out: a lost life ends it without waiting for a ball to
    // rise.
    app.manager().dispatchEvent(AppEvent(POWERUP).with("type", "slowmo"));
    ASSERT_TRUE(run.until("game", "loseLife", 60 * SECOND));
    EXPECT_FALSE(game.slowMotion()) << "a lost life ends it at once";
    EXPECT_EQ(app.loop().scaleOf("game"), 1);
}

TEST(GameTest, TheSameSeedAndPlayGiveTheSameEventLog) {
    auto play = [] {
        // A fresh run is built and destroyed in each call, so the seed and the options are all
        // that the two logs share.
        test::PlayRun run({.episode = 1, .round = 2, .seed = 7});
        run.step(40 * SECOND);
        return run.harness().eventLog();
    };
    const std::string a = play();
    // Guards the comparison below, which two empty logs would also pass.
    EXPECT_GT(a.size(), 2000u);
    EXPECT_EQ(a, play());
}

}  // namespace
}  // namespace iq
