// The lifecycle of a run: the first start, the episode a start opens on, the fan-club prompt
// on every fifth start or resume, the audio around a suspend and the store kept on suspend
// and exit.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "Boot.hpp"
#include "Lifecycle.hpp"
#include "controller/InfoPopup.hpp"
#include "platform/Native.hpp"
#include "platform/Stage.hpp"
#include "framework/core/Data.hpp"
#include "framework/events/Manager.hpp"
#include "framework/util/Inventory.hpp"
#include "framework/core/State.hpp"
#include "platform/Audio.hpp"
#include "platform/Files.hpp"
#include "platform/Settings.hpp"
#include "support/Harness.hpp"

namespace {

using namespace iq;
using platform::Lifecycle;

// The cast is to a reference, so an app of another type throws std::bad_cast instead of giving a
// null to check.
GameApplication& gameOf(test::Harness& h) { return dynamic_cast<GameApplication&>(*h.app()); }
App& appOf(test::Harness& h) { return gameOf(h).app(); }
// A missing file reads as an empty string, so a search in it simply finds nothing.
std::string fileOf(test::Harness& h) {
    return platform::Files::readFile(h.dataDir() / DATA_FILE).value_or("");
}
// The store as an earlier run left it; read at the first frame's start.
void writeStore(test::Harness& h, const std::string& text) {
    ASSERT_TRUE(platform::Files::writeFileAtomic(h.dataDir() / DATA_FILE, text));
}
// The fan-club cards seen so far: step() looks at the stage after every frame.
struct PromptWatch {
    // The pointers serve only as identities: a card that stays on stage for many frames is counted
    // once.
    std::set<const InfoPopup*> seen;
    // Looks only at the direct children of the stage's root and tells the fan-club card from other
    // popups by its title.
    void look(test::Harness& h) {
        for (const auto& child : h.engine().stage().root()->children())
            if (auto card = std::dynamic_pointer_cast<InfoPopup>(child))
                if (card->title() == "Fan Prompt") seen.insert(card.get());
    }
};
// Keyed by harness, because some tests build several in a loop and each needs its own count.
std::map<const test::Harness*, PromptWatch> watches;
// Tests that count prompts must advance with this function: frames run by h.step() alone are not
// looked at, and a card that came and went in them would be missed.
void step(test::Harness& h, int frames = 1) {
    if (h.frame() == 0) watches[&h] = {};  // a new harness (maybe at an old one's address)
    for (int i = 0; i < frames; ++i) {
        h.step();
        watches[&h].look(h);
    }
}
int prompts(test::Harness& h) { return static_cast<int>(watches[&h].seen.size()); }
// Taps the card's Join button once it has popped in.
bool accept(test::Harness& h) {
    // Gives false when there is no card to tap. Otherwise it waits 6 frames (200 ms) for the
    // pop-in, taps the centre of the button, and reports whether the card is gone 4 frames later.
    auto card = gameOf(h).lifecycle().promptCard();
    if (!card) return false;
    step(h, 6);
    const platform::Rect r = card->okButton()->contentBounds();
    h.tap(r.x + r.w / 2, r.y + r.h / 2);
    step(h, 4);
    return card->gone();
}

// Frames: the title is built at frame 60 (2000 ms); the prompt follows 500 ms later.
constexpr int TITLE_FRAME = 60;
// A frame lasts 33.3 ms, so 500 ms are 15 frames: 60 + 15 = 75. Frames count from 0, so step(h,
// 75) on a new harness ends just before this one.
constexpr int PROMPT_FRAME = 75;

TEST(Lifecycle, FirstRunWritesTheDefaultsAndOpensEpisodeOne) {
    test::Harness h({.boot = true});
    EXPECT_FALSE(std::filesystem::exists(h.dataDir() / DATA_FILE));
    step(h);
    std::string file = fileOf(h);
    // The closing "~" belongs to the search: without it "completedRound=1" would also match a
    // stored 10.
    for (const char* entry : {"music=true~", "sfx=true~", "language=en~", "completedRound=1~",
                              "multiplier=10~", "first=true~", "ratePrompt=1~", "stars4=0~",
                              "handFont:name=CasinoHand`"})
        EXPECT_NE(file.find(entry), std::string::npos) << entry << " in " << file;
    App& app = appOf(h);
    EXPECT_EQ(app.inventory().number("episode"), 1);
    // The first start has already been counted.
    EXPECT_EQ(app.data().get("fanPrompt"), Value(1));
    for (const char* key : {"episode1", "episode2", "episode3", "episode4"}) {
        TablePtr t = app.state().get(key).asTable();
        ASSERT_TRUE(t) << key;
        EXPECT_TRUE(t->empty()) << key;
    }
}

TEST(Lifecycle, EpisodeFollowsTheFurthestCompletedRound) {
    // An episode spans nine rounds: 9 is still in the first, 10 opens the second, 27 ends the
    // third and 28 opens the fourth. Round 40 would fall in a fifth, so the result is held at 4.
    const std::pair<int, double> cases[] = {{1, 1}, {9, 1}, {10, 2}, {27, 3}, {28, 4}, {40, 4}};
    for (const auto& [round, episode] : cases) {
        test::Harness h({.boot = true});
        // Has to come before the first step, as the start reads the store there.
        writeStore(h, "completedRound=" + std::to_string(round) + "~");
        step(h);
        EXPECT_EQ(appOf(h).inventory().number("episode"), episode) << round;
    }
}

TEST(Lifecycle, EpisodeOfNonsenseIsTheFirst) {
    // The second argument is the upper limit. Zero, negative numbers and NaN fall back to 1, and a
    // value far too large for an int still ends at the limit.
    EXPECT_EQ(LifecycleHandler::episodeFor(0, 4), 1);
    EXPECT_EQ(LifecycleHandler::episodeFor(-20, 4), 1);
    EXPECT_EQ(LifecycleHandler::episodeFor(std::nan(""), 4), 1);
    EXPECT_EQ(LifecycleHandler::episodeFor(1e300, 4), 4);
}

TEST(Lifecycle, FifthStartShowsThePromptHalfASecondAfterTheTitle) {
    test::Harness h({.boot = true});
    writeStore(h, "fanPrompt=4~");
    step(h);
    // The stored 4 becomes the fifth start, which sets the count back to 0 at once, well before
    // the card shows.
    EXPECT_EQ(appOf(h).data().get("fanPrompt"), Value(0));
    // With the frame already run this makes 75, frames 0 to 74. The two steps after the check
    // cover frame 75, where the prompt is due.
    step(h, PROMPT_FRAME - 1);
    EXPECT_EQ(prompts(h), 0) << "not before 500 ms after the title";
    step(h, 2);
    EXPECT_EQ(prompts(h), 1);
    step(h, 60);
    EXPECT_EQ(prompts(h), 1) << "once";
}

TEST(Lifecycle, ARenderBeforeThePromptCallsItOff) {
    test::Harness h({.boot = true});
    writeStore(h, "fanPrompt=4~");
    // Runs frames 0 to 64: the title was built at 60 and the prompt is waiting for 75.
    step(h, TITLE_FRAME + 5);
    ASSERT_TRUE(gameOf(h).lifecycle().promptPending());
    // The player leaves the title before the half second is over.
    appOf(h).manager().dispatchEvent(AppEvent("render", "began", Value("com.scene.modeSelect")));
    EXPECT_FALSE(gameOf(h).lifecycle().promptPending());
    step(h, 60);
    EXPECT_EQ(prompts(h), 0);
}

TEST(Lifecycle, ARenderWhileTheCardPopsInTakesTheCardAway) {
    test::Harness h({.boot = true});
    writeStore(h, "fanPrompt=4~");
    // Frame 75 is the last one run, so the card has only just appeared.
    step(h, PROMPT_FRAME + 1);
    auto card = gameOf(h).lifecycle().promptCard();
    ASSERT_TRUE(card);
    ASSERT_TRUE(card->popIn().isActive()) << "still popping in";
    EXPECT_EQ(appOf(h).data().get("infoPopupShowing"), Value(true));
    appOf(h).manager().dispatchEvent(AppEvent("render", "began", Value("com.scene.modeSelect")));
    // No half-shown card is left behind with a veil that would swallow every touch.
    EXPECT_TRUE(card->gone());
    EXPECT_FALSE(card->onStage());
    // The flag must fall with the card, since a later prompt gives way while it is set.
    EXPECT_EQ(appOf(h).data().get("infoPopupShowing"), Value(false));
    step(h, 30);
    // Taking the card away leaves the count at 0, where accepting would have stored the large
    // negative number.
    EXPECT_EQ(appOf(h).data().get("fanPrompt"), Value(0)) << "not accepted";
}

TEST(Lifecycle, FourthStartShowsNoPrompt) {
    test::Harness h({.boot = true});
    writeStore(h, "fanPrompt=3~");
    // Runs a full second past the frame at which a fifth start would have shown its card.
    step(h, PROMPT_FRAME + 30);
    EXPECT_EQ(prompts(h), 0);
    EXPECT_EQ(appOf(h).data().get("fanPrompt"), Value(4));
}

TEST(Lifecycle, ResumePromptWaitsASecondAndYieldsToAnOpenCard) {
    for (bool cardOpen : {false, true}) {
        test::Harness h({.boot = true});
        writeStore(h, "fanPrompt=3~");
        step(h, PROMPT_FRAME + 5);  // the fourth start
        h.lifecycle(Lifecycle::Suspend);
        step(h);
        h.lifecycle(Lifecycle::Resume);
        step(h);
        // The start made the count 4 and showed nothing; the resume is the fifth and wraps it to
        // 0.
        EXPECT_EQ(appOf(h).data().get("fanPrompt"), Value(0));
        // Set after the resume was handled but before its second is over, so the prompt must check
        // the flag when the delay ends, not when it begins.
        appOf(h).data().set("infoPopupShowing", Value(cardOpen), true);
        // 1000 ms are 30 frames. These 29 stop one short of the mark, and the next two pass it.
        step(h, 29);
        EXPECT_EQ(prompts(h), 0) << "not before 1000 ms";
        step(h, 2);
        EXPECT_EQ(prompts(h), cardOpen ? 0 : 1) << cardOpen;
    }
}

TEST(Lifecycle, AcceptingStopsTheCountAndOpensTheSignUpPage) {
    test::Harness h({.boot = true});
    ASSERT_TRUE(platform::Files::writeFileAtomic(h.dataDir() / "settings.json",
                                                 R"({"site": "https://maker.test"})"));
    // The engine takes up the new file only through this reload, which must come before the card
    // is accepted, because the page's address is built from the site.
    h.engine().settings().reload(h.engine().files());
    writeStore(h, "fanPrompt=4~");
    step(h, PROMPT_FRAME + 1);
    ASSERT_EQ(prompts(h), 1);
    ASSERT_TRUE(accept(h));
    App& app = appOf(h);
    // Accepting stores a count so low that adding one per resume cannot bring it back to five. It
    // is still small enough for a double to hold exactly, so each +1 registers.
    EXPECT_EQ(app.data().get("fanPrompt"), Value(-999999999999999.0));
    auto web = h.engine().native().activeWebPopup();
    ASSERT_TRUE(web);
    EXPECT_EQ(web->url, "https://maker.test/fan-club/sign-up-mobile/");
    // Later resumes add one each and never come near the count again.
    for (int i = 0; i < 6; ++i) {
        h.lifecycle(Lifecycle::Suspend);
        step(h);
        h.lifecycle(Lifecycle::Resume);
        step(h, 40);
    }
    EXPECT_EQ(app.data().get("fanPrompt"), Value(-999999999999999.0 + 6));
    EXPECT_EQ(prompts(h), 1);
}

// No site is configured here, so there is no address to open. The card still closes and clears its
// flag.
TEST(Lifecycle, AcceptingOfflineOpensNothing) {
    test::Harness h({.boot = true});
    writeStore(h, "fanPrompt=4~");
    step(h, PROMPT_FRAME + 1);
    ASSERT_TRUE(accept(h));
    EXPECT_FALSE(h.engine().native().activeWebPopup());
    EXPECT_EQ(appOf(h).data().get("infoPopupShowing"), Value(false));
}

TEST(Lifecycle, SuspendPausesTheAudioAndKeepsTheStore) {
    test::Harness h({.boot = true});
    step(h);
    App& app = appOf(h);
    platform::Audio& audio = h.engine().audio();
    auto sound = audio.loadSound("android/splash/mp3_zumoraDing.mp3");
    ASSERT_TRUE(sound);
    // Endless looping keeps the channel busy, so a later change of state can only come from the
    // suspend or the resume.
    int ch = audio.play(sound, {.channel = 30, .loops = -1});
    ASSERT_EQ(ch, 30);
    app.data().set("bestScore2", Value(4200), true);

    h.lifecycle(Lifecycle::Suspend);
    step(h);
    EXPECT_TRUE(audio.isChannelPaused(30));
    EXPECT_NE(fileOf(h).find("bestScore2=4200~"), std::string::npos) << "saved on suspend";

    h.lifecycle(Lifecycle::Resume);
    // The resume is handled in the first of these frames, so the third is 66 ms later. Two more
    // make 133 ms, past the 100 ms delay.
    step(h, 3);  // 66 ms after the resume
    EXPECT_TRUE(audio.isChannelPaused(30));
    step(h, 2);
    EXPECT_TRUE(audio.isChannelPlaying(30)) << "resumed 100 ms after the resume";
}

TEST(Lifecycle, ASuspendSoonAfterAResumeKeepsTheAudioPaused) {
    test::Harness h({.boot = true});
    step(h);
    platform::Audio& audio = h.engine().audio();
    auto sound = audio.loadSound("android/splash/mp3_zumoraDing.mp3");
    ASSERT_EQ(audio.play(sound, {.channel = 30, .loops = -1}), 30);
    h.lifecycle(Lifecycle::Suspend);
    step(h);
    h.lifecycle(Lifecycle::Resume);
    // Only one frame runs, so the delayed restart of the audio is still waiting when the second
    // suspend arrives.
    step(h);
    h.lifecycle(Lifecycle::Suspend);
    // 10 frames are 333 ms. Had the first resume's 100 ms delay stayed in force, it would have
    // restarted the sound during the suspend.
    step(h, 10);
    EXPECT_TRUE(audio.isChannelPaused(30));
}

TEST(Lifecycle, ExitSavesTheStore) {
    test::Harness h({.boot = true});
    step(h);
    appOf(h).data().set("stars1", Value(3), true);
    h.lifecycle(Lifecycle::Exit);
    step(h);
    EXPECT_NE(fileOf(h).find("stars1=3~"), std::string::npos);
}

}  // namespace
