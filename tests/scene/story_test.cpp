// The story screen: the video starts with its controls, and the next screen (the title when
// opened from it, else the episode select) is rendered exactly once, by whichever comes
// first: one second after the start (the video plays on above it) or the video's end or
// close.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "controller/menu/MenuBlock.hpp"
#include "framework/core/Data.hpp"
#include "framework/core/Platform.hpp"
#include "helpers/View.hpp"
#include "platform/Native.hpp"
#include "platform/VideoPlayer.hpp"
#include "scene/story.hpp"
#include "support/MenuFixture.hpp"

namespace iq {
namespace {

using testing::findWidget;
using testing::logged;
using testing::MenuFixture;
using testing::StubScene;

struct StoryRun : MenuFixture {
    // Opened from the title by its Story block, or as the mode select does on a first run.
    explicit StoryRun(const char* from, bool android = true, int width = 320, int height = 480)
        : MenuFixture(test::HarnessOptions{.width = width, .height = height, .boot = true, .scene = "title"}) {
        if (!View::of(app()).hasScene("episodeSelect"))
            View::of(app()).registerScene("episodeSelect", [](App& a) -> ScenePtr {
                return std::make_shared<StubScene>(a, "episodeSelect");
            });
        app().platform().record().android = android;
        h.step(25);
        if (std::string(from) == "title") {
            auto block = findWidget<MenuBlock>(h, "Story");
            EXPECT_TRUE(block);
            if (block) tapOn(*block);
            for (int n = 0; n < 30 && logged(h, "render ended com.scene.story") == 0; ++n) h.step();
        } else {
            app().data().set("scene", Value(from));
            View::of(app()).render("story");
        }
        EXPECT_EQ(logged(h, "render ended com.scene.story"), 1);
        startedAt = h.frame();
    }
    platform::VideoPlayer& video() { return h.engine().native().video(); }
    int rendered(const std::string& scene) { return logged(h, "render ended com.scene." + scene); }
    std::int64_t startedAt = 0;
};

TEST(Story, TheNextSceneComesOneSecondInOnceWhileTheVideoPlaysOn) {
    struct Case {
        const char* from;
        const char* next;
        int before;  // renders of next before the story
    };
    for (const Case& c : {Case{"title", "title", 1}, Case{"modeSelect", "episodeSelect", 0}}) {
        SCOPED_TRACE(c.from);
        StoryRun r(c.from);
        EXPECT_EQ(r.h.engine().native().playedVideos(), std::vector<std::string>{"android/story.mp4"});
        ASSERT_TRUE(r.video().playing());
        EXPECT_TRUE(r.video().controlsShown());
        r.h.step(29);
        EXPECT_EQ(r.rendered(c.next), c.before);
        r.h.step(2);
        EXPECT_EQ(r.rendered(c.next), c.before + 1);
        EXPECT_TRUE(r.video().playing()) << "the video plays on over the new screen";
        EXPECT_EQ(View::of(r.app()).latest<StoryScene>(), nullptr) << "the story has left";
        r.video().close();
        r.h.step(30);
        EXPECT_EQ(r.rendered(c.next), c.before + 1) << "the end of the video renders nothing more";
    }
}

TEST(Story, AVideoClosedOrEndedFirstRendersAtOnceAndTheTimerIsCancelled) {
    {
        StoryRun r("title");
        r.h.step(10);
        auto close = r.video().closeButton();
        ASSERT_TRUE(close);
        r.tapOn(*close);
        EXPECT_EQ(r.rendered("title"), 2) << "rendered as the video closed";
        r.h.step(60);
        EXPECT_EQ(r.rendered("title"), 2) << "the timer was cancelled";
    }
    {
        // Without the timer (a platform not marked Android) the video's end leads on.
        StoryRun r("modeSelect", false);
        r.h.step(600);
        EXPECT_EQ(r.rendered("episodeSelect"), 0);
        const int toEnd = static_cast<int>(r.video().lengthMs() / 1000 * 30) - 600 + 2;
        r.h.step(toEnd);
        EXPECT_FALSE(r.video().playing());
        EXPECT_EQ(r.rendered("episodeSelect"), 1);
        r.h.step(40);
        EXPECT_EQ(r.rendered("episodeSelect"), 1);
    }
}

TEST(Story, AFrameOfTheVideoCoversTheScreen) {
    StoryRun r("title", true, 640, 960);
    r.h.step(300);  // ten seconds in: the monsters have dropped in over the dusk
    ASSERT_TRUE(r.video().playing());
    const platform::Color sky = r.h.pixelAt(160, 300);
    EXPECT_LT(sky.r + sky.g + sky.b, 3 * 160) << "the dusk, not the title's buttons";
    EXPECT_GT(sky.r + sky.g + sky.b, 30) << "a picture, not black";
    if (const char* dir = std::getenv("IQ_CAPTURE_DIR"); dir && *dir) {
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(r.h.capture(std::filesystem::path(dir) / "story-frame.png"));
    }
}

}  // namespace
}  // namespace iq
