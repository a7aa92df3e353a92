// The episode intro: caption, roll and plan on their timeline, the quiet episode music, the
// play field rendered when the plan has unrolled, the pan, the two-tap skip (a tap before the
// hint listens does not count) and the hand-over to play with the music back at full volume.
#include <gtest/gtest.h>

#include "controller/BluePrint.hpp"
#include "controller/Background.hpp"
#include "controller/Game.hpp"
#include "framework/display/Display.hpp"
#include "framework/util/Audio.hpp"
#include "plugin/TextDropShadow/DropShadowText.hpp"
#include "scene/EpisodeVisit.hpp"

namespace iq {
namespace {

using testing::EpisodeVisit;
using testing::logged;
using testing::Progress;
using Stage = BluePrint::Stage;

constexpr double FRAME_MS = 1000.0 / 30;

// The intro of the centred card, started by a tap on it.
struct Intro : EpisodeVisit {
    explicit Intro(int slide, double completedRound = 36) : EpisodeVisit(Progress{.completedRound = completedRound}) {
        if (!untilReady()) throw std::runtime_error("not ready");
        auto s = screen();
        s->carousel()->change(slide, false);
        h.step();
        tapCentredCard();
        intro = BluePrint::running(app());
        if (!intro) throw std::runtime_error("no intro");
        startedMs = h.timeMs();
    }
    // Steps to a time after the tap that started the intro.
    void at(double ms) {
        while (h.timeMs() - startedMs < ms) h.step();
    }
    double since() const { return h.timeMs() - startedMs; }
    bool playing() { return Game::of(app()).running(); }
    std::shared_ptr<BluePrint> intro;
    double startedMs = 0;
};

TEST(EpisodeIntro, RunsItsTimelineAndHandsOverToPlay) {
    Intro t(3);  // Episode 2
    EXPECT_EQ(t.intro->episode(), 2);
    EXPECT_EQ(t.app().inventory().number("episode"), 2);
    t.at(150);
    EXPECT_DOUBLE_EQ(t.intro->caption()->alpha, 0);
    t.at(520);
    EXPECT_DOUBLE_EQ(t.intro->caption()->alpha, 1) << "faded in from 200 to 500 ms";
    EXPECT_FALSE(t.intro->plan());
    t.at(1510);
    ASSERT_TRUE(t.intro->plan());
    EXPECT_EQ(t.intro->stage(), Stage::Entering);
    EXPECT_NEAR(t.intro->maskOffset(), -BluePrint::MASK_SIDE, 1e-9);

    // Unrolled at 2500 ms: the play field is rendered at once, under the plan.
    while (logged(t.h, "bluePrint unrolled") == 0 && t.since() < 4000) t.h.step();
    EXPECT_NEAR(t.since(), 2500, 2 * FRAME_MS);
    EXPECT_EQ(t.app().data().get("volume").asNumber(0), BluePrint::INTRO_VOLUME);
    EXPECT_EQ(t.app().data().get("musicPath"), Value("episode2.mp3"));
    EXPECT_EQ(logged(t.h, "render ended com.scene.episode "), 1);
    t.h.step();
    EXPECT_EQ(t.intro->stage(), Stage::Panning);
    EXPECT_FALSE(t.intro->caption()->onStage());
    const auto& root = t.h.engine().stage().root();
    EXPECT_GT(root->indexOf(t.intro->plan().get()), root->indexOf(Background::current(t.app()).get()));
    EXPECT_FALSE(t.playing());

    // The pan waits 2500 ms, then moves the plan until its right end meets the screen's.
    const double planX = t.intro->plan()->x;
    t.at(2500 + 2400);
    EXPECT_DOUBLE_EQ(t.intro->plan()->x, planX) << "still waiting";
    const ScreenMetrics& m = Display::of(t.app()).metrics();
    t.at(2500 + 2500 + 3500 + 40);
    EXPECT_NEAR(t.intro->plan()->x, m.screenRight - t.intro->planWidth(), 0.5);
    EXPECT_EQ(t.intro->stage(), Stage::RollingAway);
    auto plan = t.intro->plan();
    auto intro = std::weak_ptr<BluePrint>(t.intro);
    t.intro.reset();
    for (int n = 0; n < 60 && !t.playing(); ++n) t.h.step();
    EXPECT_TRUE(t.playing());
    EXPECT_EQ(t.app().data().get("volume").asNumber(0), 1);
    EXPECT_FALSE(plan->onStage());
    EXPECT_FALSE(BluePrint::running(t.app()));
    t.h.step();
    EXPECT_TRUE(intro.expired()) << "nothing keeps the intro";
}

TEST(EpisodeIntro, TwoTapsSkipTheRestOneTapShowsTheHint) {
    struct Case {
        std::vector<double> taps;  // ms after the tap that started the intro
        bool skipped;
        int counted;
    };
    const Case cases[] = {
        {{2600, 3200}, false, 1},  // the first comes before the hint listens
        {{3200}, false, 1},
        {{3000, 3400}, true, 2},  // during the pan's wait
        {{5500, 6000}, true, 2},  // during the pan
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taps.front());
        Intro t(2);
        for (double at : c.taps) {
            t.at(at);
            t.h.tap(160, 240);
        }
        EXPECT_EQ(t.intro->taps(), c.counted);
        if (c.counted >= 1) {
            t.h.step(16);
            EXPECT_NEAR(t.intro->hint()->alpha, c.skipped ? 0 : 1, 0.01);
        }
        if (c.skipped) {
            EXPECT_FALSE(t.intro->voiceChannel()) << "the voice-over stopped";
            const double skippedAt = c.taps.back();
            for (int n = 0; n < 60 && !t.playing(); ++n) t.h.step();
            EXPECT_TRUE(t.playing());
            EXPECT_LT(t.since(), skippedAt + 1500) << "no wait for the pan";
        } else {
            t.at(2500 + 2500 + 1000);
            EXPECT_FALSE(t.playing()) << "the pan runs on";
            EXPECT_TRUE(t.intro->voiceChannel());
            t.at(2500 + 2500 + 3500 + 1500);
            EXPECT_TRUE(t.playing());
        }
    }
}

TEST(EpisodeIntro, DodEUsesItsOwnVoicePlanAndMusic) {
    Intro t(1);
    EXPECT_EQ(t.intro->episode(), 0);
    t.at(2600);
    EXPECT_EQ(t.app().data().get("musicPath"), Value("episode0.mp3"));
    EXPECT_TRUE(t.intro->voiceChannel()) << "sfx/prof-episode0.mp3 plays";
    ASSERT_TRUE(t.intro->plan());
    EXPECT_EQ(t.app().inventory().number("episode"), 0);
}

TEST(EpisodeIntro, WithSoundEffectsOffItRunsTheSame) {
    Intro t(2);
    t.app().data().set("sfx", Value(false));
    t.at(2600);
    EXPECT_FALSE(t.intro->voiceChannel());
    t.at(3000);
    t.h.tap(160, 240);
    t.at(3300);
    t.h.tap(160, 240);
    for (int n = 0; n < 60 && !t.playing(); ++n) t.h.step();
    EXPECT_TRUE(t.playing());
}

}  // namespace
}  // namespace iq
