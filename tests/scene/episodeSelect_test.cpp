// The episode select screen: the cards follow the furthest round (open, locked, beaten and
// rated), the reveal of a newly opened episode, the rating prompt's answers, the knob, the
// social card's links, and one leave only whatever the back key meets.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "controller/RatePrompt.hpp"
#include "controller/menu/MenuBlock.hpp"
#include "framework/core/State.hpp"
#include "framework/display/Atlas.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/TextObject.hpp"
#include "model/Translations.hpp"
#include "platform/Native.hpp"
#include "platform/Services.hpp"
#include "platform/Stage.hpp"
#include "plugin/Objectives/Objectives.hpp"
#include "plugin/Objectives/ObjectivesPullDown.hpp"
#include "scene/EpisodeReveal.hpp"
#include "scene/EpisodeVisit.hpp"
#include "view/PopupWindowView.hpp"
#include "view/WindowShadeView.hpp"
#include "view/menu/MenuText.hpp"

namespace iq {
namespace {

using testing::EpisodeVisit;
using testing::logged;
using testing::Progress;

// Gives an empty name when the card has no picture, so a missing one shows up as a failed
// comparison and not as a crash.
std::string pictureOf(const EpisodeCard& c) { return c.picture ? c.picture->name : ""; }
// Child indices count from 1 at the back: the shadow is child 1, the photo child 2 and the picture
// lies above them. A change in the order in which a card is built moves what this reads.
std::string photoOf(const EpisodeCard& c) {
    auto photo = c.group->child(2);
    return photo ? photo->name : "";
}

// Builds a fresh visit for each furthest round and reads the cards before any time passes, then
// lets the drop-in finish and looks at the controls.
TEST(EpisodeSelect, TheCardsFollowTheFurthestRound) {
    using S = CardState;
    // The two vectors are indexed by episode, 0 to 4, whereas `slide` counts from 1.
    struct Case {
        double completedRound;
        int slide;  // shown first: the counter `episode` + 1
        std::vector<S> states;
        std::vector<std::string> pictures;
    };
    const std::string p = "img/polaroidEpisode";
    // The table moves the lock boundary: round 1 leaves episodes 0 and 1 open, round 18 opens 0 to
    // 3, and round 36 opens all five. The slide shown first need not be the last open one: at
    // round 18 it is slide 3, while the card on slide 4 is open too.
    const Case cases[] = {
        {1, 2, {S::Open, S::Open, S::Locked, S::Locked, S::Locked},
         {p + "0.jpg", p + "1.jpg", p + "2Locked.jpg", p + "3Locked.jpg", p + "4Locked.jpg"}},
        {18, 3, {S::Open, S::Open, S::Open, S::Open, S::Locked},
         {p + "0.jpg", p + "1Beaten.jpg", p + "2.jpg", p + "3.jpg", p + "4Locked.jpg"}},
        {36, 5, {S::Open, S::Open, S::Open, S::Open, S::Open},
         {p + "0.jpg", p + "1Beaten.jpg", p + "2.jpg", p + "3.jpg", p + "4.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.completedRound);
        // The progress has to be stored before the screen builds its cards. Episode 1 gets a best
        // score and four stars only past round 9, and that gives it the beaten picture and the
        // burned photo. Episode 2 gets stars without a best score in each case, and its picture
        // stays plain or locked.
        EpisodeVisit v({.completedRound = c.completedRound, .more = [&c](App& a) {
                            if (c.completedRound > 9) {
                                a.data().set("bestScore1", Value(4200), true);
                                a.data().set("stars1", Value(4), true);
                            }
                            a.data().set("stars2", Value(2), true);
                        }});
        auto s = v.screen();
        // Stops the test here on a wrong count, since the loop below indexes the cards without a
        // check of its own. The carousel has one slide more, the social card at index 5.
        ASSERT_EQ(s->cards().size(), 5u);
        for (int e = 0; e < 5; ++e) {
            const EpisodeCard& card = s->cards()[static_cast<std::size_t>(e)];
            EXPECT_EQ(card.state, c.states[static_cast<std::size_t>(e)]) << e;
            EXPECT_EQ(pictureOf(card), c.pictures[static_cast<std::size_t>(e)]) << e;
            EXPECT_DOUBLE_EQ(card.text->alpha, card.state == S::Locked ? 0.2 : 1) << e;
            EXPECT_EQ(photoOf(card), e == 1 && c.completedRound > 9 ? "img/photoBgBurned.png"
                                                                      : "img/photoBg.png");
            // Open and locked cards hold shadow, photo, picture and title: the carousel's img.
            EXPECT_EQ(s->carousel()->slides()[static_cast<std::size_t>(e)].img, card.picture) << e;
        }
        EXPECT_FALSE(s->carousel()->slides()[5].img) << "the social card has none";
        EXPECT_EQ(s->carousel()->activeSlide, c.slide);
        EXPECT_DOUBLE_EQ(s->knob()->x, s->slotX(c.slide));
        EXPECT_FALSE(v.app().data().get("first").truthy());
        EXPECT_EQ(v.app().inventory().number("score"), 0);

        // The controls wait for the cards' drop-in, then fade in and listen.
        EXPECT_DOUBLE_EQ(s->controls()->alpha, 0);
        ASSERT_TRUE(v.untilReady(60));
        // The drop-in of 555 ms and the fade of 250 ms make 805 ms. At 30 frames a second that is
        // 805 / 33.3, or about 24 frames, with three frames of slack either way.
        EXPECT_NEAR(static_cast<double>(v.h.frame() - v.built), (555 + 250) / (1000.0 / 30), 3);
        EXPECT_DOUBLE_EQ(s->controls()->alpha, 1);
    }
}

// Covers three ratings in one visit: none, the diamond and a partial one. Each is checked twice,
// as the images in the badge and as the star count written to the state.
TEST(EpisodeSelect, BadgesShowTheRatingAndRecordIt) {
    EpisodeVisit v({.completedRound = 36, .more = [](App& a) {
                        a.data().set("stars0", Value(0), true);
                        a.data().set("stars1", Value(4), true);
                        a.data().set("stars3", Value(2), true);
                    }});
    auto s = v.screen();
    AtlasSheet sheet = Atlas::of(v.app()).open("img/spritesGlobal");
    // Looks up frame numbers by name, so the expectations below survive a repacked sheet in which
    // the images have other numbers.
    auto frameOf = [&](const char* name) { return requireStill(sheet, name)->frame(); };
    // Lists the frames of a badge in child order, so a comparison also checks which image comes
    // first. A child that is not an image is left out and would not be noticed here.
    auto framesIn = [](const platform::GroupPtr& g) {
        std::vector<int> f;
        for (const auto& c : g->children())
            if (auto img = std::dynamic_pointer_cast<platform::Image>(c)) f.push_back(img->frame());
        return f;
    };
    EXPECT_EQ(s->badges()[0]->numChildren(), 0) << "no rating, no badge";
    // With zero stars nothing is recorded at all: the state entry is not a number, which is
    // different from a recorded 0.
    EXPECT_FALSE(v.app().state().get("episode0").isNumber());
    // Four stored stars do not make four star images: the diamond takes the place of the ring and
    // three stars follow it.
    const std::vector<int> diamond = {frameOf("ratingDiamond"), frameOf("ratingStar"),
                                      frameOf("ratingStar"), frameOf("ratingStar")};
    EXPECT_EQ(framesIn(s->badges()[1]), diamond);
    EXPECT_EQ(v.app().state().get("episode1"), Value(3)) << "a diamond counts as three stars";
    // A rating below the diamond fills up to three places: two stars give the ring, two full stars
    // and one blank.
    const std::vector<int> two = {frameOf("ratingRing"), frameOf("ratingStar"), frameOf("ratingStar"),
                                  frameOf("ratingStarBlank")};
    EXPECT_EQ(framesIn(s->badges()[3]), two);
    EXPECT_EQ(v.app().state().get("episode3"), Value(2));
    // Each badge hangs on its own card, at (90, 103).
    EXPECT_EQ(s->badges()[1]->parent(), s->cards()[1].group.get());
    EXPECT_DOUBLE_EQ(s->badges()[1]->x, 90);
    EXPECT_DOUBLE_EQ(s->badges()[1]->y, 103);
}

// A progress file may hold any number: the furthest round, the stars and the rank become
// counts without a float-to-int conversion out of range (the sanitizer build stops at one).
TEST(EpisodeSelect, StoredNumbersOfAnySizeBecomeCounts) {
    struct Case {
        double stored;
        int badgeParts;  // 4: a diamond or ring with three stars
        CardState last;  // the state of episode 4's card
    };
    // The two values lie far outside the range of an int on either side. The large one ends as the
    // highest rating with every episode open, the negative one as no badge and a locked last card.
    const Case cases[] = {{1e300, 4, CardState::Open}, {-1e300, 0, CardState::Locked}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EpisodeVisit v({.completedRound = c.stored, .episode = 1, .more = [&c](App& a) {
                            a.data().set("stars1", Value(c.stored), true);
                            // The objectives rank gets the same extreme number. No expectation
                            // reads it back, so building the screen without an abort is its check.
                            a.data().set(Objectives::SET_KEY, Value(c.stored), true);
                        }});
        auto s = v.screen();
        EXPECT_EQ(s->badges()[1]->numChildren(), c.badgeParts);
        EXPECT_EQ(s->cards()[4].state, c.last);
        // The count stays within 0 to 6. The top is one more than the number of episode cards, so
        // it must not be used as a card index.
        EXPECT_EQ(EpisodeSelectScene::openEpisodes(c.stored), c.stored > 0 ? 6 : 0);
    }
    // NaN compares false with every number, so range limits written as comparisons may not catch
    // it. It has to come out as one open episode.
    EXPECT_EQ(EpisodeSelectScene::openEpisodes(std::nan("")), 1);
}

// --- the reveal -----------------------------------------------------------------------------

struct RevealCase {
    const char* what;
    double completedRound;  // after the episode's ninth round
    // Index of the episode just finished, from 0. It picks both the card that gets the new look
    // and the best score that is stored.
    int played;
    int endSlide;     // centred when the show has ended
    bool swapped;     // the next card's locked look dissolved
    bool prompt;
};

// Follows the show in order: the old look lies over the new one, tips and falls away, then the
// carousel moves on if an episode has just opened, and the prompt comes last. The checks depend on
// that order because each reads the screen at one stage.
TEST(EpisodeSelect, ARevealVisitShowsTheNewlyOpenedEpisode) {
    // Finishing episode 0 or 2 for the first time opens the next card, so the show ends one slide
    // further on. Episode 4 has no card after it, and in the last case the next one was open
    // already, so both stay on their slide.
    const RevealCase cases[] = {
        {"Dod E at first run", 1, 0, 2, true, true},
        {"Episode 2 for the first time", 18, 2, 4, true, true},
        {"Episode 4", 36, 4, 5, false, false},
        {"Episode 1 again, Episode 2 done before", 27, 1, 2, false, false},
    };
    for (const RevealCase& c : cases) {
        SCOPED_TRACE(c.what);
        EpisodeVisit v({.completedRound = c.completedRound, .episode = c.played, .episodeComplete = true,
                        .more = [&c](App& a) {
                            a.data().set("bestScore" + std::to_string(c.played), Value(900), true);
                            // The prompt is allowed in all four cases, so where none is expected
                            // the reason is that no further episode was revealed and not a stored
                            // refusal.
                            a.data().set("ratePrompt", Value(1), true);
                        }});
        auto s = v.screen();
        // One number with two uses: the slide of the finished episode, counted from 1, and the
        // index of the next episode, counted from 0. For episode 2 it is 3: slide 3 shows episode
        // 2, and slides()[3] is the card of episode 3.
        const int done = c.played + 1;
        const EpisodeCard& card = s->cards()[static_cast<std::size_t>(c.played)];
        ASSERT_EQ(card.state, CardState::New);
        ASSERT_TRUE(card.fallingSlide);
        EXPECT_EQ(card.group->child(card.group->numChildren()).get(), card.fallingSlide.get())
            << "the old look in front";
        // The new picture is in place from the start, hidden behind the old look, so the fall only
        // has to uncover it.
        EXPECT_EQ(pictureOf(card), "img/polaroidEpisode" + std::to_string(c.played) + "Beaten.jpg");
        EXPECT_EQ(s->carousel()->activeSlide, done);
        EXPECT_FALSE(v.app().data().get("episodeComplete").truthy()) << "cleared at the start";
        EXPECT_FALSE(s->carousel()->listening()) << "no swipes during the show";

        // Lands 1500 ms into the show, when the old look has begun to turn but has not yet gone.
        v.stepMs(1200 + 300);
        EXPECT_GT(card.fallingSlide->rotation, 0) << "tipping over";
        EXPECT_FALSE(s->ready());
        ASSERT_TRUE(v.untilReady(400));
        EXPECT_FALSE(card.fallingSlide->onStage()) << "fallen away";
        EXPECT_EQ(s->carousel()->activeSlide, c.endSlide);
        EXPECT_TRUE(s->carousel()->listening());
        EXPECT_EQ(v.h.activeAlert().has_value(), c.prompt);
        if (c.prompt) {
            EXPECT_EQ(v.h.activeAlert()->title, "Enjoying Inkquake?");
        }
        if (c.swapped) {
            const auto& next = s->carousel()->slides()[static_cast<std::size_t>(done)];
            ASSERT_TRUE(next.img);
            EXPECT_EQ(next.img->name, "img/polaroidEpisode" + std::to_string(done) + ".jpg");
            EXPECT_EQ(next.slide->child(2).get(), next.img.get()) << "just above the card";
            // The swap is given 600 ms more after the screen is ready before its end state is
            // read: the title at full strength and the locked picture off the stage.
            v.stepMs(600);
            EXPECT_DOUBLE_EQ(s->cards()[static_cast<std::size_t>(done)].text->alpha, 1);
            EXPECT_FALSE(s->cards()[static_cast<std::size_t>(done)].picture->onStage())
                << "the locked picture is gone";
        }
        v.stepMs(600);
        EXPECT_NEAR(s->knob()->x, s->slotX(s->carousel()->activeSlide), 0.01);
    }
}

// Asks the state function directly, without a screen. The third argument is the completed episode:
// with 2, card 3 comes right after it and keeps its locked look for the show to dissolve. With 1
// and a larger first argument, no card is shown locked.
TEST(EpisodeSelect, AVisitAfterAnOlderEpisodeShowsNoLockedLook) {
    const auto states = EpisodeSelectScene::cardStates(4, true, 1);
    for (int e = 0; e < 5; ++e) EXPECT_EQ(states[static_cast<std::size_t>(e)], CardState::New) << e;
    const auto next = EpisodeSelectScene::cardStates(3, true, 2);
    EXPECT_EQ(next[3], CardState::Locked) << "right after the completed one";
    EXPECT_EQ(next[4], CardState::Locked);
}

// --- the rating prompt ----------------------------------------------------------------------

std::string fileText(const std::filesystem::path& p) {
    // Binary mode keeps the bytes as they are, so two readings can be compared for a change. A
    // file that cannot be opened reads as an empty string.
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(EpisodeSelect, TheRatePromptsAnswers) {
    struct Case {
        // Buttons count from 1 in the order of the alert's list, so 2 is "Remind me later". 0 is
        // none of them and stands for an alert closed without an answer.
        int button;
        double ratePrompt;
        bool saved;
        bool store;
    };
    // The stored value and the write to disk are separate expectations: button 2 leaves the value
    // at 1 and still changes the file, while 0 leaves both alone. Only button 1 goes to the store.
    const Case cases[] = {{1, 0, true, true}, {2, 1, true, false}, {3, 0, true, false}, {0, 1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        EpisodeVisit v({.completedRound = 1, .episode = 0, .episodeComplete = true,
                        .more = [](App& a) {
                            a.data().set("bestScore0", Value(900), true);
                            a.data().set("ratePrompt", Value(1), true);
                        }},
                       {.settings = R"({"store": {"storePage": "https://store.test/inkquake"}})"});
        ASSERT_TRUE(v.untilReady(400));
        ASSERT_TRUE(v.h.activeAlert());
        const platform::Alert alert = *v.h.activeAlert();
        EXPECT_EQ(alert.message, "Show your support by rating the game.");
        EXPECT_EQ(alert.buttons, (std::vector<std::string>{"Yes", "Remind me later", "Don't ask again"}));
        const auto file = v.h.dataDir() / "data.txt";
        // Read after the prompt is up and before the answer, so a difference later comes from the
        // answer and not from what the show saved.
        const std::string before = fileText(file);
        ASSERT_TRUE(v.h.answerAlert(c.button));
        v.h.step();
        // The fallback of -5 matches none of the expected values, so a missing entry cannot pass
        // for a 0.
        EXPECT_EQ(v.app().data().get("ratePrompt").asNumber(-5), c.ratePrompt);
        const std::string after = fileText(file);
        EXPECT_EQ(after != before, c.saved);
        if (c.saved) {
            EXPECT_NE(after.find("ratePrompt"), std::string::npos);
        }
        const auto& opened = v.h.engine().native().openedUrls();
        EXPECT_EQ(v.h.engine().services().store().requests().size(), c.store ? 1u : 0u);
        // The emptiness test has to come first, as back() on an empty list is undefined.
        EXPECT_EQ(!opened.empty() && opened.back() == "https://store.test/inkquake", c.store);
        EXPECT_FALSE(v.h.activeAlert());
    }
}

// Without a store page in the settings the call returns false and raises an alert, and no address
// is opened. Round 36 without a completed episode keeps the rating prompt from being up already.
TEST(EpisodeSelect, TheStorePageStandInSaysSoWithoutAPage) {
    EpisodeVisit v({.completedRound = 36});
    ASSERT_TRUE(v.untilReady());
    v.app().data().set("language", Value("es"));
    EXPECT_FALSE(v.h.engine().services().store().openRatingPage(RatePrompt::ratingPage(v.app())));
    v.h.step();
    ASSERT_TRUE(v.h.activeAlert());
    EXPECT_EQ(v.h.activeAlert()->title, translate(v.app(), platform::LocalStorePage::NO_PAGE_TITLE));
    // Written out in full, where the title goes through translate(): this line would fail if the
    // Spanish text were missing.
    EXPECT_EQ(v.h.activeAlert()->message, "Esta página no está disponible sin conexión.");
    EXPECT_TRUE(v.h.engine().native().openedUrls().empty());
}

// --- one leave ------------------------------------------------------------------------------

TEST(EpisodeSelect, TheBackKeyStartsOneLeaveAndLeavesNothingPending) {
    struct Case {
        const char* when;
        bool reveal;
        double atMs;      // after the build
        bool startFirst;  // a card was tapped (the intro runs) before the key
        const char* next;
    };
    // The times fall in different phases: 100 ms is within the drop-in, 1000 ms after it, and 1500
    // and 3500 ms within the reveal. In the last case a leave is already running, and the back key
    // must not turn it towards mode select.
    const Case cases[] = {
        {"while the cards drop in", false, 100, false, "modeSelect"},
        {"when ready", false, 1000, false, "modeSelect"},
        {"while the old look falls", true, 1500, false, "modeSelect"},
        {"while the next card moves in", true, 3500, false, "modeSelect"},
        {"after a start", false, 1000, true, "episode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        EpisodeVisit v({.completedRound = c.reveal ? 18.0 : 36.0, .episode = c.reveal ? 2 : -1,
                        .episodeComplete = c.reveal, .more = [](App& a) {
                            // Both values are stored in all cases, so the reveal visits would end
                            // in a prompt if they were not interrupted. That makes the check for
                            // no alert meaningful.
                            a.data().set("bestScore2", Value(900), true);
                            a.data().set("ratePrompt", Value(1), true);
                        }});
        v.stepMs(c.atMs);
        if (c.startFirst) {
            ASSERT_TRUE(v.screen()->ready());
            v.tapCentredCard();
            ASSERT_TRUE(v.screen()->leaving());
        }
        v.h.key("back");
        v.h.step(3);
        v.h.key("back");  // during the fade
        v.h.step(3);
        v.h.key("back");
        // Counted after the key presses, so a slide move that the show still had scheduled would
        // raise the number.
        const int sliderBefore = logged(v.h, "slider tweenBegan");
        const std::string next = std::string("render began com.scene.") + c.next;
        // Mode select was already rendered once on the way in, so its count does not start at zero
        // and only the increase tells of the leave.
        const int before = logged(v.h, next);
        // Twelve seconds give timers and transitions left over from the show time to act, should
        // any have survived the leave.
        v.stepMs(12000);
        EXPECT_EQ(logged(v.h, next), before + 1);
        EXPECT_EQ(logged(v.h, "render began com.scene.episodeSelect"), 1);
        EXPECT_EQ(logged(v.h, "render began"), 3) << "mode select, episode select, the next";
        EXPECT_FALSE(v.screen()) << "the screen has gone";
        EXPECT_FALSE(v.h.activeAlert()) << "no prompt after leaving";
        EXPECT_EQ(logged(v.h, "slider tweenBegan"), sliderBefore) << "the show has stopped";
        EXPECT_EQ(logged(v.h, "slider animatedOut"), 1) << "the cards flew out once";
    }
}

// --- the objectives shade ------------------------------------------------------------------

TEST(EpisodeSelect, TheShadesHandleComesWithTheControlsOnceThereIsProgressAndGoesWithThem) {
    for (bool progress : {false, true}) {
        SCOPED_TRACE(progress ? "an objective done" : "nothing done");
        EpisodeVisit v({.completedRound = 36, .more = [progress](App& a) {
                            if (!progress) return;
                            // Marks the first objective as done by changing the stored table in
                            // place: the table is shared, so nothing has to be set back.
                            TablePtr list = a.data().get(Objectives::LIST_KEY).asTable();
                            list->get(1).asTable()->set(1, Value(true));
                        }});
        auto s = v.screen();
        auto shade = s->shade();
        ASSERT_TRUE(shade);
        // Hidden means higher than the resting place by the part of the handle that shows. Without
        // progress the shade is expected to stay here even after the controls have come.
        const double hidden = shade->restY() - ObjectivesPullDown::HANDLE_SHOWN;
        EXPECT_DOUBLE_EQ(shade->y, hidden) << "out of sight while the cards drop in";
        ASSERT_TRUE(v.untilReady());
        v.stepMs(700);
        EXPECT_DOUBLE_EQ(shade->y, progress ? shade->restY() : hidden);
        if (progress) {
            // Pulled down, the veil covers the cards and the Back block and takes their taps.
            v.tapAt(*shade->backdrop()->handle());
            v.stepMs(600);
            ASSERT_TRUE(shade->down());
            EXPECT_NEAR(s->veil()->alpha, EpisodeSelectScene::VEIL_ALPHA, 1e-9);
            // The block is still found under the veil, so the tap goes to its exact place and only
            // the veil can keep it from leaving the screen.
            auto backBlock = testing::findWidget<MenuBlock>(v.h, "Back");
            ASSERT_TRUE(backBlock);
            v.tapAt(*backBlock);
            v.stepMs(300);
            EXPECT_FALSE(s->leaving()) << "the veil took the tap";
            EXPECT_TRUE(shade->down());
            v.h.key("back");  // closes the shade first
            v.h.step();
            EXPECT_FALSE(s->leaving()) << "at once";
            v.stepMs(400);
            EXPECT_FALSE(shade->down());
            EXPECT_NEAR(s->veil()->alpha, 0, 1e-9);
            EXPECT_FALSE(s->leaving());
        }
        // By now the shade is up in both runs, so this press reaches the screen itself and starts
        // the leave.
        v.h.key("back");
        v.stepMs(650);
        EXPECT_TRUE(shade->removed()) << "cleaned with the screen";
    }
}

// --- the knob and the social card -----------------------------------------------------------

TEST(EpisodeSelect, ReleasingTheKnobOverTheThirdSlotCentresEpisode2) {
    EpisodeVisit v({.completedRound = 36});
    ASSERT_TRUE(v.untilReady());
    auto s = v.screen();
    const double y = s->knob()->y;
    const double from = s->knob()->x;  // slot 5
    std::vector<platform::Point> path;
    // Nine points on a straight line from slot 5, ending 3 units beside slot 3. The release is off
    // the slot on purpose, so the knob has to snap to it.
    for (int i = 0; i <= 8; ++i) path.push_back({from + (s->slotX(3) + 3 - from) * i / 8.0, y});
    v.h.drag(path);
    v.stepMs(700);
    EXPECT_EQ(s->carousel()->activeSlide, 3);
    EXPECT_NEAR(s->knob()->x, s->slotX(3), 0.01);
    // The knob settles within 700 ms, but the cards need longer to swing into the centre, and the
    // tap below has to wait for them.
    v.stepMs(3000);
    const ScreenMetrics& m = Display::of(v.app()).metrics();
    EXPECT_NEAR(s->carousel()->slides()[2].hook->x, m.centerX, 1) << "Episode 2 in the centre";
    // A tap on it now starts Episode 2 (open at round 36).
    v.tapCentredCard();
    EXPECT_TRUE(s->leaving());
    EXPECT_EQ(v.app().inventory().number("episode"), 2);
}

TEST(EpisodeSelect, ATapOnALockedCardDoesNothing) {
    EpisodeVisit v({.completedRound = 1});
    ASSERT_TRUE(v.untilReady());
    auto s = v.screen();
    // At round 1 the first locked card is on slide 3, which is index 2 among the cards.
    s->carousel()->change(3, true);  // Episode 2, locked
    v.stepMs(3000);
    v.tapCentredCard();
    v.stepMs(500);
    EXPECT_FALSE(s->leaving());
    EXPECT_EQ(logged(v.h, "bluePrint"), 0);
}

TEST(EpisodeSelect, OfflineTheSocialCardsZonesOpenTheWindowThatSaysSo) {
    for (const char* name : {"facebook", "twitter", "share"}) {
        SCOPED_TRACE(name);
        EpisodeVisit v({.completedRound = 36});  // the shipped settings: no site, no pages
        ASSERT_TRUE(v.untilReady());
        v.app().data().set("language", Value("ru"));
        auto s = v.screen();
        s->carousel()->change(EpisodeSelectScene::SOCIAL_SLIDE, true);
        v.stepMs(3000);
        // The social card keeps its tap zones under their names. A wrong name or type gives null,
        // which the next line catches.
        auto zone = s->social()->props.get(name).as<platform::DisplayObject>();
        ASSERT_TRUE(zone);
        const platform::Rect r = zone->contentBounds();
        v.h.tap(r.x + r.w / 2, r.y + r.h * 0.25);
        std::shared_ptr<PopupWindowView> window;
        // Windows are looked for among the direct children of the stage root. If there were
        // several, the last one would be kept.
        for (const auto& child : v.h.engine().stage().root()->children())
            if (auto w = std::dynamic_pointer_cast<PopupWindowView>(child)) window = w;
        ASSERT_TRUE(window) << "the tap is answered";
        EXPECT_EQ(window->kind(), "web");
        // The game's own window opens with a note in it, while no native web page is started.
        EXPECT_FALSE(v.h.engine().native().activeWebPopup());
        auto note = std::dynamic_pointer_cast<TextObject>(window->message);
        ASSERT_TRUE(note);
        EXPECT_EQ(note->text(), "Эта страница недоступна без подключения к сети.");
    }
}

TEST(EpisodeSelect, TheSocialCardsZonesOpenTheirPages) {
    struct Case {
        const char* zone;
        // Fractions of the width and height: 0.5, 0.5 is the middle, and 0.25 for `share` is a
        // quarter of the way down from the top edge.
        double fx, fy;  // where in the zone's bounds
        const char* kind;
    };
    const Case cases[] = {{"facebook", 0.5, 0.5, "facebook"},
                          {"twitter", 0.5, 0.5, "twitter"},
                          {"share", 0.5, 0.25, "web"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        EpisodeVisit v({.completedRound = 36},
                       {.settings = R"({"site": "https://maker.test",
                                        "social": {"facebookPage": "https://facebook.test/maker",
                                                   "twitterPage": "https://twitter.test/maker"}})"});
        ASSERT_TRUE(v.untilReady());
        auto s = v.screen();
        s->carousel()->change(EpisodeSelectScene::SOCIAL_SLIDE, true);
        v.stepMs(3000);
        auto zone = s->social()->props.get(c.zone).as<platform::DisplayObject>();
        ASSERT_TRUE(zone);
        const platform::Rect r = zone->contentBounds();
        v.h.tap(r.x + r.w * c.fx, r.y + r.h * c.fy);
        std::shared_ptr<PopupWindowView> window;
        for (const auto& child : v.h.engine().stage().root()->children())
            if (auto w = std::dynamic_pointer_cast<PopupWindowView>(child)) window = w;
        ASSERT_TRUE(window);
        EXPECT_EQ(window->kind(), c.kind);
        // Only the web kind is checked for a native page, and its address must be the configured
        // site with nothing added.
        if (std::string(c.kind) == "web") {
            ASSERT_TRUE(v.h.engine().native().activeWebPopup());
            EXPECT_EQ(v.h.engine().native().activeWebPopup()->url, "https://maker.test");
        }
        EXPECT_FALSE(s->leaving()) << "the screen stays";
    }
}

}  // namespace
}  // namespace iq
