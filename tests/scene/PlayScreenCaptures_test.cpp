// Pictures at 640 x 960 of the screens over the play field, kept in <build>/captures for
// looking at: the pause screen over the field, the objectives shade pulled down over it, the
// tally in mid-count, a rank-up over round complete, the game over card and the episode-end
// card with its stars. Each also checks what must be there.
#include <gtest/gtest.h>

#include <filesystem>

#include "events.hpp"
#include "framework/core/Data.hpp"
#include "framework/events/Manager.hpp"
#include "framework/util/Inventory.hpp"
#include "platform/Stage.hpp"
#include "plugin/Objectives/Objectives.hpp"
#include "plugin/Objectives/ObjectivesPullDown.hpp"
#include "support/MenuFixture.hpp"
#include "support/PlayRun.hpp"
#include "view/WindowShadeView.hpp"

namespace iq {
namespace {

constexpr int SECOND = 30;
const std::filesystem::path SHOTS = std::filesystem::path(IQ_BINARY_DIR) / "captures";

std::filesystem::path shot(const std::string& name) {
    std::filesystem::create_directories(SHOTS);
    return SHOTS / (name + ".png");
}

int brightness(const platform::Color& c) { return c.r + c.g + c.b; }

// The first objective of set 1 done, or all of them.
void markDone(App& a, bool wholeSet) {
    TablePtr flags = a.data().get(Objectives::LIST_KEY).asTable()->get(1).asTable();
    for (int p = 1; p <= static_cast<int>(flags->length()); ++p) flags->set(p, Value(wholeSet || p == 1));
}

std::shared_ptr<ObjectivesPullDown> shadeOn(test::PlayRun& run) {
    for (const auto& child : run.harness().engine().stage().root()->children())
        if (auto s = std::dynamic_pointer_cast<ObjectivesPullDown>(child)) return s;
    return nullptr;
}

void tapOn(test::PlayRun& run, const platform::DisplayObject& o) {
    const auto r = o.contentBounds();
    run.harness().tap(r.x + r.w / 2, r.y + r.h / 2);
}

test::PlayRun bigRun(int episode, int round, bool lines = true) {
    return test::PlayRun({.episode = episode, .round = round, .width = 640, .height = 960,
                          .pilot = {.drawLines = lines, .goOn = false}});
}

TEST(PlayScreenCaptures, PauseOverTheField) {
    auto run = bigRun(1, 3);
    ASSERT_TRUE(run.until("game", "ballLaunch", 10 * SECOND));
    run.step(SECOND);
    run.harness().key("back");
    ASSERT_TRUE(run.until("render", "ended", SECOND, "com.scene.pause"));
    run.step(SECOND);
    ASSERT_TRUE(run.harness().capture(shot("pause")));
    const auto img = test::loadPng(shot("pause"));
    ASSERT_EQ(img.width, 640);
    // The word "Paused" is white over the field; the Resume option's face is lit.
    EXPECT_GT(brightness(img.average(200, 230, 240, 50)), brightness(img.average(20, 900, 60, 40)));
}

TEST(PlayScreenCaptures, TheShadePulledDownOverPause) {
    auto run = bigRun(1, 3);
    ASSERT_TRUE(run.until("game", "ballLaunch", 10 * SECOND));
    run.step(SECOND);
    markDone(run.app(), false);
    run.harness().key("back");
    ASSERT_TRUE(run.until("render", "ended", SECOND, "com.scene.pause"));
    run.step(SECOND);
    ASSERT_TRUE(run.harness().capture(shot("pause-handle")));
    auto shade = shadeOn(run);
    ASSERT_TRUE(shade);
    tapOn(run, *shade->backdrop()->handle());
    run.step(SECOND);
    ASSERT_TRUE(shade->down());
    ASSERT_TRUE(run.harness().capture(shot("pause-shade")));
    const auto img = test::loadPng(shot("pause-shade"));
    ASSERT_EQ(img.width, 640);
    // The paper of the shade is light over the top of the screen; below it the field is
    // darkened by the pause screen's own black.
    EXPECT_GT(brightness(img.average(20, 680, 600, 50)), 550);
    EXPECT_LT(brightness(img.average(20, 920, 120, 30)), 200);
}

TEST(PlayScreenCaptures, TheTallyInMidCount) {
    auto run = bigRun(2, 5);
    ASSERT_TRUE(run.until("game", "ballLaunch", 10 * SECOND));
    App& a = run.app();
    a.inventory().add("score", 12300, true);
    a.inventory().add("comboValue", 4150, true);
    a.inventory().add("feverEntered", 2, true);
    a.manager().dispatchEvent(GAME.roundComplete);
    ASSERT_TRUE(run.until("render", "ended", 3 * SECOND, "com.scene.roundComplete"));
    run.step(32);  // halfway through counting the block points (from 800 ms for 500 ms)
    ASSERT_TRUE(run.harness().capture(shot("round-complete-counting")));
    run.step(5 * SECOND);
    ASSERT_TRUE(run.harness().capture(shot("round-complete-final")));
    const auto img = test::loadPng(shot("round-complete-final"));
    ASSERT_EQ(img.width, 640);
    // The card hangs in the middle, paper-light against the darkened field.
    EXPECT_GT(brightness(img.average(270, 420, 100, 40)), 500);
    // The big score stands on one paper: no panel edge runs through it, the paper above its
    // digits is the paper below them.
    auto card = testing::findNamed(run.harness().engine().stage().root(), "tallyCard");
    ASSERT_TRUE(card);
    auto at = [&](double x, double y) {
        const platform::Point p = card->localToContent(x, y);
        return img.average(static_cast<int>(p.x * 2) - 2, static_cast<int>(p.y * 2) - 2, 4, 4);
    };
    const auto above = at(-108, 48), below = at(-108, 114);
    EXPECT_NEAR(brightness(above), brightness(below), 6);
}

TEST(PlayScreenCaptures, ARankUpOverRoundComplete) {
    auto run = bigRun(2, 5);
    ASSERT_TRUE(run.until("game", "ballLaunch", 10 * SECOND));
    App& a = run.app();
    markDone(a, true);
    a.inventory().add("score", 12300, true);
    a.manager().dispatchEvent(GAME.roundComplete);
    ASSERT_TRUE(run.until("render", "ended", 3 * SECOND, "com.scene.roundComplete"));
    run.step(SECOND);
    ASSERT_TRUE(run.harness().capture(shot("rank-up-down")));
    run.step(3 * SECOND);  // the new rank and its card
    ASSERT_TRUE(run.harness().capture(shot("rank-up-card")));
    auto ok = testing::findNamed(run.harness().engine().stage().root(), "OK");
    ASSERT_TRUE(ok);
    tapOn(run, *ok);
    run.step(SECOND);
    ASSERT_TRUE(run.harness().capture(shot("rank-up")));
    const auto img = test::loadPng(shot("rank-up"));
    ASSERT_EQ(img.width, 640);
    EXPECT_GT(brightness(img.average(20, 680, 600, 50)), 550) << "the shade's paper";
    auto shade = shadeOn(run);
    ASSERT_TRUE(shade);
    tapOn(run, *shade->backdrop()->handle());
    run.step(2 * SECOND);
    ASSERT_TRUE(run.harness().capture(shot("rank-up-closed")));
}

TEST(PlayScreenCaptures, GameOver) {
    auto run = bigRun(2, 4, false);
    ASSERT_TRUE(run.until("render", "ended", 300 * SECOND, "com.scene.gameOver"));
    run.step(2 * SECOND);
    ASSERT_TRUE(run.harness().capture(shot("game-over")));
    const auto img = test::loadPng(shot("game-over"));
    ASSERT_EQ(img.width, 640);
    EXPECT_GT(brightness(img.average(200, 330, 240, 30)), 500) << "the card";
}

TEST(PlayScreenCaptures, TheEpisodeEndCardWithItsStars) {
    auto run = bigRun(1, 9);
    App& a = run.app();
    ASSERT_TRUE(run.until("game", "ballLaunch", 10 * SECOND));
    a.data().set("bestScore1", Value(400000), true);
    a.inventory().add("episodePoints", 760000, true);
    a.inventory().add("baseScore", 76000, true);  // three stars
    a.inventory().add("score", 2500, true);
    a.manager().dispatchEvent(GAME.roundComplete);
    ASSERT_TRUE(run.until("render", "ended", 3 * SECOND, "com.scene.roundComplete"));
    run.pilot()->setOptions({.drawLines = true, .goOn = true});
    ASSERT_TRUE(run.until("slider", "tweenEnded", 5 * SECOND));
    run.pilot()->setOptions({.drawLines = true, .goOn = false});
    run.step(SECOND + 15);
    ASSERT_TRUE(run.harness().capture(shot("episode-end")));
    const auto img = test::loadPng(shot("episode-end"));
    ASSERT_EQ(img.width, 640);
    // The middle star is gold on the card.
    const auto star = img.average(310, 300, 20, 20);
    EXPECT_GT(star.r, star.b + 60) << "gold, not the empty slot's grey";
}

}  // namespace
}  // namespace iq
