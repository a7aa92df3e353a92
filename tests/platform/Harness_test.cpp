// The harness itself: fresh documents folder, frame stepping, taps.
#include "support/Harness.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Files.hpp"
#include "platform/Native.hpp"
#include "platform/Shapes.hpp"
#include "platform/Stage.hpp"
#include "support/Box.hpp"

namespace iq::test {
namespace {

using namespace iq::platform;

TEST(Harness, RunsOnAFreshDocumentsFolderThatGoesAfterwards) {
    // The path is declared outside the block so that it can still be checked once both harnesses
    // have been destroyed.
    std::filesystem::path dir;
    {
        Harness h;
        dir = h.dataDir();
        EXPECT_TRUE(std::filesystem::is_directory(dir));
        EXPECT_TRUE(h.engine().headless());
        EXPECT_EQ(h.engine().files().documentsDir(), dir);
        EXPECT_TRUE(h.engine().files().writeText("data.txt", "x", BaseDir::Documents));
        // The second harness is built while the first is still alive, so each needs a folder of
        // its own and not a shared one emptied in turn.
        Harness other;
        EXPECT_NE(other.dataDir(), dir);
    }
    EXPECT_FALSE(std::filesystem::exists(dir));
}

TEST(Harness, TapIsBeganThenEndedInTheNextFrame) {
    Harness h;
    std::vector<std::pair<std::int64_t, TouchPhase>> seen;
    h.input().addTouchListener([&](const TouchEvent& e) {
        seen.emplace_back(h.engine().clock().frame(), e.phase);
        return true;
    });
    h.step(2);
    // The tap steps two frames itself: after step(2) the press is seen in frame 2 and the release
    // in frame 3, which leaves the counter at 4.
    h.tap(5, 5);
    EXPECT_EQ(h.frame(), 4);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(std::int64_t{2}, TouchPhase::Began));
    EXPECT_EQ(seen[1], std::make_pair(std::int64_t{3}, TouchPhase::Ended));
}

TEST(Harness, SeedReachesTheEngine) {
    HarnessOptions same;
    same.seed = 42;
    HarnessOptions other;
    other.seed = 43;
    Harness a(same), b(same), c(other);
    // Only the first number each engine draws is compared; an extra draw from one of them
    // beforehand would break the match between a and b.
    double x = a.engine().random().real();
    EXPECT_EQ(x, b.engine().random().real());
    EXPECT_NE(x, c.engine().random().real());
}

TEST(Harness, PixelProbesAndCapturesSeeTheStage) {
    HarnessOptions o;
    o.width = 640;  // probes take content points whatever the screen
    o.height = 960;
    Harness h(o);
    auto red = Rectangle::make(100, 100, 50, 50);
    red->setFillColor({255, 0, 0, 255});
    h.engine().stage().root()->insert(red);
    h.step();
    EXPECT_TRUE(colorNear(h.pixelAt(125, 125), {255, 0, 0, 255}));
    EXPECT_FALSE(colorNear(h.pixelAt(20, 20), {255, 0, 0, 255}));

    TempDir out;
    ASSERT_TRUE(h.capture(out.path() / "shot.png"));
    Image img = loadPng(out.path() / "shot.png");
    ASSERT_EQ(img.width, 640);
    ASSERT_EQ(img.height, 960);
    // At twice the content size the rectangle from 100 to 150 covers pixels 200 to 300. The
    // averaged square runs from 210 to 290, which keeps it 10 pixels clear of the edges.
    EXPECT_TRUE(colorNear(img.average(210, 210, 80, 80), {255, 0, 0, 255}));
    EXPECT_TRUE(colorNear(img.at(250, 250), {255, 0, 0, 255}));
    // A read outside the picture gives transparent black, checked here with no tolerance.
    EXPECT_TRUE(colorNear(img.at(-1, 5), {0, 0, 0, 0}, 0));
    // A file that can't be loaded gives an image of width 0.
    EXPECT_EQ(loadPng(out.path() / "missing.png").width, 0);
}

TEST(Harness, AnswersTheAlertOnShow) {
    Harness h;
    int answer = -1;
    EXPECT_FALSE(h.activeAlert());
    // With no alert showing there is nothing to answer, so the call reports false and the callback
    // is not involved.
    EXPECT_FALSE(h.answerAlert(1));
    h.engine().native().showAlert("Quit?", "", {"Yes", "No"}, [&](int n) { answer = n; });
    h.step();
    ASSERT_TRUE(h.activeAlert());
    EXPECT_EQ(h.activeAlert()->title, "Quit?");
    // Buttons are counted from 1, so 2 picks "No".
    EXPECT_TRUE(h.answerAlert(2));
    h.step();
    EXPECT_EQ(answer, 2);
    EXPECT_FALSE(h.activeAlert());
}

}  // namespace
}  // namespace iq::test
