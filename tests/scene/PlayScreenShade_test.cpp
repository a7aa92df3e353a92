// The objectives shade on the screens over a paused, won or lost round: with a whole set
// done, round complete and game over bring the rank-up down first and come in only once the
// player has closed it (the new multiplier saved); a shade pulled down keeps the pause and
// game-over buttons from reacting (round complete's Next stays usable) and the back key
// closes it before anything else; leaving takes the shade away with its touch; and the
// autopilot closes a rank-up's shade as a player would.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "controller/InfoPopup.hpp"
#include "controller/menu/MenuBlock.hpp"
#include "controller/menu/MenuOption.hpp"
#include "events.hpp"
#include "framework/core/Data.hpp"
#include "framework/events/Manager.hpp"
#include "framework/util/Inventory.hpp"
#include "platform/Audio.hpp"
#include "platform/Engine.hpp"
#include "platform/Stage.hpp"
#include "plugin/Objectives/Objectives.hpp"
#include "plugin/Objectives/ObjectivesPullDown.hpp"
#include "plugin/Objectives/Rankings.hpp"
#include "plugin/TextDropShadow/DropShadowText.hpp"
#include "support/MenuFixture.hpp"
#include "support/PlayRun.hpp"
#include "view/WindowShadeView.hpp"

namespace iq {
namespace {

using testing::findWidget;
constexpr auto named = testing::findNamed;
constexpr int SECOND = 30;

// How much of an object shows, its groups' alpha included.
double shownAlpha(const platform::DisplayObject& o) {
    double a = o.alpha;
    for (const platform::Group* g = o.parent(); g; g = g->parent()) a *= g->alpha;
    return a;
}

// A round of Episode 2 with one of its screens over it.
struct OverPlay {
    explicit OverPlay(std::string screen, bool pilotGoesOn = false)
        : screen(std::move(screen)),
          run({.episode = 2, .round = 3,
               .pilot = {.drawLines = this->screen != "gameOver", .goOn = pilotGoesOn}}) {}

    App& app() { return run.app(); }
    test::Harness& h() { return run.harness(); }

    // The first objective of set 1 done, or every one of them.
    void markDone(bool wholeSet) {
        TablePtr flags = app().data().get(Objectives::LIST_KEY).asTable()->get(1).asTable();
        for (int p = 1; p <= static_cast<int>(flags->length()); ++p)
            flags->set(p, Value(wholeSet || p == 1));
        app().data().set(Objectives::SET_KEY, Value(1), true);
    }
    // Plays until the screen is built, the objectives marked as play reaches it.
    bool reach(bool wholeSet) {
        if (!run.until("game", "ballLaunch", 10 * SECOND)) return false;
        markDone(wholeSet);
        if (screen == "pause") {
            h().key("back");
        } else if (screen == "roundComplete") {
            app().inventory().add("score", 1200, true);
            app().manager().dispatchEvent(GAME.roundComplete);
        } else {
            app().inventory().add("lives", 1, true);  // the next ball lost ends the run
        }
        return run.until("render", "ended", 300 * SECOND, "com.scene." + screen);
    }
    std::shared_ptr<ObjectivesPullDown> shade() {
        for (const auto& child : h().engine().stage().root()->children())
            if (auto s = std::dynamic_pointer_cast<ObjectivesPullDown>(child); s && !s->removed()) return s;
        return nullptr;
    }
    void tapOn(const platform::DisplayObject& o) {
        const auto r = o.contentBounds();
        h().tap(r.x + r.w / 2, r.y + r.h / 2);
    }
    void tapHandle() {
        auto s = shade();
        ASSERT_TRUE(s);
        tapOn(*s->backdrop()->handle());
    }
    platform::DisplayPtr button(const std::string& type) {
        platform::DisplayPtr w = findWidget<MenuOption>(h(), type);
        return w ? w : findWidget<MenuBlock>(h(), type);
    }
    void tap(const std::string& type) {
        auto w = button(type);
        ASSERT_TRUE(w) << type;
        tapOn(*w);
    }
    // A voice line of the screen on any channel.
    bool voicePlaying(const std::string& stem) {
        platform::Audio& audio = h().engine().audio();
        for (int ch = 1; ch <= audio.channelCount(); ++ch)
            if (auto s = audio.soundOn(ch); s && s->name().find(stem) != std::string::npos) return true;
        return false;
    }
    // The number on round complete's tally card.
    std::string tallyScore() {
        auto card = std::dynamic_pointer_cast<platform::Group>(named(h().engine().stage().root(), "tallyCard"));
        if (card)
            for (const auto& c : card->children())
                if (auto t = std::dynamic_pointer_cast<DropShadowText>(c)) return t->text();
        return "";
    }
    std::string storedFile() {
        std::ifstream in(h().dataDir() / "data.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string screen;
    test::PlayRun run;
};

TEST(PlayScreenShade, AWholeSetDoneBringsTheRankUpFirstAndTheScreenAfterItIsClosed) {
    struct Case {
        const char* screen;
        const char* button;  // what comes in only after the rank-up
        const char* voice;
        const char* sent;    // what the button sends
    };
    for (const Case& c : {Case{"roundComplete", "Next", "sfx/roundComplete", "nextRound"},
                          Case{"gameOver", "Replay", "sfx/gameOver", "replay"}}) {
        SCOPED_TRACE(c.screen);
        OverPlay o(c.screen);
        ASSERT_TRUE(o.reach(true));
        o.run.step();
        auto shade = o.shade();
        ASSERT_TRUE(shade);
        EXPECT_TRUE(shade->down()) << "the rank-up comes down by itself";
        EXPECT_FALSE(o.voicePlaying(c.voice));
        // The new rank and its multiplier are kept at once, the tally's own multiplier stays.
        EXPECT_EQ(o.app().data().get(Objectives::SET_KEY).asNumber(), 2);
        EXPECT_EQ(o.app().data().get(Rankings::MULTIPLIER_KEY).asNumber(), 12);
        EXPECT_NE(o.storedFile().find("multiplier=12~"), std::string::npos) << "saved";

        o.run.step(4 * SECOND);  // the rank-up has played; its card is up
        auto button = o.button(c.button);
        ASSERT_TRUE(button);
        EXPECT_EQ(shownAlpha(*button), 0) << "the screen waits for the shade";
        if (std::string(c.screen) == "roundComplete") {
            EXPECT_EQ(o.tallyScore(), "0") << "no tally yet";
        }
        auto ok = named(o.h().engine().stage().root(), "OK");
        ASSERT_TRUE(ok) << "the rank card of rank 2";
        o.tapOn(*ok);
        o.run.step(SECOND);
        EXPECT_FALSE(o.app().data().get(InfoPopup::SHOWING_KEY).truthy()) << "the card closed";
        o.tap(c.button);  // still hidden: nothing
        o.run.step(SECOND);
        EXPECT_EQ(o.run.count("game", c.sent), 0);
        EXPECT_TRUE(shade->down());

        o.tapHandle();
        o.run.step(2 * SECOND);
        EXPECT_FALSE(shade->down());
        EXPECT_NEAR(shownAlpha(*button), 1, 1e-9) << "the screen came in";
        EXPECT_NEAR(shade->y, shade->restY(), 1e-9) << "at its handle";
        EXPECT_FALSE(o.voicePlaying(c.voice)) << "no voice line after a rank-up";
        if (std::string(c.screen) == "roundComplete") {
            EXPECT_EQ(o.tallyScore(), "1,200") << "the tally has begun";
        }
        o.tap(c.button);
        ASSERT_TRUE(o.run.until("game", c.sent, 2 * SECOND));
        o.run.step(SECOND);
        EXPECT_TRUE(shade->removed()) << "taken away with the screen";
        EXPECT_FALSE(shade->hasTouchListeners());
        EXPECT_FALSE(o.shade());
    }
}

TEST(PlayScreenShade, PulledDownItHoldsTheButtonsAndTheBackKeyClosesItFirst) {
    struct Case {
        const char* screen;
        const char* button;
        const char* sent;
        bool blocked;  // round complete's Next stays usable under the shade
    };
    for (const Case& c : {Case{"pause", "Resume", "resume", true}, Case{"gameOver", "Replay", "replay", true},
                          Case{"roundComplete", "Next", "nextRound", false}}) {
        SCOPED_TRACE(c.screen);
        OverPlay o(c.screen);
        ASSERT_TRUE(o.reach(false));
        o.run.step(SECOND);
        auto shade = o.shade();
        ASSERT_TRUE(shade);
        EXPECT_FALSE(shade->down()) << "a set not yet done brings no rank-up";
        EXPECT_NEAR(shade->y, shade->restY(), 1e-9) << "its handle in view";

        o.tapHandle();
        o.run.step(SECOND / 2);
        ASSERT_TRUE(shade->down());
        o.h().key("back");
        o.run.step(SECOND / 2);
        EXPECT_FALSE(shade->down()) << "the back key closed the shade";
        EXPECT_FALSE(o.h().activeAlert()) << "and did nothing else";
        o.h().key("back");
        o.run.step();
        ASSERT_TRUE(o.h().activeAlert()) << "then it is the screen's again";
        ASSERT_TRUE(o.h().answerAlert(2));

        // Tapped as the shade comes down (it does not cover the button yet): the screen's
        // veil or the button's own rest holds the tap.
        o.tapHandle();
        o.run.step(2);
        ASSERT_TRUE(shade->down());
        o.tap(c.button);
        o.run.step(SECOND);
        EXPECT_EQ(o.run.count("game", c.sent), c.blocked ? 0 : 1);
        if (c.blocked) {
            EXPECT_TRUE(shade->down());
            o.tapHandle();
            o.run.step(SECOND / 2);
            EXPECT_FALSE(shade->down());
            o.tap(c.button);
            ASSERT_TRUE(o.run.until("game", c.sent, SECOND));
        }
        o.run.step(SECOND);
        EXPECT_TRUE(shade->removed()) << "taken away with the screen";
        EXPECT_FALSE(shade->hasTouchListeners());
        EXPECT_EQ(o.run.count("game", c.sent), 1);
    }
}

TEST(PlayScreenShade, TheAutopilotClosesARankUpAndGoesOn) {
    for (const auto& [screen, sent] : {std::pair{"roundComplete", "nextRound"}, std::pair{"gameOver", "replay"}}) {
        SCOPED_TRACE(screen);
        OverPlay o(screen, true);
        ASSERT_TRUE(o.reach(true));
        ASSERT_TRUE(o.run.until("game", sent, 20 * SECOND));
        EXPECT_EQ(o.app().data().get(Objectives::SET_KEY).asNumber(), 2);
        EXPECT_EQ(o.app().data().get(Rankings::MULTIPLIER_KEY).asNumber(), 12);
    }
}

}  // namespace
}  // namespace iq
