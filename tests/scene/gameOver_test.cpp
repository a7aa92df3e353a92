// The game-over screen at the end of a lost run: the monster last met in the episode,
// the round's block points, Replay and Home (each once, whatever else is pressed while the
// screen leaves), the back key's exit alert, and the voice line.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "controller/Game.hpp"
#include "controller/menu/MenuBlock.hpp"
#include "framework/util/Inventory.hpp"
#include "helpers/View.hpp"
#include "platform/Engine.hpp"
#include "platform/Audio.hpp"
#include "platform/Stage.hpp"
#include "plugin/Text/Text.hpp"
#include "plugin/TextDropShadow/DropShadowText.hpp"
#include "scene/gameOver.hpp"
#include "support/MenuFixture.hpp"
#include "support/PlayRun.hpp"

namespace iq {
namespace {

using testing::findWidget;

// Thirty steps of the run; the waits and limits below are counted in it.
constexpr int SECOND = 30;

TEST(GameOver, TheCardShowsTheMonsterLastMetInTheEpisode) {
    struct Case {
        int episode, round;
        const char* kind;
    };
    // Episode 1 gives Mouth in round 5 but Robot in round 8, so the round counts as well as the
    // episode.
    for (const Case& c : {Case{0, 1, "Brown"}, Case{0, 9, "Brown"}, Case{2, 4, "Ogre"}, Case{3, 9, "Zombie"},
                          Case{4, 2, "Sleeper"}, Case{1, 5, "Mouth"}, Case{1, 8, "Robot"},
                          Case{2, 1, "Splitter"}})
        EXPECT_EQ(GameOverScene::monsterFor(c.episode, c.round), c.kind) << c.episode << ":" << c.round;
    // Either kind is accepted for episode 1, round 1, so the test pins the pair and not one name.
    const std::string first = GameOverScene::monsterFor(1, 1);
    EXPECT_TRUE(first == "Brown" || first == "Green") << first;
}

// Plays a run until it is lost and then works on its game-over screen. lose() has to succeed
// first: it fills score and voices, and the card and buttons are looked up on the screen it waits
// for.
struct LostRun {
    LostRun() {}
    bool lose() {
        if (!run.until("game", "lose", 300 * SECOND)) return false;
        // Read at the lose event, before the screen is up, so the card is checked against a number
        // it did not supply.
        score = run.app().inventory().getScore();
        if (!run.until("render", "ended", SECOND, "com.scene.gameOver")) return false;
        // Channels are looked at before each step, so a line that ends within this second is still
        // noted; the set keeps a name once however many frames it plays.
        for (int i = 0; i < SECOND; ++i) {  // the buttons come in
            noteVoice();
            run.step();
        }
        return true;
    }
    // The sound of the screen's voice lines playing on any channel now, if any.
    void noteVoice() {
        platform::Audio& audio = run.harness().engine().audio();
        for (int ch = 1; ch <= audio.channelCount(); ++ch)
            if (auto s = audio.soundOn(ch); s && s->name().rfind("sfx/gameOver", 0) == 0) voices.insert(s->name());
    }
    // The number under "SCORE" on the card.
    std::string shownScore() {
        // With no scene, card or text the result is empty, which cannot match a formatted score.
        auto scene = View::of(run.app()).latest<GameOverScene>();
        if (!scene || !scene->card()) return "";
        for (const auto& c : scene->card()->children())
            if (auto t = std::dynamic_pointer_cast<DropShadowText>(c)) return t->text();
        return "";
    }
    // A missing button ends only this function, with a failure recorded; the calling test goes on.
    void tap(const char* type) {
        auto w = findWidget<MenuBlock>(run.harness(), type);
        ASSERT_TRUE(w) << type;
        const auto r = w->contentBounds();
        run.harness().tap(r.x + r.w / 2, r.y + r.h / 2);
    }
    // The run begins in round 4, which lets the Replay test see a restart: the inventory's round
    // must read 1 afterwards.
    test::PlayRun run{{.episode = 2, .round = 4, .pilot = {.drawLines = false, .goOn = false}}};
    double score = 0;
    std::set<std::string> voices;
};

TEST(GameOver, TheCardShowsTheRoundsBlockPointsAndOneOfTheVoiceLinesPlays) {
    LostRun l;
    ASSERT_TRUE(l.lose());
    EXPECT_GT(l.score, 0) << "the balls hit blocks before they were lost";
    EXPECT_EQ(l.shownScore(), thousands(Value(l.score)));
    // Two different lines would give a size of 2, and silence 0.
    ASSERT_EQ(l.voices.size(), 1u) << "one voice line";
    const std::string voice = *l.voices.begin();
    bool known = false;
    // Files are numbered from 1 up to and including VOICES; which one plays is left open.
    for (int n = 1; n <= GameOverScene::VOICES; ++n)
        known = known || voice == "sfx/gameOver" + std::to_string(n) + ".mp3";
    EXPECT_TRUE(known) << voice;
}

TEST(GameOver, ReplayStartsTheEpisodeAgainOnceAndHomeIsNotHeardWhileItLeaves) {
    LostRun l;
    ASSERT_TRUE(l.lose());
    // Home and the back key follow before the test steps on, so both meet a screen that has
    // already taken Replay.
    l.tap("Replay");
    l.tap("Home");
    l.run.harness().key("back");
    l.run.step(SECOND);
    EXPECT_EQ(l.run.count("game", "replay"), 1);
    EXPECT_EQ(l.run.count("game", "exit"), 0);
    EXPECT_FALSE(l.run.harness().activeAlert());
    EXPECT_EQ(l.run.app().inventory().number("round"), 1);
    EXPECT_TRUE(Game::of(l.run.app()).active());
    EXPECT_FALSE(findWidget<MenuBlock>(l.run.harness(), "Replay")) << "the screen is gone";
}

TEST(GameOver, HomeEndsTheRunForTheTitleAndTheBackKeyAsksToQuit) {
    LostRun l;
    ASSERT_TRUE(l.lose());
    l.run.harness().key("back");
    l.run.step();
    auto alert = l.run.harness().activeAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->buttons.size(), 2u);
    // Answer 2 keeps the game on this screen: Home is still there to tap, and exit is counted once
    // in all.
    ASSERT_TRUE(l.run.harness().answerAlert(2));
    l.tap("Home");
    l.run.step(SECOND);
    EXPECT_EQ(l.run.count("game", "exit"), 1);
    EXPECT_EQ(l.run.count("game", "replay"), 0);
    EXPECT_EQ(l.run.count("render", "ended", "com.scene.title"), 1);
    EXPECT_FALSE(Game::of(l.run.app()).running());
}

}  // namespace
}  // namespace iq
