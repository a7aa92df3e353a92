// The full-screen video player on the story video of the resource folder: it runs on the
// virtual clock (the same frame shows the same picture), pauses and resumes from its
// button, ends once when closed, by the back key or at its end, hides its controls while
// playing and brings them back on a tap, and stays above the game.
#include "platform/VideoPlayer.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/Engine.hpp"
#include "platform/Native.hpp"
#include "platform/Shapes.hpp"
#include "platform/Stage.hpp"
#include "support/Harness.hpp"

using namespace iq::platform;
using iq::test::Harness;

namespace {

constexpr const char* STORY = "android/story.mp4";

struct Playing {
    Harness h;
    int done = 0;
    VideoPlayer& player() { return h.engine().native().video(); }
    std::int64_t start = 0;  // the frame whose time the playback starts from
    explicit Playing(bool controls = true) {
        start = h.frame();
        h.engine().native().playVideo(STORY, controls, [this] { ++done; });
        EXPECT_TRUE(player().playing());
    }
    void tap(const DisplayPtr& o) {
        ASSERT_TRUE(o);
        const Rect r = o->contentBounds();
        h.tap(r.x + r.w / 2, r.y + r.h / 2);
    }
    double brightness(double x, double y) {
        const Color c = h.pixelAt(x, y);
        return c.r + c.g + c.b;
    }
};

TEST(VideoPlayer, PlaysTheStoryOnTheVirtualClockAndEndsOnceAtItsEnd) {
    Playing p;
    VideoPlayer& v = p.player();
    ASSERT_TRUE(v.playing());
    EXPECT_NEAR(v.lengthMs(), 30000, 100);
    p.h.step(31);  // frames 0 to 30
    EXPECT_NEAR(v.positionMs(), 1000, 1e-9) << "30 frames after the start: one second of video";
    // The story opens from black and shows its town a few seconds in.
    p.h.step(60);
    EXPECT_GT(p.brightness(160, 100), 60);
    // It ends at the first frame at or past its length.
    const auto last = p.start + static_cast<std::int64_t>(std::ceil(v.lengthMs() * 3 / 100));
    p.h.step(static_cast<int>(last - p.h.frame()));
    EXPECT_EQ(p.done, 0);
    EXPECT_TRUE(v.playing());
    p.h.step();
    EXPECT_EQ(p.done, 1);
    EXPECT_FALSE(v.playing());
    EXPECT_FALSE(v.group()) << "the player left the stage";
    p.h.step(30);
    EXPECT_EQ(p.done, 1);
}

TEST(VideoPlayer, TheSameMomentShowsTheSamePicture) {
    Color first[3];
    for (int run = 0; run < 2; ++run) {
        Playing p(false);
        p.h.step(300);  // 10 s: the monsters have dropped in
        int i = 0;
        for (auto [x, y] : {std::pair{30.0, 70.0}, std::pair{160.0, 115.0}, std::pair{160.0, 400.0}}) {
            const Color c = p.h.pixelAt(x, y);
            if (run == 0) first[i] = c;
            else EXPECT_EQ(c, first[i]) << x << "," << y;
            ++i;
        }
    }
}

TEST(VideoPlayer, PauseHoldsThePictureAndTheTimeUntilResumed) {
    Playing p;
    VideoPlayer& v = p.player();
    p.h.step(30);
    p.tap(v.pauseButton());
    EXPECT_TRUE(v.paused());
    const double at = v.positionMs();
    p.h.step(120);
    EXPECT_DOUBLE_EQ(v.positionMs(), at);
    EXPECT_TRUE(v.controlsShown()) << "a paused video keeps its controls";
    p.tap(v.pauseButton());
    EXPECT_FALSE(v.paused());
    p.h.step(30);
    EXPECT_NEAR(v.positionMs(), at + 1000, 70);
    EXPECT_EQ(p.done, 0);
}

TEST(VideoPlayer, CloseAndTheBackKeyEndItOnce) {
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "back key" : "close button");
        Playing p;
        p.h.step(10);
        if (byKey) {
            p.h.key("back");
            p.h.step();
        } else {
            p.tap(p.player().closeButton());
        }
        EXPECT_EQ(p.done, 1);
        EXPECT_FALSE(p.player().playing());
        p.h.step(30);
        p.h.key("back");
        p.h.step();
        EXPECT_EQ(p.done, 1) << "a later back key is not the video's";
    }
}

TEST(VideoPlayer, ControlsHideWhilePlayingAndATapBringsThemBack) {
    Playing p;
    VideoPlayer& v = p.player();
    EXPECT_TRUE(v.controlsShown());
    p.h.step(static_cast<int>(VideoPlayer::CONTROLS_HIDE_MS / 1000 * 30) + 2);
    EXPECT_FALSE(v.controlsShown());
    p.h.tap(160, 240);
    EXPECT_TRUE(v.controlsShown());
    EXPECT_FALSE(v.paused()) << "a tap on the picture only shows the controls";
}

TEST(VideoPlayer, TheProgressFillsTheTrackFromItsLeftEnd) {
    Playing p;
    VideoPlayer& v = p.player();
    const double width = p.h.engine().stage().contentWidth();
    const double left = 54, right = width - 58;  // the track's ends
    for (double seconds : {8.0, 15.0, 28.0, 29.9}) {
        SCOPED_TRACE(seconds);
        p.h.step(static_cast<int>(std::lround(seconds * 30 - v.positionMs() * 30 / 1000)));
        v.setPaused(true);  // the controls stay while paused
        ASSERT_TRUE(v.progressBar());
        const Rect fill = v.progressBar()->contentBounds();
        const Rect pause = v.pauseButton()->contentBounds();
        EXPECT_NEAR(fill.x, left, 1e-6);
        EXPECT_GE(fill.x, pause.x + pause.w) << "clear of the pause button";
        EXPECT_NEAR(fill.x + fill.w, left + v.positionMs() / v.lengthMs() * (right - left), 1e-6);
        if (seconds > 29) {
            EXPECT_GT(fill.x + fill.w, right - 1) << "at the end it reaches the end";
        }
        v.setPaused(false);
    }
}

TEST(VideoPlayer, WithoutControlsThereAreNone) {
    Playing bare(false);
    EXPECT_FALSE(bare.player().controlsShown());
    EXPECT_FALSE(bare.player().closeButton());
    bare.h.key("back");
    bare.h.step();
    EXPECT_EQ(bare.done, 1) << "the back key still closes it";
}

TEST(VideoPlayer, StaysAboveTheGameAndTakesItsTouches) {
    Playing p;
    int heard = 0;
    auto game = Rectangle::make(0, 0, 320, 480);
    game->addTouchListener([&](const TouchEvent&) { return ++heard > 0; });
    p.h.engine().stage().root()->insert(game);
    p.h.step();
    EXPECT_EQ(p.h.engine().stage().root()->child(p.h.engine().stage().root()->numChildren()),
              p.player().group());
    p.h.tap(160, 200);
    EXPECT_EQ(heard, 0);
    p.tap(p.player().closeButton());
    p.h.tap(160, 200);
    EXPECT_GT(heard, 0);
}

}  // namespace

TEST(VideoPlayer, ItsSoundPlaysAndHoldsTheGamesSoundsUntilItEnds) {
    Harness h;
    Audio& audio = h.engine().audio();
    auto music = audio.loadSound("theme.mp3");
    ASSERT_TRUE(music);
    const int musicChannel = audio.play(music, {.channel = 1, .loops = -1});
    ASSERT_EQ(musicChannel, 1);
    int done = 0;
    h.engine().native().playVideo(STORY, true, [&] { ++done; });
    VideoPlayer& v = h.engine().native().video();
    const int ch = v.soundChannel();
    ASSERT_GT(ch, 0) << "the story has a sound track";
    h.step(10);
    EXPECT_TRUE(audio.isChannelPlaying(ch));
    EXPECT_TRUE(audio.isChannelPaused(1)) << "the game's music waits";
    v.setPaused(true);
    EXPECT_TRUE(audio.isChannelPaused(ch));
    v.setPaused(false);
    EXPECT_TRUE(audio.isChannelPlaying(ch));
    v.close();
    EXPECT_FALSE(audio.isChannelActive(ch));
    EXPECT_TRUE(audio.isChannelPlaying(1)) << "and goes on after the video";
    EXPECT_EQ(done, 1);
}
