// Native dialogs and panels on a headless engine: alerts answered by key, by touch and by
// answerAlert; the veil; the overlay above the game; open-URL, the web popup, video, quit.
#include "platform/Native.hpp"

#include <gtest/gtest.h>

#include "platform/Input.hpp"
#include "platform/NativePanels.hpp"
#include "platform/Stage.hpp"
#include "platform/Text.hpp"
#include "platform/VideoPlayer.hpp"
#include "support/Box.hpp"
#include "support/Harness.hpp"

using namespace iq::platform;
using iq::test::Box;
using iq::test::Harness;

namespace {

Native& native(Harness& h) {
    return h.engine().native();
}
const GroupPtr& root(Harness& h) {
    return h.engine().stage().root();
}

// Tests tap here to hit a panel's control. The bounds are read at the time of the call, so the
// point must be taken again after a panel moves or is rebuilt.
Point centreOf(const DisplayPtr& d) {
    Rect r = d->contentBounds();
    return {r.x + r.w / 2, r.y + r.h / 2};
}

TEST(NativeAlerts, KeysChooseButtonsAndBackDismisses) {
    struct Case {
        const char* key;
        int answer;
    };
    // Keys 1 and 2 choose buttons counted from 1, and back answers 0. Each case gets a new engine,
    // so no alert is left over from the one before.
    for (const Case c : {Case{"1", 1}, Case{"2", 2}, Case{"back", 0}}) {
        SCOPED_TRACE(c.key);
        Harness h;
        // The start value is -1 because 0 is a real answer, the one for a dismissal.
        int got = -1;
        native(h).showAlert("exit", "", {"Yes", "No"}, [&](int n) { got = n; });
        h.key(c.key);
        EXPECT_EQ(got, -1) << "keys are heard at the next frame";
        h.step();
        EXPECT_EQ(got, c.answer);
        EXPECT_FALSE(native(h).activeAlert());
    }
}

TEST(NativeAlerts, AModalAlertKeepsKeysFromTheGameButTheVolume) {
    Harness h;
    std::vector<std::string> gameKeys;
    h.input().addKeyListener([&](const KeyEvent& k) {
        // A key press is heard as a down and an up; keeping just the down gives one entry for each
        // press.
        if (k.phase == KeyPhase::Down) gameKeys.push_back(k.keyName);
        return true;
    });
    int got = -1;
    native(h).showAlert("Are you sure?", "Progress lost", {"Yes", "No"}, [&](int n) { got = n; });
    h.key("a");
    h.key("3");  // no third button: nothing happens, still swallowed
    h.key("volumeUp");
    h.step();
    EXPECT_EQ(got, -1);
    // The alert swallows even the keys it has no use for, but the volume key passes through to the
    // game's listener.
    EXPECT_EQ(gameKeys, std::vector<std::string>{"volumeUp"});
    ASSERT_TRUE(native(h).activeAlert());
    EXPECT_EQ(native(h).activeAlert()->message, "Progress lost");

    // answerAlert runs the callback before it returns, so the answer is checked without a frame in
    // between.
    EXPECT_TRUE(native(h).answerAlert(2));
    EXPECT_EQ(got, 2);
    h.key("back");
    h.step();
    // With the alert gone, back belongs to the game again and no longer dismisses anything.
    EXPECT_EQ(gameKeys, (std::vector<std::string>{"volumeUp", "back"}));
}

TEST(NativeAlerts, TouchesChooseButtonsAndTheVeilSwallowsTheRest) {
    Harness h;
    int gameTouches = 0;
    // Centred on 20,20, the box covers 0 to 40 on both axes and contains both taps made at 20,20.
    auto below = Box::make(40, 40);
    below->x = 20;
    below->y = 20;
    below->addTouchListener([&](const TouchEvent& e) {
        if (e.phase == TouchPhase::Ended) ++gameTouches;
        return true;
    });
    root(h)->insert(below);

    std::vector<int> answers;
    native(h).showAlert("Enjoying Inkquake?", "Show your support by rating the game.",
                        {"Yes", "Remind me later", "Please do not ask again"},
                        [&](int n) { answers.push_back(n); });
    h.step();
    // Unlike key, tap needs no step after it: its effect can be checked on the next line.
    h.tap(20, 20);  // on the game's box, under the veil
    EXPECT_EQ(gameTouches, 0);
    ASSERT_TRUE(native(h).activeAlert());

    // Panel buttons are counted from 1 like the answers, so 3 is the last of the three.
    DisplayPtr third = native(h).panels().alertButton(3);
    ASSERT_TRUE(third);
    Point p = centreOf(third);
    h.tap(p.x, p.y);
    EXPECT_EQ(answers, std::vector<int>{3});
    EXPECT_FALSE(native(h).activeAlert());
    h.step();
    h.tap(20, 20);  // the veil has gone with the alert
    EXPECT_EQ(gameTouches, 1);
}

TEST(NativeAlerts, QueuedAlertsShowOneAfterAnother) {
    Harness h;
    std::vector<std::string> log;
    native(h).showAlert("first", "", {"OK"}, [&](int) { log.push_back("first"); });
    // The handle is kept so that this alert can be cancelled while it still waits behind the
    // first. Cancelling takes it out of the queue without calling its callback, which is why the
    // log lacks it.
    auto second = native(h).showAlert("second", "", {"OK"}, [&](int) { log.push_back("second"); });
    native(h).showAlert("third", "", {"OK"}, [&](int) { log.push_back("third"); });
    EXPECT_EQ(native(h).activeAlert()->title, "first");
    EXPECT_TRUE(native(h).cancelAlert(second));
    EXPECT_TRUE(native(h).answerAlert(1));
    EXPECT_EQ(native(h).activeAlert()->title, "third");
    // Answering the first alert brings the next one up at once, with its buttons in place before
    // any frame is stepped.
    EXPECT_TRUE(native(h).panels().alertButton(1));
    // A dismissal with 0 still calls the callback, so third is logged. After it the queue is empty
    // and answerAlert returns false.
    EXPECT_TRUE(native(h).answerAlert(0));
    EXPECT_FALSE(native(h).answerAlert(1));
    EXPECT_EQ(log, (std::vector<std::string>{"first", "third"}));
}

TEST(NativeAlerts, ListsShowInAnAlertPanel) {
    Harness h;
    native(h).showList("Leaderboards", {"Episode1: 83000 Points", "Dod E: 5"});
    auto a = native(h).activeAlert();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->title, "Leaderboards");
    // The rows are joined by newlines into the message of an ordinary alert, which gets a single
    // OK button.
    EXPECT_EQ(a->message, "Episode1: 83000 Points\nDod E: 5");
    EXPECT_EQ(a->buttons, std::vector<std::string>{"OK"});
}

// Walks the tree depth first and appends to out without clearing it. Children count from 1, so the
// loop includes numChildren itself. A null pointer fails both casts and adds nothing.
void collectTexts(const DisplayPtr& d, std::vector<DisplayPtr>& out) {
    if (std::dynamic_pointer_cast<Text>(d)) out.push_back(d);
    if (auto g = std::dynamic_pointer_cast<Group>(d))
        for (int i = 1; i <= g->numChildren(); ++i) collectTexts(g->child(i), out);
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: one ending at
// x = 10 and one starting at 10 give false.
bool overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Sharing a rank asks while the indicator turns: the indicator stands clear of the alert's
// texts, and goes back to the middle when the alert has gone.
TEST(NativeActivity, StandsClearOfAnAlertsTexts) {
    Harness h;
    native(h).setActivityIndicator(true);
    native(h).showAlert("Facebook", "Would you like to share your rank on Facebook?", {"Yes", "No"},
                        nullptr);
    h.step();
    NativePanels& panels = native(h).panels();
    ASSERT_TRUE(panels.activityIndicator());
    std::vector<DisplayPtr> texts;
    collectTexts(panels.alertPanel(), texts);
    // The title, the message and two button labels make four. Without this check an empty list
    // would let the loop below pass without testing anything.
    ASSERT_GE(texts.size(), 4u);
    const Rect spinner = panels.activityIndicator()->contentBounds();
    for (const auto& t : texts)
        EXPECT_FALSE(overlaps(spinner, t->contentBounds())) << static_cast<Text&>(*t).text();
    EXPECT_GE(spinner.y, 0) << "on the screen";
    native(h).answerAlert(2);
    h.step();
    // 240 is half of the 480-point height. The indicator is measured after a step, once the alert
    // has been answered.
    EXPECT_NEAR(centreOf(panels.activityIndicator()).y, 240, 1e-6);
}

TEST(NativeOverlay, StaysAboveTheGameAndLeavesTheStageWhenEmpty) {
    Harness h;
    // Counted before the overlay joins the stage, to be compared once it has left.
    const auto baseChildren = root(h)->numChildren();
    native(h).setActivityIndicator(true);
    EXPECT_TRUE(native(h).activityIndicator());
    // Children count from 1 and the last is drawn on top, so the overlay must be at index
    // numChildren.
    EXPECT_EQ(root(h)->child(root(h)->numChildren()), native(h).overlay());

    // The game brings a scene to the front in the middle of a frame.
    bool raise = true;
    h.engine().addFrameListener([&](const FrameEvent&) {
        // This insert puts a new group above the overlay during the frame, and the overlay must be
        // on top again by the end of the step. The flag limits it to one frame.
        if (raise) root(h)->insert(Group::make());
        raise = false;
    });
    h.step();
    EXPECT_EQ(root(h)->child(root(h)->numChildren()), native(h).overlay());

    // The game clears the stage: the overlay comes back with its panels working.
    int answer = -1;
    native(h).showAlert("exit", "", {"Yes", "No"}, [&](int n) { answer = n; });
    // This takes the overlay off the stage together with the game's objects while an alert is
    // still open. One step has to bring back the same overlay with buttons that can be touched.
    root(h)->removeChildren();
    h.step();
    EXPECT_EQ(root(h)->child(root(h)->numChildren()), native(h).overlay());
    EXPECT_FALSE(native(h).overlay()->removed());
    ASSERT_TRUE(native(h).panels().alertButton(2));
    EXPECT_TRUE(native(h).panels().alertButton(2)->onStage());
    // The button is measured after the overlay has returned, so the tap uses its current place.
    Point no = centreOf(native(h).panels().alertButton(2));
    h.tap(no.x, no.y);
    EXPECT_EQ(answer, 2);

    native(h).setActivityIndicator(false);
    h.step();
    // indexOf gives 0 for an object that is not a child. The tap answered the alert, so switching
    // off the indicator empties the overlay and it leaves the stage.
    EXPECT_EQ(root(h)->indexOf(native(h).overlay().get()), 0);
    EXPECT_EQ(root(h)->numChildren(), baseChildren);
}

TEST(NativeUrls, OnlyWebAddressesOpenAndHeadlessRunsOnlyRecordThem) {
    Harness h;
    // The refused strings cover an empty address, schemes other than web ones, text shaped like a
    // command option, and a web address with a space in it.
    for (const char* bad :
         {"", "file:///etc/passwd", "javascript:alert(1)", "mailto:a@b.c", "--help", "https://a b"})
        EXPECT_FALSE(native(h).openURL(bad)) << bad;
    // A refused address must not be recorded either, so the list is still empty before the good
    // one is tried.
    EXPECT_TRUE(native(h).openedUrls().empty());
    EXPECT_TRUE(native(h).openURL("https://example.org/more?x=1&y=2"));
    EXPECT_EQ(native(h).openedUrls(), std::vector<std::string>{"https://example.org/more?x=1&y=2"});
}

TEST(NativeWebPopup, ShowsItsAddressOpensInTheBrowserAndCloses) {
    Harness h;
    const Rect area{30, 33, 260, 420};
    std::vector<std::string> loaded;
    int closed = 0;
    WebPopupOptions opts;
    opts.urlListener = [&](const std::string& u) {
        loaded.push_back(u);
        // Answering true keeps the popup open; the next test shows that false closes it.
        return true;
    };
    opts.onClosed = [&] { ++closed; };
    ASSERT_TRUE(native(h).showWebPopup(area, "https://example.org/mobile-feedback/", opts));
    ASSERT_TRUE(native(h).activeWebPopup());
    EXPECT_EQ(native(h).activeWebPopup()->url, "https://example.org/mobile-feedback/");
    EXPECT_EQ(native(h).activeWebPopup()->area.w, 260);
    EXPECT_TRUE(loaded.empty()) << "the address is heard at a later frame";
    h.step();
    EXPECT_EQ(loaded, std::vector<std::string>{"https://example.org/mobile-feedback/"});

    Point open = centreOf(native(h).panels().webOpenButton());
    h.tap(open.x, open.y);
    // The button goes through the same record as openURL, so a headless run can tell that the
    // browser would have been opened.
    EXPECT_EQ(native(h).openedUrls(),
              std::vector<std::string>{"https://example.org/mobile-feedback/"});
    EXPECT_TRUE(native(h).activeWebPopup()) << "opening the browser keeps the popup";

    // Touches outside the box still reach the game (its own frame and close button).
    int gameTouches = 0;
    auto gameClose = Box::make(30, 30);
    // The area's right edge is 30 + 260 = 290, so this box is centred on 298,25, just outside the
    // popup's corner.
    gameClose->x = area.right() + 8;
    gameClose->y = area.y - 8;
    gameClose->addTouchListener([&](const TouchEvent& e) {
        if (e.phase == TouchPhase::Ended) ++gameTouches;
        return true;
    });
    auto underBox = Box::make(10, 10);
    underBox->x = area.x + 5;
    underBox->y = area.bottom() - 5;
    underBox->addTouchListener([&](const TouchEvent& e) {
        // Adding 100 makes a leak show up in the shared counter: 1 means only the outside box was
        // hit, 101 would mean the popup let its own touch through.
        if (e.phase == TouchPhase::Ended) gameTouches += 100;
        return true;
    });
    // Index 1 is the bottom of the stage, so both boxes lie beneath the overlay and compete with
    // the popup for touches.
    root(h)->insertAt(1, gameClose);
    root(h)->insertAt(1, underBox);
    h.tap(area.right() + 8, area.y - 8);
    h.tap(area.x + 5, area.bottom() - 5);  // inside the box: the popup takes it
    EXPECT_EQ(gameTouches, 1);

    Point close = centreOf(native(h).panels().webCloseButton());
    h.tap(close.x, close.y);
    EXPECT_FALSE(native(h).activeWebPopup());
    // Closing by the button calls onClosed exactly once, in contrast to a cancel.
    EXPECT_EQ(closed, 1);
}

TEST(NativeWebPopup, CancelAndRefusal) {
    Harness h;
    int closed = 0, heard = 0;
    WebPopupOptions opts;
    opts.onClosed = [&] { ++closed; };
    opts.urlListener = [&](const std::string&) {
        ++heard;
        return true;
    };
    ASSERT_TRUE(native(h).showWebPopup({0, 0, 100, 100}, "http://example.org/", opts));
    // The address is heard at a later frame, so a cancel in between must also drop that pending
    // call. Two frames are stepped to give it time to turn up.
    native(h).cancelWebPopup();  // before the address was loaded
    h.step(2);
    EXPECT_FALSE(native(h).activeWebPopup());
    EXPECT_EQ(closed, 0) << "a cancel is no close by the player";
    EXPECT_EQ(heard, 0);
    native(h).cancelWebPopup();  // nothing open: nothing happens

    // A refused address returns false and leaves no popup behind.
    EXPECT_FALSE(native(h).showWebPopup({0, 0, 100, 100}, "file:///etc/passwd"));
    EXPECT_FALSE(native(h).activeWebPopup());

    // A listener that answers false closes the popup.
    WebPopupOptions stop;
    stop.urlListener = [](const std::string&) { return false; };
    ASSERT_TRUE(native(h).showWebPopup({0, 0, 100, 100}, "https://example.org/", stop));
    // The listener hears the address in this frame, and its false answer closes the popup within
    // the same step.
    h.step();
    EXPECT_FALSE(native(h).activeWebPopup());
}

TEST(NativeVideo, AVideoThatCannotBePlayedEndsAtTheNextFrame) {
    Harness h;
    int done = 0;
    native(h).playVideo("android/no-such-story.mp4", true, [&] { ++done; });
    // The callback is held back until a frame is stepped, even though the failure is already
    // known, so it does not run inside playVideo. The second step below shows that it is not
    // repeated.
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(native(h).video().playing());
    h.step();
    EXPECT_EQ(done, 1);
    h.step();
    EXPECT_EQ(done, 1);
    // The request is recorded although nothing could be played.
    EXPECT_EQ(native(h).playedVideos(), std::vector<std::string>{"android/no-such-story.mp4"});
}

TEST(NativeQuit, SendsTheExitEventThenTheEngineStops) {
    Harness h;
    std::vector<std::string> heard;
    h.input().addSystemListener([&](const SystemEvent& e) {
        heard.push_back(e.name);
        // Checked from inside the listener, because after the step the engine has already been
        // asked to stop and the order could no longer be seen.
        EXPECT_FALSE(h.engine().quitRequested()) << "the exit event comes before the stop";
    });
    native(h).quit();
    native(h).quit();  // once only
    // quit only queues the exit; the request to stop is made while the next frame runs.
    EXPECT_FALSE(h.engine().quitRequested());
    h.step();
    // Counting the one name ignores other system events in the log, such as the application start
    // at frame 0, and shows that two calls to quit gave one exit.
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "applicationExit"), 1);
    EXPECT_TRUE(h.engine().quitRequested());
}

}  // namespace
