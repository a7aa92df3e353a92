// The game's audio module on the silent device and the virtual clock: music
// cross-fades on the two reserved channels, the same-path rule, music and
// effects switched off, ducking, delayed effects, the effect cache and the
// release of faded-out music.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "framework/core/Data.hpp"
#include "helpers/SceneRig.hpp"
#include "platform/SoundFiles.hpp"

namespace iq {
namespace {

// Each test calls the audio module, moves the virtual clock with runUntil, then compares what the
// device's channels do with what the data store holds. The store is shared state: its music and
// sfx entries switch sound off, while musicPath and volume record what the module last wanted.
// Music moves between channels 1 and 2, so much of the checking is about which of the two is
// current.
struct AudioTest : ::testing::Test {
    testing::SceneRig rig;
    Audio* audio = nullptr;
    platform::Audio* dev = nullptr;

    void SetUp() override {
        // The files must exist before a test asks for them, so short tones are written into the
        // rig's own folder. The music tones last 20 s, longer than any timeline here, so music
        // never ends by itself during a test.
        std::filesystem::create_directories(rig.dir / "sfx");
        auto put = [&](const std::string& name, const std::string& bytes) {
            std::ofstream(rig.dir / name, std::ios::binary) << bytes;
        };
        put("sfx/pop.wav", iq::test::wavTone(200));
        put("sfx/long.wav", iq::test::wavTone(1000));
        put("title.wav", iq::test::wavTone(20000));
        put("episode1.wav", iq::test::wavTone(20000));
        audio = &rig.app->get<Audio>();
        dev = &rig.engine->audio();
    }
    Data& data() { return rig.app->data(); }
};

TEST_F(AudioTest, LoadingReservesTheMusicChannels) {
    EXPECT_EQ(dev->reservedChannels(), 2);
    // With channels 1 and 2 kept for music, the first channel an effect can get is 3.
    EXPECT_EQ(dev->findFreeChannel(), 3);
    EXPECT_EQ(audio->currentBackgroundChannel(), 1);
}

TEST_F(AudioTest, CrossFadesAlternateAndTheSamePathGoesOn) {
    EXPECT_TRUE(audio->crossFadeBackground("title.wav"));
    EXPECT_EQ(audio->currentBackgroundChannel(),
              2);  // channel 1 was faded although silent
    EXPECT_TRUE(dev->isChannelPlaying(2));
    EXPECT_EQ(data().get("musicPath").asText(), "title.wav");
    rig.runUntil(600);

    // False means nothing was started: the path is already playing, so the channel stays the same.
    EXPECT_FALSE(audio->crossFadeBackground("title.wav"));
    EXPECT_EQ(audio->currentBackgroundChannel(), 2);

    EXPECT_TRUE(audio->crossFadeBackground("episode1.wav"));
    EXPECT_EQ(audio->currentBackgroundChannel(), 1);
    EXPECT_TRUE(dev->isChannelPlaying(1));
    EXPECT_TRUE(dev->isChannelPlaying(2));  // the two overlap while one fades out
    // 600 ms is enough for the fade-out to finish and free channel 2 for the next switch.
    rig.runUntil(1200);
    EXPECT_FALSE(dev->isChannelActive(2));
    EXPECT_TRUE(audio->crossFadeBackground("title.wav"));
    EXPECT_EQ(audio->currentBackgroundChannel(), 2);
}

TEST_F(AudioTest, MusicOffRecordsThePathOnly) {
    data().set("music", Value(false));
    // The result is still true with music off, since the new path was accepted. The current
    // channel stays 1 because nothing was faded.
    EXPECT_TRUE(audio->crossFadeBackground("title.wav"));
    EXPECT_EQ(data().get("musicPath").asText(), "title.wav");
    EXPECT_FALSE(dev->isChannelActive(1));
    EXPECT_FALSE(dev->isChannelActive(2));
    EXPECT_EQ(audio->currentBackgroundChannel(), 1);

    data().set("music", Value(true));
    // Without an argument the recorded path is used, so switching music back on resumes the piece
    // asked for meanwhile, on the other channel.
    audio->crossFadeBackground();
    EXPECT_EQ(audio->currentBackgroundChannel(), 2);
    EXPECT_TRUE(dev->isChannelPlaying(2));
    EXPECT_EQ(audio->lastMusicPath(), "title.wav");
}

TEST_F(AudioTest, MusicFadedToATenthOrStoppedStartsAgain) {
    audio->crossFadeBackground("title.wav");
    rig.runUntil(600);
    // The fade is made on the device directly, behind the module's back. At a tenth the piece
    // counts as gone, so the same path starts afresh on channel 1.
    dev->fade(2, 100, 0.1);
    rig.runUntil(800);
    EXPECT_TRUE(audio->crossFadeBackground("title.wav"));
    EXPECT_EQ(audio->currentBackgroundChannel(), 1);

    // Ducked music (0.3) is still audible and goes on.
    rig.runUntil(1400);
    audio->duck(0.3, 100);
    rig.runUntil(1600);
    EXPECT_FALSE(audio->crossFadeBackground("title.wav"));

    // Music a caller stopped is not playing, whatever level its channel kept.
    dev->stop(1);
    EXPECT_TRUE(audio->crossFadeBackground("title.wav"));
    EXPECT_EQ(audio->currentBackgroundChannel(), 2);
}

TEST_F(AudioTest, FadedOutMusicIsReleasedOnceItsFadeEnds) {
    audio->crossFadeBackground("title.wav");
    rig.runUntil(600);
    platform::SoundPtr first = audio->currentStream();
    ASSERT_TRUE(first);
    audio->crossFadeBackground("episode1.wav");
    platform::SoundPtr second = audio->currentStream();
    // 300 ms into the switch the old stream is still heard, so disposing of it now would cut the
    // fade short. By 1300, 700 ms in, it must be gone.
    rig.runUntil(900);
    EXPECT_TRUE(dev->isChannelPlaying(2));  // still fading out: kept
    EXPECT_FALSE(first->disposed());
    rig.runUntil(1300);
    EXPECT_FALSE(dev->isChannelActive(2));
    EXPECT_TRUE(first->disposed());
    EXPECT_FALSE(second->disposed());
    EXPECT_TRUE(dev->isChannelPlaying(1));

    // Music a caller stopped is let go by the next cross-fade.
    dev->stop(1);
    // Time alone does not release a stream stopped from outside; it stays loaded until the
    // cross-fade below.
    rig.runUntil(1400);
    EXPECT_FALSE(second->disposed());
    audio->crossFadeBackground("title.wav");
    EXPECT_TRUE(second->disposed());
    EXPECT_TRUE(dev->isChannelPlaying(2));
}

TEST_F(AudioTest, EffectsOffDoNothingAndDoNotDuck) {
    data().set("sfx", Value(false));
    audio->crossFadeBackground("title.wav");
    rig.runUntil(600);
    EXPECT_EQ(audio->playSFX("sfx/pop.wav"), std::nullopt);
    EXPECT_EQ(audio->playSFX("sfx/pop.wav", {.duck = true}), std::nullopt);
    // Waiting 800 ms would expose a duck that had been scheduled in spite of the switch, as
    // ducking needs about half a second to reach its level.
    rig.runUntil(1400);
    EXPECT_EQ(data().get("volume").asNumber(), 1);
    EXPECT_DOUBLE_EQ(dev->volume(2), 1);
    EXPECT_EQ(dev->findFreeChannel(), 3);
    EXPECT_EQ(audio->cachedEffects(), 0u);
}

TEST_F(AudioTest, EffectsPlayAtOnceOrAfterTheirDelayAndAreLoadedOnce) {
    auto ch = audio->playSFX("sfx/pop.wav");
    ASSERT_TRUE(ch.has_value());
    EXPECT_EQ(*ch, 3);
    // The first play still holds channel 3, so the second gets 4, yet both share one cached sound.
    EXPECT_EQ(audio->playSFX("sfx/pop.wav"), 4);
    EXPECT_EQ(audio->cachedEffects(), 1u);
    EXPECT_EQ(audio->playSFX("sfx/missing.wav"), std::nullopt);

    // Both 200 ms sounds have ended by now, so channel 3 is free for the delayed play.
    rig.runUntil(400);
    // A delayed play has no channel to report yet, so it returns nothing even though it will
    // sound.
    EXPECT_EQ(audio->playSFX("sfx/pop.wav", {.delay = 100}), std::nullopt);
    EXPECT_FALSE(dev->isChannelActive(3));
    rig.runUntil(rig.nowMs() + 110);
    EXPECT_TRUE(dev->isChannelPlaying(3));
    EXPECT_EQ(audio->cachedEffects(), 1u);
}

TEST_F(AudioTest, DuckingTimeline) {
    audio->crossFadeBackground("title.wav");
    rig.runUntil(600);
    const double called = rig.nowMs();
    std::vector<std::string> order;
    double volumeAtCompletion = -1;
    platform::PlayOptions play;
    play.onComplete = [&](const platform::AudioCompletion& c) {
        order.push_back(c.completed ? "completed" : "stopped");
        volumeAtCompletion = data().get("volume").asNumber();
    };
    // The stored volume drops to 0.3 at once, while the channel glides there. The effect waits
    // about 250 ms, hence no channel number and the checks at 240 and 270.
    EXPECT_EQ(audio->playSFX("sfx/long.wav", {.play = play, .duck = true}), std::nullopt);
    EXPECT_DOUBLE_EQ(data().get("volume").asNumber(), 0.3);

    rig.runUntil(called + 240);
    EXPECT_FALSE(dev->isChannelActive(3));
    EXPECT_GT(dev->volume(2), 0.3);
    rig.runUntil(called + 270);
    EXPECT_TRUE(dev->isChannelPlaying(3));
    rig.runUntil(called + 510);
    EXPECT_NEAR(dev->volume(2), 0.3, 1e-9);

    // The 1 s sound ends 1250 ms after the call: the caller's completion, then
    // up.
    rig.runUntil(called + 1200);
    EXPECT_TRUE(order.empty());
    rig.runUntil(called + 1300);
    EXPECT_EQ(order, std::vector<std::string>{"completed"});
    // The callback read 0.3, so it runs before the stored volume is put back to 1.
    EXPECT_DOUBLE_EQ(volumeAtCompletion, 0.3);
    EXPECT_DOUBLE_EQ(data().get("volume").asNumber(), 1);
    EXPECT_LT(dev->volume(2), 1);
    rig.runUntil(called + 2100);
    EXPECT_NEAR(dev->volume(2), 1, 1e-9);
}

TEST_F(AudioTest, ADuckedSoundThatCannotStartBringsTheMusicBack) {
    audio->crossFadeBackground("title.wav");
    rig.runUntil(600);
    const double called = rig.nowMs();
    EXPECT_EQ(audio->playSFX("sfx/missing.wav", {.duck = true}), std::nullopt);
    // The missing file is noticed only when the delayed start comes, about 250 ms after the call,
    // and the stored volume must be back at 1 right then.
    rig.runUntil(called + 270);
    EXPECT_DOUBLE_EQ(data().get("volume").asNumber(), 1);
    rig.runUntil(called + 1100);
    EXPECT_NEAR(dev->volume(2), 1, 1e-9);
}

}  // namespace
}  // namespace iq
