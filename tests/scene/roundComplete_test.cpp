// The round-complete screen and the episode's end: the round's arithmetic into the
// episode's counters, the furthest round, the headline for the lives a round cost, the
// episode results (stars at their exact thresholds, the rating, the best score, the game
// network's titles), the tally counted up and cut short by Next, and the episode-end card
// that follows round 9. Every write is saved at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "controller/Game.hpp"
#include "controller/MrRedez.hpp"
#include "controller/menu/MenuBlock.hpp"
#include "events.hpp"
#include "framework/core/Data.hpp"
#include "framework/core/State.hpp"
#include "framework/events/Manager.hpp"
#include "framework/util/Inventory.hpp"
#include "helpers/View.hpp"
#include "platform/Engine.hpp"
#include "platform/GameNetwork.hpp"
#include "platform/Services.hpp"
#include "platform/Settings.hpp"
#include "platform/Stage.hpp"
#include "plugin/Objectives/ObjectivesPullDown.hpp"
#include "plugin/TextDropShadow/DropShadowText.hpp"
#include "scene/episodeEnd.hpp"
#include "scene/roundComplete.hpp"
#include "support/MenuFixture.hpp"
#include "support/PlayRun.hpp"
#include "view/SlideView.hpp"

namespace iq {
namespace {

using testing::findWidget;
// A using-declaration cannot shorten a name, so this constant holds the function itself.
constexpr auto named = testing::findNamed;
using testing::MenuFixture;

// Time is stepped in frames, 30 to the second, so a wait given in milliseconds becomes frames by
// ms x 30 / 1000: 500 ms is 15 frames.
constexpr int SECOND = 30;

// Reads the saved file back from disk, so a test can tell a saved value from one that is only in
// memory. A file that cannot be opened gives an empty string, and a search in it then fails.
std::string dataFile(test::Harness& h) {
    std::ifstream in(h.dataDir() / "data.txt");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The last argument of `add` makes it replace the stored number instead of adding to it. With both
// sums left at 0, whatever a test finds there afterwards came from the round it played.
void setCounters(App& a, int episode, int round, double points = 0, double base = 0) {
    Inventory& inv = a.inventory();
    inv.add("episode", episode, true);
    inv.add("round", round, true);
    inv.add("episodePoints", points, true);
    inv.add("baseScore", base, true);
}

// Calls the scene's arithmetic directly, with no screen on the stage. Each fever entered is worth
// 1 000 points: 1 200 + 350 + 2 x 1 000 = 3 550, and times 10 that is 35 500. The multiplied total
// goes to `episodePoints`, the plain sum to `baseScore`.
TEST(RoundComplete, TheRoundsTotalGoesIntoTheEpisodesCounters) {
    struct Case {
        double s, c;
        int fevers;
        double m;
        double total, sum;  // (S + C + F) x m and S + C + F
    };
    for (const Case& c : {Case{1200, 0, 0, 10, 12000, 1200}, Case{1200, 350, 2, 10, 35500, 3550},
                          Case{0, 0, 0, 12, 0, 0}, Case{700, 50, 1, 28, 49000, 1750}}) {
        // A fresh app for each case, because recording a round clears some counters and raises
        // others, which would carry over into the next case.
        MenuFixture f;
        App& a = f.app();
        Inventory& inv = a.inventory();
        // The sums start above zero so that a round which overwrote them, instead of adding to
        // them, would be noticed.
        inv.add("episodePoints", 5000, true);
        inv.add("baseScore", 500, true);
        inv.add("score", c.s, true);
        inv.add("comboValue", c.c, true);
        inv.add("feverEntered", c.fevers, true);
        a.data().set("multiplier", Value(c.m), true);
        a.data().set("combos", Value(4), true);
        const RoundTally t = RoundCompleteScene::recordRound(a);
        EXPECT_EQ(t.total(), c.total);
        EXPECT_EQ(inv.number("episodePoints"), 5000 + c.total) << c.s;
        EXPECT_EQ(inv.number("baseScore"), 500 + c.sum) << c.s;
        // The combo and fever counters must go back to zero once they are counted, or the next
        // round would be paid for them again.
        EXPECT_EQ(inv.number("comboValue"), 0);
        EXPECT_EQ(inv.number("feverEntered"), 0);
        EXPECT_EQ(a.data().get("combos").asNumber(), 0);
        EXPECT_EQ(inv.number("score"), c.s) << "the block points stay for the screen";
    }
}

// Rounds are numbered through the episodes, nine to each from episode 1 on: episode 2 round 3 is 9
// + 3 = 12, and the last is 36. The stored number may rise but not fall, and episode 0 stands
// outside the numbering.
TEST(RoundComplete, TheFurthestRoundIsRaisedOnlyWhenFurther) {
    struct Case {
        int episode, round, stored, after;
        const char* what;
    };
    for (const Case& c : {Case{2, 3, 11, 12, "a first completion of episode 2 round 3"},
                          Case{1, 1, 1, 1, "the first round of all, already the default"},
                          Case{1, 9, 8, 9, "episode 1 completed"},
                          Case{1, 3, 20, 20, "a replay of an earlier round"},
                          Case{0, 9, 36, 36, "Dod E never raises it"},
                          Case{0, 9, 1, 1, "not even from the start"}}) {
        MenuFixture f;
        App& a = f.app();
        setCounters(a, c.episode, c.round);
        a.data().set("completedRound", Value(c.stored), true);
        // The return value tells whether the stored number was raised, so an equal number counts
        // as no progress.
        EXPECT_EQ(RoundCompleteScene::recordProgress(a), c.after != c.stored) << c.what;
        EXPECT_EQ(a.data().get("completedRound").asNumber(), c.after) << c.what;
    }
}

TEST(RoundComplete, TheHeadlineJudgesTheLivesTheRoundCost) {
    // The balance is the change in lives over the round, negative when lives were lost. The cases
    // sit on the edges of the bands: down to -1, from -2 to -4, and from -5 on.
    const std::pair<int, const char*> cases[] = {{1, "Excellent!"},  {0, "Excellent!"},
                                                 {-1, "Excellent!"}, {-2, "Great Job!"},
                                                 {-4, "Great Job!"}, {-5, "Good!"},
                                                 {-9, "Good!"}};
    for (const auto& [balance, text] : cases)
        EXPECT_STREQ(RoundCompleteScene::headlineFor(balance), text) << balance;
}

// Stars stop at 3 while the rating goes on to 4 once the whole goal is reached. Both are judged by
// the base score as a share of the goal, with steps at 0.7, 0.9 and, for the rating alone, 1.0.
TEST(EpisodeEnd, StarsAtTheirExactThresholdsForEveryEpisodesGoal) {
    struct Case {
        double fraction;
        int stars, rating;
    };
    // Indexed by episode number, 0 to 4. These must agree with the goals the game uses, or the
    // fractions below no longer land on the thresholds.
    const int goals[] = {300000, 83000, 140000, 120000, 130000};
    for (int e = 0; e <= 4; ++e) {
        // The pairs straddle each step, such as 0.69 and 0.7, so a comparison that left out the
        // threshold itself would fail here.
        for (const Case& c : {Case{0, 1, 1}, Case{0.69, 1, 1}, Case{0.7, 2, 2}, Case{0.89, 2, 2},
                              Case{0.9, 3, 3}, Case{0.99, 3, 3}, Case{1.0, 3, 4}, Case{1.5, 3, 4}}) {
            MenuFixture f;
            App& a = f.app();
            // Whole points, as the game counts them.
            const double base = std::round(goals[e] * c.fraction * 100) / 100;
            setCounters(a, e, 9, base * 10, base);
            std::vector<std::string> sent;
            Scope s;
            // The listener has to be in place before `record` runs: no frame is stepped
            // afterwards, so the event must be sent within that call.
            a.manager().listen(s, GAME, [&](const AppEvent& ev) {
                if (ev.is(GAME.episodeComplete))
                    sent.push_back(ev.get("episode").toString() + ":" + ev.get("stars").toString());
            });
            const EpisodeResults r = EpisodeEnd::record(a);
            const std::string at = "episode " + std::to_string(e) + " at " + std::to_string(c.fraction);
            EXPECT_EQ(r.stars, c.stars) << at;
            EXPECT_EQ(r.rating, c.rating) << at;
            // Two stores with similar keys: the state's `episode<N>` holds the stars, at most 3,
            // and the saved data's `stars<N>` holds the rating, which can be 4.
            EXPECT_EQ(a.state().get("episode" + std::to_string(e)).asNumber(), c.stars) << at;
            EXPECT_EQ(a.data().get("stars" + std::to_string(e)).asNumber(), c.rating) << at;
            // Stops here on a wrong count, since the next check reads the first element.
            ASSERT_EQ(sent.size(), 1u) << at;
            EXPECT_EQ(sent[0], std::to_string(e) + ":" + std::to_string(c.stars)) << "never 4";
            EXPECT_TRUE(a.data().get("episodeComplete").asBool());
        }
    }
}

// Rating and best score are kept apart, each as the larger of old and new. In the second case the
// rating stays at 3 though this play earned 2, while the best score still rises from 400 000 to
// 500 000.
TEST(EpisodeEnd, TheRatingAndTheBestOnlyGrow) {
    struct Case {
        int storedRating;
        double storedBest, points;
        int rating;
        double best;
        bool newBest;
    };
    // Episode 2 (goal 140 000) with a base score of 100 000: two stars.
    for (const Case& c : {Case{0, 0, 500000, 2, 500000, true}, Case{3, 400000, 500000, 3, 500000, true},
                          Case{4, 500000, 500000, 4, 500000, false},
                          Case{1, 600000, 500000, 2, 600000, false}}) {
        MenuFixture f;
        App& a = f.app();
        a.data().set("stars2", Value(c.storedRating), true);
        a.data().set("bestScore2", Value(c.storedBest), true);
        setCounters(a, 2, 9, c.points, 100000);
        const EpisodeResults r = EpisodeEnd::record(a);
        EXPECT_EQ(a.data().get("stars2").asNumber(), c.rating);
        EXPECT_EQ(a.data().get("bestScore2").asNumber(), c.best);
        // Matching the old best is not a new best: the third case stores 500 000 and scores 500
        // 000.
        EXPECT_EQ(r.newBest, c.newBest) << c.storedBest;
        EXPECT_EQ(r.best, c.best);
    }
}

TEST(EpisodeEnd, TheGameNetworkGetsTheScoreAndTheAchievementByTitle) {
    const std::tuple<int, const char*, const char*> titles[] = {
        {0, "Dod E", "Dod E Complete"},         {1, "Episode1", "Episode 1 Complete"},
        {2, "Episode2", "Episode 2 Complete"},  {4, "Episode4", "Episode 4 Complete"}};
    for (const auto& [e, board, achievement] : titles) {
        EXPECT_EQ(EpisodeEnd::leaderboardTitle(e), board);
        EXPECT_EQ(EpisodeEnd::achievementTitle(e), achievement);
    }
    MenuFixture f;
    f.h.step();  // signed in at the start
    App& a = f.app();
    setCounters(a, 0, 9, 321000, 32100);
    EpisodeEnd::record(a);
    // The results are read two frames later, so the test does not require them to arrive within
    // `record` itself.
    f.h.step(2);
    // Casting to a reference throws if another game network is in use, so the test fails instead
    // of reading through a null pointer.
    auto& local = dynamic_cast<platform::LocalGameNetwork&>(f.h.engine().services().gameNetwork());
    const platform::Settings& s = f.h.engine().settings();
    // The settings translate a title into the id the network stores under. The score posted is the
    // multiplied `episodePoints`, 321 000, not the base score of 32 100.
    EXPECT_EQ(local.bestScore(s.text("gameNetwork.leaderboards.openfeint.Dod E")), 321000);
    EXPECT_EQ(local.achievementPercent(s.text("gameNetwork.achievements.openfeint.Dod E Complete")), 100);
}

// --- the screen over a round of play ---------------------------------------------------------


struct WonRound {
    // Plays a real round up to its first launch, then declares it won. The seed is cast because a
    // braced initializer does not accept an `int` variable for an unsigned field.
    explicit WonRound(int episode, int round, int seed = 1)
        : run({.episode = episode, .round = round, .seed = static_cast<std::uint64_t>(seed),
               .pilot = {.drawLines = true, .goOn = false}}) {}
    App& app() { return run.app(); }
    test::Harness& h() { return run.harness(); }
    // Wins the round with these points and waits for the screen.
    bool win(double blocks, double combos, int fevers, int livesLost = 0) {
        // The counters are written only after the launch and straight before the event, so the
        // screen counts these figures. A wait that runs out gives false, which callers must assert
        // on.
        if (!run.until("game", "ballLaunch", 10 * SECOND)) return false;
        Inventory& inv = app().inventory();
        inv.add("score", blocks, true);
        inv.add("comboValue", combos, true);
        inv.add("feverEntered", fevers, true);
        // Lowered from the current number, so that the round's cost in lives is exactly
        // `livesLost`, whatever the player started with.
        inv.add("lives", inv.number("lives") - livesLost, true);
        app().manager().dispatchEvent(GAME.roundComplete);
        return run.until("render", "ended", 3 * SECOND, "com.scene.roundComplete");
    }
    std::shared_ptr<MenuBlock> next() { return findWidget<MenuBlock>(h(), "Next"); }
    // Returns void because gtest's `ASSERT_` macros need it. A failed assertion leaves only this
    // helper, and the calling test runs on.
    void tapNext() {
        auto b = next();
        ASSERT_TRUE(b);
        const auto r = b->contentBounds();
        h().tap(r.x + r.w / 2, r.y + r.h / 2);
    }
    // Takes the first drop-shadow text on the card, so this depends on the score standing before
    // any other text of that type.
    std::shared_ptr<DropShadowText> score() {
        auto card = std::dynamic_pointer_cast<platform::Group>(named(h().engine().stage().root(), "tallyCard"));
        if (!card) return nullptr;
        for (const auto& c : card->children())
            if (auto t = std::dynamic_pointer_cast<DropShadowText>(c)) return t;
        return nullptr;
    }
    // A name that is not found gives an empty string, the same as a text that is empty.
    std::string text(const char* name) {
        auto t = std::dynamic_pointer_cast<TextObject>(named(h().engine().stage().root(), name));
        return t ? t->text() : "";
    }

    test::PlayRun run;
};

TEST(RoundCompleteScreen, TheTallyCountsEachStepAndNextCutsItShort) {
    WonRound w(1, 4);
    // S 1 200, C 350, one fever (1 000), multiplier 10: 2 550 before it, 25 500 after.
    ASSERT_TRUE(w.win(1200, 350, 1, 2));
    EXPECT_TRUE(w.run.count("data", "save") >= 1) << "saved as the screen was built";
    auto score = w.score();
    ASSERT_TRUE(score);
    // The tally starts with the black veil's tween (800 ms); each count takes 500 ms and
    // each later caption waits for a 500 ms fade.
    std::vector<std::string> shown;
    // 100 frames are 3 333 ms. The counts end at 800 + 500 = 1 300 ms, then 2 300 and 3 300 ms, so
    // the loop stops just after 2,550 and before the multiplier is counted.
    for (int i = 0; i < 3 * SECOND + 10; ++i) {
        w.run.step();
        // Notes each change of the text, because a step's end value soon gives way to the next
        // count.
        if (shown.empty() || shown.back() != score->text()) shown.push_back(score->text());
    }
    auto seen = [&](const std::string& t) { return std::find(shown.begin(), shown.end(), t) != shown.end(); };
    EXPECT_TRUE(seen("1,200")) << "the block points";
    EXPECT_TRUE(seen("1,550")) << "plus the combo points";
    EXPECT_TRUE(seen("2,550")) << "plus the fever points";
    EXPECT_FALSE(seen("25,500")) << "the multiplier step has not ended";
    const std::string mid = score->text();
    EXPECT_NE(mid, "25,500");
    // Next now: the count stops, the final step runs with short fades and the screen leaves
    // 750 ms after the tap.
    const int nextRounds = w.run.count("game", "nextRound");
    w.tapNext();
    // 15 frames are 500 ms: enough for the final total to show, but short of the 750 ms at which
    // the screen leaves.
    w.run.step(SECOND / 2);
    EXPECT_EQ(score->text(), "25,500") << "the score shows the round's total";
    EXPECT_EQ(w.run.count("game", "nextRound"), nextRounds);
    ASSERT_TRUE(w.run.until("game", "nextRound", SECOND / 2));
    EXPECT_EQ(w.app().inventory().number("round"), 5);
    // The sum holds the full total though the tally was cut short, so it does not depend on how
    // far the display had counted.
    EXPECT_EQ(w.app().inventory().number("episodePoints"), 25500);
    EXPECT_EQ(w.app().inventory().number("baseScore"), 2550);
}

TEST(RoundCompleteScreen, TheFinalStepShowsTheHeadlineAndASecondTapStartsNoSecondRound) {
    WonRound w(2, 3);
    // Episode 2 round 3 is number 12, so starting from 11 makes this win a step forward that has
    // to be saved.
    w.app().data().set("completedRound", Value(11), true);
    ASSERT_TRUE(w.win(900, 0, 0, 5));
    EXPECT_NE(dataFile(w.h()).find("completedRound"), std::string::npos);
    EXPECT_EQ(w.app().data().get("completedRound").asNumber(), 12);
    // Next stands behind `black2`, which the shade dims when it comes down, and the shade
    // in front of both.
    const auto& root = w.h().engine().stage().root();
    std::shared_ptr<platform::DisplayObject> shade;
    for (const auto& c : root->children())
        if (std::dynamic_pointer_cast<ObjectivesPullDown>(c)) shade = c;
    auto black2 = named(root, "black2");
    ASSERT_TRUE(shade && black2 && w.next());
    EXPECT_LT(root->indexOf(w.next().get()), root->indexOf(black2.get()));
    EXPECT_LT(root->indexOf(black2.get()), root->indexOf(shade.get()));
    w.run.step(6 * SECOND);  // the whole tally
    EXPECT_EQ(w.text("headline"), "Good!") << "five lives lost";
    EXPECT_EQ(w.score()->text(), "9,000");
    // Counted after the tally and compared after leaving, so an extra save on the way out would
    // show.
    const int saves = w.run.count("data", "save");
    // The position is read once, before the first tap, so the second lands on the same spot
    // whatever Next does in between.
    const auto r = w.next()->contentBounds();
    w.h().tap(r.x + r.w / 2, r.y + r.h / 2);
    w.h().tap(r.x + r.w / 2, r.y + r.h / 2);
    // A full second is longer than the 750 ms delay, so a second `nextRound` would have arrived by
    // now.
    w.run.step(SECOND);
    EXPECT_EQ(w.run.count("game", "nextRound"), 1);
    EXPECT_EQ(w.run.count("data", "save"), saves) << "the progress was saved once";
}

TEST(RoundCompleteScreen, TheBackKeyShowsTheExitAlertAndNoCloses) {
    WonRound w(1, 2);
    ASSERT_TRUE(w.win(100, 0, 0));
    w.h().key("back");
    w.run.step();
    auto alert = w.h().activeAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->buttons.size(), 2u);
    EXPECT_TRUE(alert->message.empty());
    // Answers count from 1, so this picks the second button, the one that keeps the player here.
    EXPECT_TRUE(w.h().answerAlert(2));
    w.run.step();
    EXPECT_FALSE(w.h().activeAlert());
    EXPECT_TRUE(w.next()) << "the screen stays";
}

// The round adds 2 000 x 10 = 20 000 to the 600 000 points, giving 620 000. All results are
// checked before Next is tapped, so they must be recorded and saved by the time the screen is up.
TEST(RoundCompleteScreen, RoundNineEndsTheEpisodeOnTheCardAndSavesItsResults) {
    WonRound w(1, 9);
    App& a = w.app();
    a.data().set("completedRound", Value(8), true);
    a.data().set("bestScore1", Value(1000), true);
    Inventory& inv = a.inventory();
    inv.add("episodePoints", 600000, true);
    inv.add("baseScore", 60000, true);  // 60 000 + 2 000 of this round: 0.747 G, two stars
    ASSERT_TRUE(w.win(2000, 0, 0));
    EXPECT_EQ(a.data().get("completedRound").asNumber(), 9);
    EXPECT_EQ(a.data().get("stars1").asNumber(), 2);
    EXPECT_EQ(a.data().get("bestScore1").asNumber(), 620000);
    EXPECT_TRUE(a.data().get("episodeComplete").asBool());
    const std::string file = dataFile(w.h());
    for (const char* line : {"completedRound", "stars1", "bestScore1", "620000"})
        EXPECT_NE(file.find(line), std::string::npos) << line;

    auto card = named(w.h().engine().stage().root(), "episodeEndCard");
    ASSERT_TRUE(card);
    w.run.step(SECOND);
    w.tapNext();  // during the tally: the final step is cut short, the carousel swings 750 ms later
    // A third of a second is 10 frames, well before the swing begins.
    w.run.step(SECOND / 3);
    EXPECT_LT(w.next()->alpha, 0.05) << "Next shrinks away";
    ASSERT_TRUE(w.run.until("slider", "tweenEnded", 2 * SECOND));
    // The stars and the returning Next get another second to fade in, as the checks below want
    // them almost opaque.
    w.run.step(SECOND);
    auto stars = std::dynamic_pointer_cast<platform::Group>(card);
    int shown = 0;
    // Adds 1 for each child that is a star and fully shown; stars still transparent do not count.
    for (const auto& c : stars->children()) shown += c->name == "star" && c->alpha > 0.99;
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(named(w.h().engine().stage().root(), "newBest")) << "620 000 beat 1 000";
    EXPECT_GT(std::dynamic_pointer_cast<platform::Group>(named(w.h().engine().stage().root(), "starShower"))
                  ->numChildren(), 4) << "stars rain";
    EXPECT_NEAR(w.next()->alpha, 1, 0.01) << "Next came back";
    EXPECT_EQ(w.run.count("game", "exit"), 0);
    // Taken before Next is used, so the later tap hits the same place even if the button has moved
    // or gone.
    const auto at = w.next()->contentBounds();
    w.tapNext();
    w.h().key("back");
    w.h().tap(at.x + at.w / 2, at.y + at.h / 2);
    EXPECT_FALSE(w.h().activeAlert()) << "the back key no longer asks";
    ASSERT_TRUE(w.run.until("game", "exit", SECOND));
    // Runs on past the first exit, so that a second one caused by the extra tap or the back key
    // would be counted.
    w.run.step(SECOND);
    EXPECT_EQ(w.run.count("game", "exit"), 1);
    EXPECT_EQ(w.run.count("slider", "animatedOut"), 1);
    EXPECT_FALSE(Game::of(a).running()) << "the play field went";
    EXPECT_FALSE(named(w.h().engine().stage().root(), "episodeEndCard"));
    // No particle may stay in the loop once the card is gone, or it would go on being updated for
    // a screen that no longer exists.
    EXPECT_EQ(a.loop().size(EpisodeEnd::PARTICLES), 0u);
}

}  // namespace
}  // namespace iq
