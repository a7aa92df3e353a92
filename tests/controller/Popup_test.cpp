// The in-game announcements: which event shows which kind, the entrance and hold times, the
// replacement of one on screen, the fever announcement refusing others, the progress dots of
// the round announcement, and "Ready" / "Go" around a resume.
#include "controller/Popup.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/PlayFixture.hpp"
#include "platform/Image.hpp"
#include "plugin/TextDropShadow/DropShadowText.hpp"

namespace iq {
namespace {

// Sends game events to the popup and follows the resulting announcement through its entrance, hold
// and removal. An event changes the current announcement at once, so its kind, delay and starting
// look are read before any frame runs; stepMs then plays the animation. The popup also remembers
// things between announcements, such as whether "almost" was offered this round or the game was
// lost, so the order of events within a test matters and unrelated cases use a new fixture.
struct Announcing : testing::PlayFixture {
    Announcing() : popup(Popup::of(*app)) {}
    AnnouncementPtr current() { return popup.current(); }
    std::string currentName() { return current() ? current()->name : std::string("none"); }
    // The texts of an announcement (the drop-shadow group or the three layers).
    std::vector<platform::DisplayPtr> texts(const Announcement& a) {
        std::vector<platform::DisplayPtr> out;
        // Children come in drawing order, so the last text found is the top layer. The bar, dots
        // and marker are images and are left out.
        for (const auto& c : a.children())
            if (std::dynamic_pointer_cast<DropShadowText>(c) ||
                std::dynamic_pointer_cast<TextObject>(c))
                out.push_back(c);
        return out;
    }
    Popup& popup;
};

// One event and the announcement expected from it. The times are in milliseconds. Only the sign of
// dy is used: above 0, the text must lie below the centre of the screen. One layer means a
// drop-shadow text, three mean plain texts stacked on each other.
struct KindCase {
    AppEvent event;
    const char* name;
    const char* text;
    double dy, delay, hold;
    std::size_t layers;
};

TEST(PopupTest, EachEventShowsItsKindWithItsTextPlaceAndTimes) {
    const std::vector<KindCase> cases = {
        {GAME.startRound, "round", "Round 1", 20, 300, 1500, 1},
        {GAME.feverMode, "fever", "Fever Mode", 50, 300, 800, 3},
        {GAME.roundComplete, "clear", "Round Clear!", 0, 200, 1300, 1},
        {AppEvent(POWERUP).with("type", "pointsBall"), "points", "Double Points", 50, 300, 750, 3},
        {GAME.resume, "ready", "Ready", 50, 100, 300, 1},
        {GAME.roundTime, "almost", "Almost there!", 50, 300, 500, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh popup for each kind, because an announcement still on screen would lengthen the
        // next one's delay or refuse it.
        Announcing f;
        f.send(c.event);
        auto a = f.current();
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->name, c.name);
        EXPECT_EQ(a->delay, c.delay);
        EXPECT_EQ(a->hold, c.hold);
        // No frame has run yet, so the announcement is still transparent and at its starting
        // scale.
        EXPECT_EQ(a->alpha, 0);
        EXPECT_EQ(a->xScale, Popup::START_SCALE);
        auto texts = f.texts(*a);
        ASSERT_EQ(texts.size(), c.layers);
        const platform::DisplayPtr& top = texts.back();
        if (auto s = std::dynamic_pointer_cast<DropShadowText>(top))
            EXPECT_EQ(s->text(), c.text);
        else
            EXPECT_EQ(std::dynamic_pointer_cast<TextObject>(top)->text(), c.text);
        const platform::Rect box = top->contentBounds();
        EXPECT_NEAR(box.x + box.w / 2, f.display().metrics().centerX, 1.5);
        if (c.dy > 0) {
            EXPECT_GT(box.y + box.h / 2, f.display().metrics().centerY);
        }
        // Each text fits 70 % of the screen width.
        for (const auto& t : texts) EXPECT_LE(t->width() * t->xScale, 0.7 * f.display().metrics().screenWidth + 1e-6);
    }
    // Other phases and power-up types show nothing.
    Announcing f;
    for (const AppEvent& e : {AppEvent(GAME.ballLaunch), AppEvent(GAME.loseLife),
                              AppEvent(POWERUP).with("type", "slowmo"), AppEvent(POWERUP.begin)})
        f.send(e);
    // Checked once after all four events, since any of them that showed something would still be
    // on screen.
    EXPECT_EQ(f.current(), nullptr);
}

TEST(PopupTest, AnUndisturbedRoundAnnouncementLivesItsWholeCourse) {
    Announcing f;
    f.send(GAME.startRound);
    auto a = f.current();
    f.stepMs(650);  // entrance delay 300 + 300 of bounce: fully in
    EXPECT_NEAR(a->alpha, 1, 1e-9);
    EXPECT_NEAR(a->xScale, 1, 1e-9);
    // Written as a difference so that the numbers read as times since the event. At 2100 ms the
    // entrance and the hold are over (300 + 300 + 1500) and only the 75 ms of shrinking remain.
    f.stepMs(2100 - 650);
    EXPECT_FALSE(a->removed());
    f.stepMs(2200 - 2100);  // 300 + 300 + 1500 + 75 = 2175 ms
    EXPECT_TRUE(a->removed());
    EXPECT_EQ(f.current(), nullptr);
}

TEST(PopupTest, ReplacementWaitsLongerAndFeverRefusesAllButTheClear) {
    Announcing f;
    f.send(GAME.startRound);
    auto round = f.current();
    f.send(GAME.feverMode);
    auto fever = f.current();
    EXPECT_EQ(fever->name, "fever");
    EXPECT_EQ(fever->delay, 450) << "an announcement that replaces one enters 450 ms later";
    EXPECT_FALSE(round->removed()) << "the replaced one holds, then shrinks away";
    f.stepMs(1650);
    EXPECT_TRUE(round->removed());

    // Fever on screen: the round time running out is refused, and not offered again.
    Announcing g;
    g.send(GAME.feverMode);
    fever = g.current();
    g.stepMs(100);
    g.send(GAME.roundTime);
    EXPECT_EQ(g.current(), fever);
    // A refused offer still counts as the one offer of the round.
    EXPECT_TRUE(g.popup.almostOffered());
    g.send(AppEvent(POWERUP).with("type", "pointsBall"));
    EXPECT_EQ(g.current(), fever);
    // The clear is the one kind that replaces it; its delay stays 200.
    g.send(GAME.roundComplete);
    EXPECT_EQ(g.currentName(), "clear");
    EXPECT_EQ(g.current()->delay, 200);
    // Lets the clear run out first, so that the empty result below can only come from the refusal.
    g.stepMs(3000);
    g.send(GAME.roundTime);
    EXPECT_EQ(g.current(), nullptr) << "almost is offered once a round";
    g.send(GAME.startRound);
    // Outlasts the new round's own announcement of 2175 ms, so "almost" does not have to replace
    // anything.
    g.stepMs(3000);
    g.send(GAME.roundTime);
    EXPECT_EQ(g.currentName(), "almost") << "a new round offers it again";
}

// The dots of a round announcement: open dots grow in, filled ones hide beneath them.
struct Dots {
    std::vector<std::shared_ptr<platform::Image>> open, filled;
    std::shared_ptr<platform::Image> marker;
};
// Sorts the images of a round announcement by their order and position alone. Round 1 has 11
// images: bar, 9 open dots, marker. Round 9 has 19, as 8 filled dots are added.
Dots dotsOf(const Announcement& a) {
    Dots d;
    std::vector<std::shared_ptr<platform::Image>> images;
    for (const auto& c : a.children())
        if (auto img = std::dynamic_pointer_cast<platform::Image>(c)) images.push_back(img);
    // bar, then (filled?, open) per round, then the marker
    d.marker = images.back();
    // Starts after the bar and stops before the marker. Writing i + 1 < size avoids the
    // wrap-around that size - 1 would give on an empty list.
    for (std::size_t i = 1; i + 1 < images.size(); ++i) {
        // A filled dot is followed by the open one at the same x, so an image is open when the
        // next one lies elsewhere. The image just before the marker is open by position, because
        // the marker may share its x.
        bool isOpen = i + 1 == images.size() - 1 || images[i + 1]->x != images[i]->x;
        (isOpen ? d.open : d.filled).push_back(images[i]);
    }
    return d;
}

TEST(PopupTest, RoundDotsFillUpToTheCurrentRound) {
    {
        Announcing f;
        // Taken before the event, so later sizes show what the announcement itself added to the
        // loop.
        const std::size_t ops = f.app->loop().size();
        f.send(GAME.startRound);
        Dots d = dotsOf(*f.current());
        EXPECT_EQ(d.open.size(), 9u);
        EXPECT_EQ(d.filled.size(), 0u);
        EXPECT_EQ(f.app->loop().size(), ops) << "round 1 adds no frame function";
        f.stepMs(1000);
        EXPECT_NEAR(d.marker->x, d.open[0]->x, 1e-9);
        for (const auto& dot : d.open) EXPECT_TRUE(dot->isVisible);
    }
    Announcing f;
    // Replaces the 1 set by the fixture, so the round is 9 and not 10.
    f.inventory().add("round", 9, true);
    const std::size_t ops = f.app->loop().size();
    f.send(GAME.startRound);
    Dots d = dotsOf(*f.current());
    ASSERT_EQ(d.open.size(), 9u);
    ASSERT_EQ(d.filled.size(), 8u);
    EXPECT_EQ(f.app->loop().size(), ops + 1);
    // Before the first frame the earlier rounds still look open; the frame function swaps them one
    // after another.
    for (const auto& dot : d.filled) EXPECT_FALSE(dot->isVisible);
    f.step();
    EXPECT_FALSE(d.open[0]->isVisible) << "dot 1 turns on the first frame";
    EXPECT_TRUE(d.filled[0]->isVisible);
    EXPECT_TRUE(d.open[1]->isVisible);
    f.stepMs(700 + 1350 + 100);
    // Eight rounds lie before the ninth, so the loop stops short of the last open dot.
    for (int i = 0; i < 8; ++i) {
        EXPECT_FALSE(d.open[static_cast<std::size_t>(i)]->isVisible) << i;
        EXPECT_TRUE(d.filled[static_cast<std::size_t>(i)]->isVisible) << i;
    }
    EXPECT_TRUE(d.open[8]->isVisible) << "the current round stays open";
    EXPECT_NEAR(d.marker->x, d.open[8]->x, 1e-9);
    EXPECT_EQ(f.app->loop().size(), ops) << "the frame function takes itself off";
}

TEST(PopupTest, NoClearAfterAGameOverUntilTheNextRoundStarts) {
    Announcing f;
    f.send(GAME.lose);
    f.send(GAME.roundComplete);  // the grid empties as the last life goes
    // The loss is remembered, so the clear that follows it is not shown.
    EXPECT_EQ(f.current(), nullptr);
    f.send(GAME.startRound);  // the replay
    // Waits until the round announcement is gone, so the clear appears on its own.
    f.stepMs(3000);
    f.send(GAME.roundComplete);
    EXPECT_EQ(f.currentName(), "clear");
}

TEST(PopupTest, ResumeSaysReadyThenGoAndAPauseCutsThemShort) {
    Announcing f;
    f.send(GAME.resume);
    EXPECT_EQ(f.currentName(), "ready");
    f.stepMs(820);
    EXPECT_EQ(f.currentName(), "go");
    // The usual delay and not the 450 of a replacement: "Ready" is already gone when "Go" comes.
    EXPECT_EQ(f.current()->delay, 300);

    Announcing g;
    g.send(GAME.resume);
    auto ready = g.current();
    // At 200 ms "Ready" is still coming in, so the pause interrupts its entrance.
    g.stepMs(200);
    g.send(GAME.pause);
    g.stepMs(150);
    EXPECT_TRUE(ready->removed()) << "shrinks away within 75 ms (and a frame or two)";
    // Runs far past the 820 ms by which "Go" had appeared in the undisturbed case.
    g.stepMs(2000);
    EXPECT_EQ(g.current(), nullptr) << "the go timer was cancelled";
}

}  // namespace
}  // namespace iq
