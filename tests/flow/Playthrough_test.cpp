// A whole first game, headless, as a new player makes it: from the title, taps on Play, Story
// (the story video comes first on a first run: its cross closes it) and the centred Episode 1
// card; two taps skip the intro's pan; then the autopilot plays the nine rounds through every
// real screen (the tally and Next, a game over and Replay when a run is lost, the explanation
// cards' OK) up to the episode-end card, whose Next returns to episode select, where the
// Episode 2 card is revealed and the rating prompt asked. Afterwards data.txt holds the
// furthest round, the rating and the best score, and a second run with the same seed gives
// the same event record. With IQ_CAPTURE_DIR set, pictures of the screens met on the way
// (title, episode select, the intro's hint, the first tally, the end card, the reveal and the
// prompt) go into that folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>

#include "Autopilot.hpp"
#include "controller/BluePrint.hpp"
#include "controller/menu/MenuButton.hpp"
#include "events.hpp"
#include "framework/core/Data.hpp"
#include "framework/core/DataFile.hpp"
#include "framework/core/State.hpp"
#include "framework/display/Display.hpp"
#include "framework/events/Manager.hpp"
#include "framework/util/Inventory.hpp"
#include "helpers/View.hpp"
#include "platform/Files.hpp"
#include "platform/Native.hpp"
#include "platform/VideoPlayer.hpp"
#include "scene/EpisodeReveal.hpp"
#include "scene/episodeSelect.hpp"
#include "support/MenuFixture.hpp"

namespace iq {
namespace {

using testing::findWidget;
using testing::logged;

constexpr int SECOND = 30;
constexpr int PLAY_LIMIT = 60 * 60 * SECOND;  // an hour of play: the episode ends well before
constexpr double EPISODE1_GOAL = 83000;

// What a playthrough leaves behind, for the checks and for comparing two runs.
struct Outcome {
    std::string log;
    std::string dataFile;
    double points = -1, base = -1;  // the episode's total and base score at its end
    int stars = -1;                 // the stars the episode-end card earned
    Value stored[4];                // completedRound, stars1, bestScore1, ratePrompt read back
};

struct Player {
    explicit Player(std::uint64_t seed)
        : h({.seed = seed, .boot = true, .autopilot = true}) {}
    App& app() { return dynamic_cast<GameApplication&>(*h.app()).app(); }
    int seen(const std::string& text) const { return logged(h, text); }
    // Steps until a line with the text is added to the record (false after the limit). Lines
    // are written whole, so only what each frame added is searched.
    bool until(const std::string& text, int limit) {
        for (int n = 0; n < limit; ++n) {
            const std::size_t from = h.eventLog().size();
            h.step();
            if (h.eventLog().find(text, from) != std::string::npos) return true;
        }
        return false;
    }
    bool untilTrue(const std::function<bool()>& ready, int limit) {
        for (int n = 0; n < limit && !ready(); ++n) h.step();
        return ready();
    }
    void tapOn(const platform::DisplayObject& o) {
        const platform::Rect r = o.contentBounds();
        h.tap(r.x + r.w / 2, r.y + r.h / 2);
    }
    // A player lets a screen come in, taps its button and waits for the next screen.
    bool press(const std::string& button, const std::string& next) {
        h.step(SECOND + SECOND / 2);
        auto w = findWidget<MenuButton>(h, button);
        if (!w) return false;
        tapOn(*w);
        return until("render ended com.scene." + next, 5 * SECOND);
    }
    std::shared_ptr<EpisodeSelectScene> episodeSelect() {
        return View::of(app()).latest<EpisodeSelectScene>();
    }
    std::string tail(int lines) const {
        const std::string& log = h.eventLog();
        std::size_t at = log.size();
        for (int n = 0; n <= lines && at != std::string::npos && at > 0; ++n) at = log.rfind('\n', at - 1);
        return log.substr(at == std::string::npos ? 0 : at + 1);
    }

    // With IQ_CAPTURE_DIR set, a picture of the screen as it stands, for looking at.
    void shot(const std::string& name) {
        if (const char* dir = std::getenv("IQ_CAPTURE_DIR"); dir && *dir) {
            EXPECT_TRUE(h.capture(std::filesystem::path(dir) / ("playthrough-" + name + ".png")));
        }
    }
    test::Harness h;
};

// The progress file read back the way the game reads it: a store of a fresh App on the same
// documents folder (the running game holds the folder, so this one only reads).
void readBack(const std::filesystem::path& dir, Outcome& out) {
    platform::EngineOptions eo;
    eo.headless = true;
    eo.resourceDir = IQ_RESOURCE_DIR;
    eo.dataDir = dir;
    platform::Engine engine(eo);
    std::string console;
    AppOptions ao;
    ao.platformName = "Android";
    ao.environment = "device";
    ao.console = [&console](const std::string& s) { console += s; };
    ao.applicationEvents = applicationEventTable();
    App app(engine, ao);
    app.data().load();
    const char* keys[] = {"completedRound", "stars1", "bestScore1", "ratePrompt"};
    for (int i = 0; i < 4; ++i) out.stored[i] = app.data().get(keys[i]);
}

void playThrough(std::uint64_t seed, Outcome& out) {
    Player p(seed);
    App& a = p.app();
    Scope listening;
    a.manager().listen(listening, GAME.name, [&](const AppEvent& e) {
        if (!e.is(GAME.episodeComplete)) return;
        out.points = a.inventory().number("episodePoints");
        out.base = a.inventory().number("baseScore");
        out.stars = static_cast<int>(e.get("stars").asNumber());
    });

    // The splash, then the title; Play; Story.
    ASSERT_TRUE(p.until("render ended com.scene.title", 4 * SECOND));
    p.h.step(SECOND);
    p.shot("title");
    ASSERT_TRUE(a.data().get("first").truthy()) << "a first run";
    ASSERT_TRUE(p.press("Play", "modeSelect"));
    ASSERT_TRUE(p.press("Story", "story"));

    // The story video plays first; the player watches a moment and closes it with its cross.
    platform::VideoPlayer& video = p.h.engine().native().video();
    ASSERT_TRUE(video.playing());
    p.h.step(10);
    ASSERT_TRUE(video.closeButton());
    p.tapOn(*video.closeButton());
    EXPECT_FALSE(video.playing());
    ASSERT_TRUE(p.seen("render ended com.scene.episodeSelect") == 1 ||
                p.until("render ended com.scene.episodeSelect", 2 * SECOND));

    // Episode select: Episode 1 in the middle, Episode 2 still locked; the visit ends the
    // first run.
    auto select = p.episodeSelect();
    ASSERT_TRUE(select);
    ASSERT_TRUE(p.untilTrue([&] { return select->ready(); }, 3 * SECOND));
    p.shot("episode-select");
    EXPECT_FALSE(a.data().get("first").truthy());
    EXPECT_EQ(select->carousel()->activeSlide, 2);
    EXPECT_EQ(select->cards()[2].state, CardState::Locked);
    {
        const auto& slide = select->carousel()->slides()[1].slide;
        const platform::Rect r = slide->contentBounds();
        p.h.tap(Display::of(a).metrics().centerX, r.y + r.h * 0.45);  // the middle of its picture
    }
    auto intro = BluePrint::running(a);
    ASSERT_TRUE(intro) << "the tap on Episode 1 starts its intro";
    EXPECT_EQ(a.inventory().number("episode"), 1);

    // The intro: once the play field is under the plan, two taps skip the pan.
    ASSERT_TRUE(p.untilTrue([&] { return intro->hearingTaps(); }, 10 * SECOND));
    p.h.tap(160, 300);
    p.h.step(15);
    p.shot("intro-hint");
    p.h.tap(160, 300);
    ASSERT_TRUE(p.until("game startRound - value=1", 3 * SECOND));
    intro.reset();

    // The autopilot plays the episode to its end card, whose Next brings episode select back.
    // The first tally, game over and the end card are pictured when pictures are asked for.
    ASSERT_TRUE(p.until("render ended com.scene.roundComplete", PLAY_LIMIT))
        << "round 1 was not won; the record's last lines:\n" << p.tail(40);
    p.h.step(2 * SECOND);
    p.shot("round-complete");
    ASSERT_TRUE(p.until("slider tweenEnded - index=2", PLAY_LIMIT))
        << "the episode did not end; the record's last lines:\n" << p.tail(40);
    p.h.step(20);  // the stars are in; the autopilot presses Next a second after its return
    p.shot("episode-end");
    ASSERT_TRUE(p.until("render ended com.scene.episodeSelect", 10 * SECOND))
        << "the end card did not go on; the record's last lines:\n" << p.tail(40);
    p.h.step(SECOND / 2);
    p.shot("reveal");
    for (int round = 1; round <= 9; ++round)
        EXPECT_GE(p.seen("game startRound - value=" + std::to_string(round)), 1) << round;
    const int won = p.seen("render ended com.scene.roundComplete");
    const int lost = p.seen("render ended com.scene.gameOver");
    EXPECT_GE(won, 9);
    EXPECT_EQ(p.seen("game replay"), lost) << "every game over went on with Replay";
    EXPECT_EQ(p.seen("game nextRound"), won - 1) << "Next after every round but the ninth";
    EXPECT_EQ(p.seen("menuBlock - object type=Next"), won + 1) << "the tally's and the end card's";
    EXPECT_EQ(p.seen("game episodeComplete - episode=1"), 1);
    EXPECT_EQ(p.seen("game exit"), 1);
    EXPECT_GE(p.seen("info hud"), 1) << "an explanation card was shown and closed";
    ASSERT_GE(out.stars, 1);
    std::cout << "playthrough: seed " << seed << ", episode 1 ended at frame " << p.h.frame() << " with "
              << won << " rounds won, " << lost << " games over, " << out.stars << " stars, "
              << out.points << " points" << std::endl;

    // The reveal: Episode 1's old look falls away, the carousel moves on to Episode 2, whose
    // locked picture turns into its open one; then the controls come and the rating is asked.
    select = p.episodeSelect();
    ASSERT_TRUE(select && select->reveal());
    EXPECT_EQ(select->cards()[1].state, CardState::New);
    ASSERT_TRUE(p.untilTrue([&] { return select->ready(); }, 20 * SECOND));
    EXPECT_EQ(select->carousel()->activeSlide, 3);
    ASSERT_TRUE(select->carousel()->slides()[2].img);
    EXPECT_EQ(select->carousel()->slides()[2].img->name, "img/polaroidEpisode2.jpg");
    EXPECT_EQ(select->cards()[1].picture->name, "img/polaroidEpisode1Beaten.jpg");
    EXPECT_EQ(a.state().get("episode1"), Value(out.stars));
    auto alert = p.h.activeAlert();
    ASSERT_TRUE(alert) << "the rating prompt";
    p.shot("rate-prompt");
    EXPECT_EQ(alert->title, "Enjoying Inkquake?");
    ASSERT_TRUE(p.h.answerAlert(3));  // "Please do not ask again"
    p.h.step(SECOND);
    EXPECT_FALSE(p.h.activeAlert());

    // What the game saved, read back as the game reads it and as it stands in the file.
    out.log = p.h.eventLog();
    out.dataFile = platform::Files::readFile(p.h.dataDir() / "data.txt").value_or("");
    readBack(p.h.dataDir(), out);
}

TEST(Playthrough, AFirstGamePlaysEpisode1ThroughEveryScreenAndTheSameSeedPlaysItAgain) {
    Outcome first;
    playThrough(1, first);
    if (HasFatalFailure()) return;
    const int rating = first.base >= EPISODE1_GOAL ? 4 : first.stars;
    EXPECT_EQ(first.stored[0], Value(9));
    EXPECT_EQ(first.stored[1], Value(rating));
    EXPECT_EQ(first.stored[2], Value(first.points));
    EXPECT_GT(first.points, 0);
    EXPECT_EQ(first.stored[3], Value(0)) << "the prompt is not asked again";
    for (const std::string& entry :
         {std::string("completedRound=9~"), "stars1=" + datafile::numberText(rating) + "~",
          "bestScore1=" + datafile::numberText(first.points) + "~", std::string("first=false~")})
        EXPECT_NE(first.dataFile.find(entry), std::string::npos) << entry << " in " << first.dataFile;

    Outcome second;
    playThrough(1, second);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(first.log == second.log) << "the two records part at line "
                                          << [&] {
                                                 std::istringstream a(first.log), b(second.log);
                                                 std::string la, lb;
                                                 int n = 1;
                                                 while (std::getline(a, la) && std::getline(b, lb) && la == lb) ++n;
                                                 return std::to_string(n) + ": " + la + " / " + lb;
                                             }();
    EXPECT_EQ(first.dataFile, second.dataFile);
}

}  // namespace
}  // namespace iq
