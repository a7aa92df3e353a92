// Points and combos from block deaths: block points and combo points by the chain's count,
// double points after a points ball, fevers entered, and the burst on screen.
#include "controller/ScoreManager.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/Combo.hpp"
#include "controller/PlayFixture.hpp"
#include "platform/Group.hpp"

namespace iq {
namespace {

struct Scoring : testing::PlayFixture {
    Scoring() {
        ScoreManager::of(*app);
        send(GAME.ballLaunch);  // combos count from a launch
        seen.clear();
    }
    void kill(const std::string& type = {}, const std::string& powerup = {}) {
        auto block = platform::Group::make();
        if (!powerup.empty()) block->props.set("powerupType", Value(powerup));
        AppEvent e(BLOCK.dead);
        e.target = Value(block);
        if (!type.empty()) e.with("type", Value(type));
        send(e);
    }
    void lineTouch() { send(AppEvent("ball", "line")); }
    std::vector<int> comboValues() const {
        std::vector<int> v;
        for (const auto& e : seen)
            if (e.name == "combo") v.push_back(static_cast<int>(e.get("value").asNumber()));
        return v;
    }
    double n(const char* key) { return inventory().number(key); }
};

// A script of deaths: 'k' a kill, 'p' a fallen block, 'a' the cleared-grid notice, 'l' a
// line touch, 'x' the death of a points ball.
struct ScoreCase {
    const char* name;
    const char* script;
    double score, comboValue, feverEntered, combos;
    std::vector<int> comboEvents;
};

TEST(ScoreManagerTest, ScriptsOfDeathsGiveTheirPoints) {
    const std::vector<ScoreCase> cases = {
        {"three kills between two line touches", "lkkkl", 300, 150, 0, 1, {2, 3}},
        {"one kill between line touches", "lkl", 100, 0, 0, 0, {}},
        {"two chains count two combos", "kklkk", 400, 100, 0, 2, {2, 2}},
        {"a fallen block scores without a combo", "p", 100, 0, 0, 0, {}},
        {"a fall inside a chain scores its place but never counts", "kpk", 300, 100, 0, 1, {2}},
        {"the cleared-grid notice counts a kill and scores nothing", "ka", 100, 0, 1, 1, {2}},
        {"a points ball doubles itself and what follows", "xk", 400, 100, 0, 1, {2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scoring s;
        for (const char* p = c.script; *p; ++p) {
            switch (*p) {
                case 'k': s.kill(); break;
                case 'p': s.kill("penalty"); break;
                case 'a': s.kill("allBlocksDead"); break;
                case 'l': s.lineTouch(); break;
                case 'x': s.kill("powerup", "PointsBallPowerup"); break;
            }
        }
        EXPECT_EQ(s.n("score"), c.score);
        EXPECT_EQ(s.n("comboValue"), c.comboValue);
        EXPECT_EQ(s.n("feverEntered"), c.feverEntered);
        EXPECT_EQ(s.app->data().get("combos").asNumber(0), c.combos);
        EXPECT_EQ(s.comboValues(), c.comboEvents);
    }
}

TEST(ScoreManagerTest, DoublePointsLastTenSecondsOfClockAndStartAgain) {
    Scoring s;
    ScoreManager& sm = ScoreManager::of(*s.app);
    s.kill("powerup", "PointsBallPowerup");
    EXPECT_EQ(sm.multiplier(), 2);
    s.stepMs(6000);
    s.kill("powerup", "PointsBallPowerup");  // the 10 s start again
    s.stepMs(6000);
    EXPECT_EQ(sm.multiplier(), 2);
    // A pause of play does not hold the clock: the period ends 10 s after the second ball.
    s.send(GAME.pause);
    s.stepMs(4100);
    EXPECT_EQ(sm.multiplier(), 1);
    sm.stopPowerupMultiplier();  // with none running it only keeps the multiplier at 1
    EXPECT_EQ(sm.multiplier(), 1);
}

TEST(ComboTest, CountsOnlyFromALaunchUntilTheRoundEnds) {
    testing::PlayFixture f;
    ScoreManager::of(*f.app);
    Combo& combo = Combo::of(*f.app);
    auto kill = [&] { f.send(AppEvent(BLOCK.dead).with("target", Value(platform::Group::make()))); };
    kill();
    kill();
    EXPECT_EQ(combo.current(), 0) << "no counting before the first launch";
    f.send(GAME.ballLaunch);
    kill();
    kill();
    EXPECT_EQ(combo.current(), 2);
    f.send(GAME.loseLife);
    EXPECT_EQ(combo.current(), 0) << "a life lost ends the chain";
    EXPECT_TRUE(combo.counting()) << "and leaves the listeners in place";
    f.send(GAME.roundComplete);
    kill();
    EXPECT_FALSE(combo.counting());
    EXPECT_EQ(combo.current(), 0);

    // Dod E counts from a second after the round starts, launch or not.
    f.inventory().add("episode", 0, true);
    f.send(GAME.startRound);
    f.stepMs(900);
    kill();
    EXPECT_EQ(combo.current(), 0);
    f.stepMs(200);
    kill();
    EXPECT_EQ(combo.current(), 1);
}

TEST(ComboTest, TheBurstShowsFromTheSecondKillUpdatesInPlaceAndGoesAtAnyGameEvent) {
    Scoring s;
    Combo& combo = Combo::of(*s.app);
    s.kill();
    EXPECT_EQ(combo.burst(), nullptr);
    s.kill();
    auto first = combo.burst();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->onStage());
    const double x = first->x, y = first->y;
    EXPECT_GE(x, s.display().metrics().centerX - 100);
    EXPECT_LE(x, s.display().metrics().centerX + 100);
    EXPECT_EQ(first->rotation, x > s.display().metrics().centerX ? 40 : 0);
    s.stepMs(300);
    s.kill();
    EXPECT_EQ(combo.burst(), first) << "a combo within 600 ms updates the burst in place";
    EXPECT_EQ(first->x, x);
    EXPECT_EQ(first->y, y);
    // Grows, settles, holds and shrinks away: gone about 800 ms after its last update.
    s.stepMs(900);
    EXPECT_EQ(combo.burst(), nullptr);
    EXPECT_TRUE(first->removed());

    s.kill();
    ASSERT_NE(combo.burst(), nullptr);
    auto second = combo.burst();
    s.send(GAME.roundTime);
    EXPECT_EQ(combo.burst(), nullptr);
    EXPECT_TRUE(second->removed());
}

}  // namespace
}  // namespace iq
