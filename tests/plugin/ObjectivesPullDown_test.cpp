// The objectives shade in the booted game over the shipped objectives: the rank ladder as it
// shows, opening and closing by touch and by the back key, the rank-up (saved multiplier,
// achievement, the rank card, the mastered layout), sharing the rank over a recording social
// network (login first, cancelled login, no answer at all), cleaning, and the one language
// listener however often the shade is built. Pictures go to <build>/captures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "KeyRouter.hpp"
#include "controller/InfoPopup.hpp"
#include "framework/core/Data.hpp"
#include "framework/display/Display.hpp"
#include "model/Translations.hpp"
#include "platform/Native.hpp"
#include "platform/Services.hpp"
#include "plugin/FacebookConnect/FacebookConnect.hpp"
#include "plugin/Objectives/Objectives.hpp"
#include "plugin/Objectives/ObjectivesBanner.hpp"
#include "plugin/Objectives/ObjectivesPullDown.hpp"
#include "plugin/Objectives/Rankings.hpp"
#include "plugin/ObjectiveEvents.hpp"
#include "support/FakeServices.hpp"
#include "support/MenuFixture.hpp"
#include "view/PictureParts.hpp"
#include "view/WindowShadeView.hpp"

namespace iq {
namespace {

using platform::LoginOutcome;

constexpr int FRAMES_PER_S = 30;
// Turns a duration into frames to step, cutting the fraction and adding two, so a wait lasts at
// least as long as the animation it covers. 150 ms is 4.5 frames, cut to 4, so 6 are stepped.
int frames(double ms) { return static_cast<int>(ms / 1000.0 * FRAMES_PER_S) + 2; }

// A network that takes posts and never answers them.
struct MuteSocialNetwork : test::FakeSocialNetwork {
    // Counts the post without calling the base class, so nothing lands in the fake's own record:
    // `count("request")` stays 0 and `posts` is the one trace that a request was made.
    void request(const std::string&, const std::string&, const platform::SocialParams&) override {
        ++posts;
    }
    int posts = 0;
};

// A booted game whose social and game networks are fakes, with the events the tests care about
// written to `bus` in the order they were heard. A test that needs a clean store, bus or
// achievement list builds a new rig.
struct ShadeRig : testing::MenuFixture {
    explicit ShadeRig(test::HarnessOptions o = {.boot = true}, bool mutePosts = false)
        : MenuFixture(o) {
        std::unique_ptr<test::FakeSocialNetwork> s;
        if (mutePosts) {
            auto m = std::make_unique<MuteSocialNetwork>();
            mute = m.get();
            s = std::move(m);
        } else {
            s = std::make_unique<test::FakeSocialNetwork>();
        }
        auto g = std::make_unique<test::FakeGameNetwork>();
        // The plain pointers are taken before the moves below hand both fakes to the engine, which
        // owns them from then on. `mute` stays null unless the rig was asked for a network that
        // never answers.
        social = s.get();
        network = g.get();
        h.engine().services().setSocial(std::move(s));
        h.engine().services().setGameNetwork(std::move(g));
        for (const char* name : {"pullDown", "facebook", "FacebookConnect"})
            app().manager().listen(listeners, name, [this](const AppEvent& e) {
                // A line is the name, then the phase or, for an event without one, its type.
                // FacebookConnect lines also carry the outcome, true if either `value` or
                // `success` is, which gives for instance "FacebookConnect/login=true".
                std::string line = e.name + "/" + (e.hasPhase() ? e.phase : e.get("type").asText());
                if (e.name == "FacebookConnect")
                    line += "=" + std::string((e.get("value").asBool() || e.get("success").asBool()) ? "true" : "false");
                bus.push_back(line);
            });
    }
    Objectives& objectives() {
        auto obj = app().registry().get(Objectives::GLOBAL_NAME).as<Objectives>();
        EXPECT_TRUE(obj);
        return *obj;
    }
    // Every flag of a set done, as if the player had completed it.
    void completeSet(int set) {
        // Sets and flags count from 1. The flags are changed in place in the live table and then
        // saved, so both the running game and the file see the set as done; the current set does
        // not move until `nextList` or a rank-up.
        TablePtr list = app().data().get(Objectives::LIST_KEY).asTable();
        TablePtr flags = list->get(set).asTable();
        for (int p = 1; p <= static_cast<int>(flags->length()); ++p) flags->set(p, Value(true));
        app().data().save();
    }
    // The player on a rank with nothing of it done.
    void reachRank(int rank) {
        // Completing only the sets below `rank` makes `nextList` stop at the first one with
        // something undone. For rank 3 that is sets 1 and 2 done and set 3 armed. The function
        // returns void because ASSERT_EQ needs that.
        for (int s = 1; s < rank; ++s) completeSet(s);
        objectives().nextList();
        ASSERT_EQ(objectives().currentSet(), rank);
    }
    ObjectivesPullDownPtr attach(ObjectivesShadeHost host = {}) {
        // The shade is tied to `scope`, so `scope.clear()` plays the host leaving and takes the
        // shade with it. The two frames after showing the handle bring it to rest before a test
        // taps it.
        auto s = ObjectivesPullDown::attach(app(), scope, std::move(host));
        s->showHandle(0, 1);
        h.step(2);
        return s;
    }
    void tapHandle(const ObjectivesPullDown& s) { tapOn(*s.backdrop()->handle()); }
    // Reads the file on disk and not the store in memory, so a match proves that a save has
    // happened. A missing file gives an empty string.
    std::string storedFile() {
        std::ifstream in(h.dataDir() / "data.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool heard(const std::string& line) const {
        return std::find(bus.begin(), bus.end(), line) != bus.end();
    }

    test::FakeSocialNetwork* social = nullptr;
    MuteSocialNetwork* mute = nullptr;
    test::FakeGameNetwork* network = nullptr;
    Scope scope;
    std::vector<std::string> bus;
};

const std::filesystem::path SHOTS = std::filesystem::path(IQ_BINARY_DIR) / "captures";
std::filesystem::path shot(const std::string& name) {
    // Does no harm when the folder is already there, so each picture can ask for it and no test
    // depends on another having run first.
    std::filesystem::create_directories(SHOTS);
    return SHOTS / (name + ".png");
}

TEST(ObjectivesPullDown, RankOneListsTheFirstSetAndTicksWhatIsDoneRowsNeverOverlap) {
    for (const char* language : {"en", "de", "ru", "ja"}) {
        SCOPED_TRACE(language);
        ShadeRig r;
        // The language has to be set before the shade is made, since its texts are laid out while
        // it is built.
        r.app().data().set("language", Value(std::string(language)), true);
        auto shade = ObjectivesPullDown::make(r.app());
        // Resting with its lowest 50 points in view.
        const ScreenMetrics& m = Display::of(r.app()).metrics();
        // y is the top edge and grows downwards. With the screen top at 0 and a shade 400 high, it
        // rests at -350 and its lower edge lies at 50.
        EXPECT_DOUBLE_EQ(shade->y, m.screenTop - shade->shadeHeight() + 50);
        EXPECT_EQ(shade->multiplierValue()->text(), "10x");
        EXPECT_EQ(shade->rankTitle()->text(), translate(r.app(), "Square One"));
        const ObjectiveSet set = r.objectives().getModel()[0];
        ASSERT_EQ(shade->rows().size(), set.size());
        for (std::size_t i = 0; i < set.size(); ++i) {
            EXPECT_EQ(shade->rows()[i].text, set[i].name);
            EXPECT_FALSE(shade->rows()[i].ticked);
            if (i > 0) {
                // A name may wrap to more lines in one language than in another, so each row is
                // held against the real bottom of the row above and not against a fixed spacing.
                const auto& above = shade->rows()[i - 1].box;
                EXPECT_GE(shade->rows()[i].box.y, above.y + above.h) << "row " << i + 1;
            }
        }
        shade->clean();

        r.completeSet(1);
        TablePtr flags = r.app().data().get(Objectives::LIST_KEY).asTable()->get(1).asTable();
        // Taking one flag back leaves the set unfinished, so no rank-up is due, and shows that
        // each tick follows its own flag. The change is not saved: the shade reads the live table.
        flags->set(1, Value(false));
        auto again = ObjectivesPullDown::make(r.app());
        ASSERT_EQ(again->rows().size(), set.size());
        EXPECT_FALSE(again->rows()[0].ticked);
        for (std::size_t i = 1; i < set.size(); ++i) EXPECT_TRUE(again->rows()[i].ticked);
        again->clean();
    }
}

TEST(ObjectivesPullDown, EveryObjectiveFitsTheListInEveryLanguage) {
    ShadeRig r;
    Data& data = r.app().data();
    for (auto code : LanguageTable::LANGUAGE_CODES) {
        data.set("language", Value(std::string(code)), true);
        // Stops below the mastered rank, whose layout has no list to measure. Writing the set
        // number straight into the store shows each rank's list without completing the sets before
        // it.
        for (int rank = 1; rank < Rankings::MASTERED; ++rank) {
            data.set(Objectives::SET_KEY, Value(rank), true);
            auto shade = ObjectivesPullDown::make(r.app());
            SCOPED_TRACE(std::string(code) + ", rank " + std::to_string(rank));
            for (const auto& row : shade->rows())
                EXPECT_LE(row.box.x + row.box.w, 226) << row.text << ": wider than the panel";
            // Each text starts on its tick's line: no empty line above a name without spaces.
            for (int i = 1; i <= shade->list()->numChildren(); ++i) {
                auto p = std::dynamic_pointer_cast<ParagraphGroup>(shade->list()->child(i));
                if (!p) continue;
                auto first = std::dynamic_pointer_cast<TextObject>(p->child(1));
                ASSERT_TRUE(first);
                EXPECT_NE(first->text().find_first_not_of(' '), std::string::npos)
                    << p->text << ": its first line is empty";
            }
            const platform::Rect list = shade->list()->contentBounds();
            const platform::Rect share = shade->shareButton()->contentBounds();
            EXPECT_LE(list.y + list.h, share.y) << "the list runs into the share button";
            shade->clean();
        }
    }
}

TEST(ObjectivesPullDown, OpensByTouchVeilsTheHostAndTheBackKeyClosesItFirst) {
    ShadeRig r;
    int hostBacks = 0;
    // Stands for the host's own back handler. It counts the Down phase alone, so one press adds
    // one however many phases the key sends.
    const NavToken hostToken = setNavButton(r.app(), [&](const platform::KeyEvent& e) {
        if (e.keyName == "back" && e.phase == platform::KeyPhase::Down) ++hostBacks;
        return true;
    });
    auto veil = Display::of(r.app()).newRect(0, 0, 320, 480, "tl");
    veil->alpha = 0;
    std::vector<bool> told;
    auto shade = r.attach({.veil = veil, .onPullDown = [&](bool d) { told.push_back(d); }});
    const double rest = shade->restY();
    EXPECT_DOUBLE_EQ(shade->y, rest);

    r.tapHandle(*shade);
    // `down()` turns true when the slide starts, `listening()` only when it has ended. Between the
    // two the shade counts as open but takes no touch, so a second tap cannot turn it round
    // halfway.
    EXPECT_TRUE(shade->down());
    EXPECT_TRUE(r.heard("pullDown/in"));
    EXPECT_FALSE(shade->listening()) << "no touches while it slides";
    r.h.step(frames(ObjectivesPullDown::IN_MS));
    EXPECT_DOUBLE_EQ(shade->y, shade->downY());
    EXPECT_TRUE(shade->listening());
    EXPECT_NEAR(veil->alpha, 0.7, 1e-9);

    r.h.key("back");
    r.h.step(frames(ObjectivesPullDown::OUT_MS));
    EXPECT_EQ(hostBacks, 0) << "the back key closed the shade instead";
    EXPECT_FALSE(shade->down());
    EXPECT_DOUBLE_EQ(shade->y, rest);
    EXPECT_TRUE(r.heard("pullDown/out"));
    EXPECT_NEAR(veil->alpha, 0, 1e-9);
    // One call for each direction, in order: the host is told neither twice nor again when the
    // slide ends.
    EXPECT_EQ(told, (std::vector<bool>{true, false}));

    r.h.key("back");
    r.h.step();
    EXPECT_EQ(hostBacks, 1) << "the host's handler is back";
    // Under its own token, so the host still clears only its own.
    clearNavButton(r.app(), hostToken);
    // An empty handler proves that the shade put the host's back under the host's own token. Had
    // it been registered again under a new one, clearing with `hostToken` would have left it in
    // place.
    EXPECT_FALSE(navButton(r.app()));

    // A host that takes the shade's touch away leaves it shut.
    shade->detachTouch();
    r.tapHandle(*shade);
    r.h.step(20);
    EXPECT_FALSE(shade->down());
}

TEST(ObjectivesPullDown, TakenAwayWhileDownItGivesTheHostItsVeilAndBackKeyBack) {
    ShadeRig r;
    int hostBacks = 0;
    setNavButton(r.app(), [&](const platform::KeyEvent& e) {
        if (e.keyName == "back" && e.phase == platform::KeyPhase::Down) ++hostBacks;
        return true;
    });
    auto veil = Display::of(r.app()).newRect(0, 0, 320, 480, "tl");
    veil->alpha = 0;
    auto shade = r.attach({.veil = veil});
    // The shade must be fully down first, because only then has it dimmed the veil and taken the
    // back key. `hideAway` then has to undo both without the usual closing.
    r.tapHandle(*shade);
    r.h.step(frames(ObjectivesPullDown::IN_MS));
    ASSERT_TRUE(shade->down());
    shade->hideAway(150);  // the host leaves with the shade down
    r.h.step(frames(150));
    EXPECT_FALSE(shade->down());
    // Above its resting place by the whole shown part of the handle, with one point of slack, so
    // nothing of it is left on the screen.
    EXPECT_LT(shade->y, shade->restY() - ObjectivesPullDown::HANDLE_SHOWN + 1) << "out of sight";
    EXPECT_NEAR(veil->alpha, 0, 1e-9);
    r.h.key("back");
    r.h.step();
    EXPECT_EQ(hostBacks, 1) << "the host's back key works again";
}

struct RankUpCase {
    int from;
    int multiplier;      // after the rank-up
    std::string value;   // the multiplier value shown once it has played
    bool card;           // the "Improve your rank" card opens
};

TEST(ObjectivesPullDown, RankUpSavesTheMultiplierUnlocksTheRankAndPlaysItsLayout) {
    // Three kinds of rank-up: one that opens the card, one that does not, and the step to the top
    // rank, where the value drops the word "Score" and the layout changes.
    const RankUpCase cases[] = {
        {1, 12, "Score x12", true},
        {4, 18, "Score x18", false},
        {9, 28, "x28", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("from rank " + std::to_string(c.from));
        ShadeRig r;
        r.reachRank(c.from);
        // The set is finished but the rank has not moved, which is what makes a rank-up due. It is
        // settled by the tap that opens the shade, not by the completion.
        r.completeSet(c.from);
        auto shade = r.attach();
        ASSERT_TRUE(ObjectivesPullDown::rankUpDue(r.app()));
        r.tapHandle(*shade);
        const int to = c.from + 1;
        // Settled and saved at once, before any of the animation.
        EXPECT_EQ(r.objectives().currentSet(), to);
        EXPECT_EQ(r.app().data().get(Rankings::MULTIPLIER_KEY).asNumber(), c.multiplier);
        // The closing "~" ends the value in the file, so a search for 12 cannot be met by 120.
        EXPECT_NE(r.storedFile().find("multiplier=" + std::to_string(c.multiplier) + "~"), std::string::npos)
            << "saved";
        ASSERT_EQ(r.network->achievements.size(), 1u);
        // The ids keep six digits by dropping a zero for two-figure ranks: rank 2 gives "200002"
        // and rank 10 gives "200010".
        EXPECT_EQ(r.network->achievements[0].id, (to < 10 ? "20000" : "2000") + std::to_string(to));
        // Down, a second, the fade out, then the new rank.
        r.h.step(frames(ObjectivesPullDown::IN_MS + ObjectivesPullDown::RANK_UP_WAIT_MS));
        // The store already holds the new rank while the screen still shows the old one. The title
        // changes only between the two fades, which is why the next step covers both of them.
        EXPECT_EQ(shade->rankTitle()->text(), translate(r.app(), Rankings::title(c.from)));
        r.h.step(frames(2 * ObjectivesPullDown::RANK_UP_FADE_MS));
        EXPECT_EQ(shade->rankTitle()->text(), translate(r.app(), Rankings::title(to)));
        EXPECT_EQ(shade->multiplierValue()->text(), c.value);
        EXPECT_NEAR(shade->rankTitle()->alpha, 1, 1e-9);
        if (to < Rankings::MASTERED) {
            // Ranks count from 1 and the model's vector from 0, so rank 2 lists `model()[1]`.
            ASSERT_EQ(shade->rows().size(), r.objectives().model()[static_cast<std::size_t>(to - 1)].size());
            EXPECT_TRUE(shade->starburst());
            EXPECT_FALSE(shade->mastered());
        } else {
            EXPECT_FALSE(shade->list());
            EXPECT_TRUE(shade->mastered());
            EXPECT_FALSE(shade->starburst());
            EXPECT_NEAR(picture::contentWidth(*shade->badge()), 90, 0.5);
        }
        EXPECT_EQ(r.app().data().get(InfoPopup::SHOWING_KEY).truthy(), c.card);
        if (c.card) {
            EXPECT_FALSE(shade->listening()) << "until the card is closed";
            r.h.step(frames(1500));
            // OK on the card.
            const auto* popup = [&]() -> const platform::DisplayObject* {
                // The shade does not hand out its card, so it is looked for by type among the
                // stage's children. No match gives null, which the assertion below stops at before
                // the tap.
                for (const auto& child : r.h.engine().stage().root()->children())
                    if (auto p = std::dynamic_pointer_cast<InfoPopup>(child)) return p->okButton().get();
                return nullptr;
            }();
            ASSERT_TRUE(popup);
            r.tapOn(*popup);  // OK
            r.h.step(10);
        } else if (to == Rankings::MASTERED) {
            // The mastered layout plays on after the fades, and touch returns only when it has
            // ended, so this rank needs another second where the others do not.
            EXPECT_FALSE(shade->listening());
            r.h.step(frames(1000));
        }
        EXPECT_TRUE(shade->listening());
        EXPECT_TRUE(shade->down()) << "after a rank-up the shade stays down";
        // The rank is kept: a shade built now shows it the same.
        auto later = ObjectivesPullDown::make(r.app());
        // A shade built at rest writes the number first, "12x", and not the "Score x12" that the
        // rank-up leaves on screen.
        EXPECT_EQ(later->multiplierValue()->text(), std::to_string(c.multiplier) + "x");
        EXPECT_EQ(static_cast<bool>(later->mastered()), to == Rankings::MASTERED);
        later->clean();
    }
}

TEST(ObjectivesPullDown, CleanStopsTheStarburstAndEveryPendingStep) {
    ShadeRig r;
    r.reachRank(3);
    r.completeSet(3);
    auto shade = r.attach();
    r.tapHandle(*shade);
    r.h.step(frames(ObjectivesPullDown::IN_MS + ObjectivesPullDown::RANK_UP_WAIT_MS +
                    2 * ObjectivesPullDown::RANK_UP_FADE_MS));
    // Held by its own pointer so that its rotation can still be read after the shade has been
    // cleaned.
    platform::DisplayPtr burst = shade->starburst();
    ASSERT_TRUE(burst);
    const double turned = burst->rotation;
    r.h.step(3);
    EXPECT_GT(burst->rotation, turned) << "it turns every frame";
    r.scope.clear();  // the host leaves
    const double stopped = burst->rotation;
    r.h.step(10);
    EXPECT_EQ(burst->rotation, stopped);
    EXPECT_TRUE(shade->removed());

    // Cleaned halfway through a rank-up: the rank and multiplier are already kept.
    ShadeRig q;
    q.reachRank(5);
    q.completeSet(5);
    auto half = q.attach();
    q.tapHandle(*half);
    q.h.step(5);
    q.scope.clear();
    // Far longer than the steps the rank-up still had to play, so a timer that outlived the clean
    // would have fired by now.
    q.h.step(frames(3000));
    EXPECT_EQ(q.objectives().currentSet(), 6);
    EXPECT_EQ(q.app().data().get(Rankings::MULTIPLIER_KEY).asNumber(), 20);
}

struct ShareCase {
    const char* what;
    LoginOutcome login;
    bool mute;  // the network never answers the post
    std::vector<std::string> heard;
};

TEST(ObjectivesPullDown, SharingTheRankAlwaysEndsTheActivityIndicator) {
    // Each case gives the whole bus from opening to end, so an extra, missing or reordered event
    // fails it. A share counts as done only if the list ends in "facebook/rankShared".
    const ShareCase cases[] = {
        {"logged out, then a login", LoginOutcome::LoggedIn, false,
         {"pullDown/in", "FacebookConnect/login=true", "FacebookConnect/postPhotoToWall=true",
          "pullDown/out", "facebook/rankShared"}},
        // The dropped post is answered inside the login's dispatch, so a later hearer has
        // the answer first.
        {"a cancelled login", LoginOutcome::Cancelled, false,
         {"pullDown/in", "FacebookConnect/postPhotoToWall=false", "FacebookConnect/login=false"}},
        {"a failed login", LoginOutcome::Failed, false,
         {"pullDown/in", "FacebookConnect/postPhotoToWall=false", "FacebookConnect/login=false"}},
        {"no answer", LoginOutcome::LoggedIn, true,
         {"pullDown/in", "FacebookConnect/login=true", "FacebookConnect/postPhotoToWall=false"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShadeRig r({.boot = true}, c.mute);
        auto shade = r.attach();
        r.tapHandle(*shade);
        r.h.step(frames(ObjectivesPullDown::IN_MS));
        platform::Native& native = r.h.engine().native();
        r.tapOn(*shade->shareButton());
        // The indicator is already on while the question waits for its answer, so each way out
        // from here has to turn it off.
        EXPECT_TRUE(native.activityIndicator());
        auto alert = r.h.activeAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message, translate(r.app(), "Would you like to share your rank on Facebook?"));
        EXPECT_EQ(alert->buttons, (std::vector<std::string>{"Yes", "No"}));
        // The outcome must be set before the answer, because "Yes", button 1, is what starts the
        // login.
        r.social->nextLogin = c.login;
        ASSERT_TRUE(r.h.answerAlert(1));
        r.h.step();  // the alert's answer
        EXPECT_EQ(r.social->count("login"), 1) << "logged out: a login first";
        // A network that stays silent is given up only after the full post timeout; the other
        // outcomes arrive within a few frames.
        r.h.step(c.mute ? frames(FacebookConnect::POST_TIMEOUT_MS) : 4);
        EXPECT_FALSE(native.activityIndicator());
        // After a good share the shade waits and then closes by itself. The same time passes in
        // the failed cases, to show that there it stays open.
        r.h.step(frames(ObjectivesPullDown::SHARED_CLOSE_MS + ObjectivesPullDown::OUT_MS));
        EXPECT_EQ(r.bus, c.heard);
        const bool shared = c.heard.back() == "facebook/rankShared";
        EXPECT_EQ(shade->down(), !shared) << "a failed share leaves the shade open";
        if (shared) {
            auto done = r.h.activeAlert();
            ASSERT_TRUE(done);
            EXPECT_EQ(done->message, translate(r.app(), "Your rank has been shared."));
            const auto& post = r.social->calls().back();
            EXPECT_EQ(post.path, "me/feed");
            EXPECT_EQ(post.params[0].second, "I've achieved rank: Square One in Inkquake");
        } else {
            EXPECT_FALSE(r.h.activeAlert());
            // Zero for a cancelled or failed login because the post was never sent. In the silent
            // case it was sent, but only `posts` shows it.
            EXPECT_EQ(r.social->count("request"), 0);
            if (c.mute) {
                EXPECT_EQ(r.mute->posts, 1);
            }
        }
    }
}

TEST(ObjectivesPullDown, OneLanguageListenerHoweverOftenItIsBuilt) {
    ShadeRig r;
    Manager& bus = r.app().manager();
    const std::size_t before = bus.listenerCount("translations");
    for (int i = 0; i < 5; ++i) ObjectivesPullDown::make(r.app())->clean();
    EXPECT_EQ(bus.listenerCount("translations"), before);
    // A language change renames the objectives in the next shade, still with one listener.
    Translations::of(r.app()).changeLanguage("de");
    auto shade = ObjectivesPullDown::make(r.app());
    // Counted while the shade is alive, so this shows that a shade adds no listener of its own,
    // not merely that cleaning removes one.
    EXPECT_EQ(bus.listenerCount("translations"), before);
    ASSERT_FALSE(shade->rows().empty());
    const std::string key = r.objectives().model()[0][0].key;
    // The key stays the same in each language, so the expected text comes from the table and not
    // from the model's own name.
    EXPECT_EQ(shade->rows()[0].text, Translations::of(r.app()).table().text(key, "de"));
    shade->clean();
}

// The shade pulled down over the title with the first set's second objective ticked, then
// the first objective completing with its banner up: pictured as objectives-shade<suffix>
// and objectives-banner<suffix>.
ObjectivesPullDownPtr shadeAndBanner(ShadeRig& r, const std::string& suffix) {
    r.h.step(70);  // the title is up behind
    TablePtr list = r.app().data().get(Objectives::LIST_KEY).asTable();
    // Must come before `attach`, since the rows take their ticks when the shade is built.
    list->get(1).asTable()->set(2, Value(true));
    auto shade = r.attach();
    r.tapHandle(*shade);
    r.h.step(frames(ObjectivesPullDown::IN_MS));
    EXPECT_TRUE(r.h.capture(shot("objectives-shade" + suffix)));
    const auto img = test::loadPng(shot("objectives-shade" + suffix));
    // Paper behind the caption, the navy panel behind the list.
    const auto paper = img.average(40, 120, 20, 20);
    // The sum of three channels of at most 255, so over 500 means about 167 or more each: light
    // paper, which the navy panel could not reach.
    EXPECT_GT(paper.r + paper.g + paper.b, 500);

    // An objective completes: its banner rises from the bottom.
    const ObjectiveRecord first = r.objectives().model()[0][0];
    for (const auto& p : first.trigger)
        for (int i = 0; i < first.goal; ++i) r.app().manager().dispatchEvent(testing::eventOf(p));
    EXPECT_TRUE(r.objectives().isDone(1, 1));
    r.h.step(frames(1900));
    EXPECT_TRUE(r.h.capture(shot("objectives-banner" + suffix)));
    return shade;
}

// Pictures at 640 x 960: the shade pulled down with a tick, the completion banner over it,
// a rank-up as its starburst turns, and the top rank.
TEST(ObjectivesPullDown, Captures) {
    ShadeRig r({.width = 640, .height = 960, .boot = true});
    auto shade = shadeAndBanner(r, "");
    // The helper returns a shade and so can only use EXPECT. This stops the test here if one of
    // those failed.
    ASSERT_FALSE(::testing::Test::HasFailure());

    // Closed and opened again with the set done: the rank-up.
    r.tapHandle(*shade);
    r.h.step(frames(ObjectivesPullDown::OUT_MS));
    // Done while the shade is shut, so the next opening finds a rank-up due. The same shade is
    // used again: it checks at each opening, not when built.
    r.completeSet(1);
    r.h.step(frames(5000));  // the banner has gone
    r.tapHandle(*shade);
    r.h.step(frames(ObjectivesPullDown::IN_MS + ObjectivesPullDown::RANK_UP_WAIT_MS +
                    2 * ObjectivesPullDown::RANK_UP_FADE_MS + 300));
    ASSERT_TRUE(shade->starburst());
    ASSERT_TRUE(r.h.capture(shot("objectives-rankup")));
    // Takes the first shade away, so the mastered picture holds only the new one.
    r.scope.clear();

    r.reachRank(10);
    // Rank 10 was reached here without playing the rank-ups that store the multiplier, so it is
    // put in by hand for the picture to show the right value.
    r.app().data().set(Rankings::MULTIPLIER_KEY, Value(Rankings::multiplierFor(10)), true);
    auto top = r.attach();
    r.tapHandle(*top);
    r.h.step(frames(ObjectivesPullDown::IN_MS));
    ASSERT_TRUE(r.h.capture(shot("objectives-mastered")));
}

// The in-round banner: every objective's name, in every language, starts on the banner's
// first line and stays inside its pill.
TEST(ObjectivesBanner, EveryNameFitsItsPillInEveryLanguage) {
    ShadeRig r;
    Data& data = r.app().data();
    std::string json;
    {
        std::ifstream in(std::filesystem::path(IQ_RESOURCE_DIR) / "model" / "objectives.json");
        json.assign(std::istreambuf_iterator<char>(in), {});
    }
    const LanguageTable& table = Translations::of(r.app()).table();
    for (auto code : LanguageTable::LANGUAGE_CODES) {
        data.set("language", Value(std::string(code)), true);
        // The model is read again for each language with the table as translator, so the names
        // come out in `code` without changing the language of the whole game.
        const auto read = readObjectivesModel(json, [&](const std::string& key) {
            return std::optional<std::string>(table.text(key, code));
        });
        ASSERT_TRUE(read.error.empty()) << read.error;
        for (std::size_t set = 0; set < read.model.size(); ++set) {
            for (std::size_t target = 0; target < read.model[set].size(); ++target) {
                // A new banner for each name, because a banner queues its completions and would
                // show the second one only after the first had run its time.
                ObjectivesBanner banner(r.app());
                banner.setModel(read.model);
                AppEvent e("objective", "complete");
                // The event counts rank and target from 1: set 0, target 2 in the vectors is sent
                // as rank 1, target 3.
                e.with("rank", Value(static_cast<double>(set + 1)));
                e.with("target", Value(static_cast<double>(target + 1)));
                r.app().manager().dispatchEvent(e);
                const platform::GroupPtr& g = banner.showing();
                ASSERT_TRUE(g);
                const std::string& name = read.model[set][target].name;
                SCOPED_TRACE(std::string(code) + ": " + name);
                // Glass first, the name's paragraph last.
                const platform::Rect pill = g->child(1)->contentBounds();
                auto text = std::dynamic_pointer_cast<ParagraphGroup>(g->child(g->numChildren()));
                ASSERT_TRUE(text);
                auto firstLine = std::dynamic_pointer_cast<TextObject>(text->child(1));
                ASSERT_TRUE(firstLine);
                EXPECT_NE(firstLine->text().find_first_not_of(' '), std::string::npos)
                    << "the name's first line is empty";
                const platform::Rect box = text->contentBounds();
                // The text must end at least 4 points inside the pill: with a right end at 300 it
                // may reach 296. The tiny slack in the two checks below only absorbs rounding.
                EXPECT_LE(box.x + box.w, pill.x + pill.w - 4) << "past the pill's right end";
                EXPECT_GE(box.y, pill.y - 1e-6);
                EXPECT_LE(box.y + box.h, pill.y + pill.h + 1e-6);
            }
        }
    }
}

// In Japanese: the shade pulled down with one tick, and the banner of an objective.
TEST(ObjectivesPullDown, JapaneseCaptures) {
    ShadeRig r({.width = 640, .height = 960, .boot = true});
    r.app().data().set("language", Value(std::string("ja")), true);
    // The suffix keeps these pictures beside the English ones instead of writing over them.
    shadeAndBanner(r, "-ja");
}

}  // namespace
}  // namespace iq
