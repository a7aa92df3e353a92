// The audio service's channel rules, run as one table on both devices: the silent one on the
// virtual clock and the mixer (under SDL's dummy driver in the test environment) in real time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

#include <unistd.h>

#include "SoundFiles.hpp"
#include "platform/Audio.hpp"
#include "platform/SoundLength.hpp"

using namespace iq::platform;
namespace fs = std::filesystem;

namespace {

// The short sound lasts 6 frames and so ends well inside the 300 frames until() waits. The long
// one lasts 90, more than the rules using it run, so its completions come from a stop, a
// replacement or a dispose, not from running out.
constexpr double SHORT_MS = 200, LONG_MS = 3000;

// The sound files of the table, written once into a temporary resource folder.
const fs::path& soundDir() {
    // The static is built by the first call and later calls return the same folder. The process id
    // in its name keeps test processes running side by side from writing over one another's files.
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("iq-audio-" + std::to_string(::getpid()));
        fs::create_directories(d / "sfx");
        auto put = [&](const char* name, const std::string& bytes) {
            // The temporary stream closes at the end of this statement, so the bytes are on file
            // before a test loads them.
            std::ofstream(d / name, std::ios::binary) << bytes;
        };
        put("sfx/short.wav", iq::test::wavTone(SHORT_MS));
        put("sfx/long.wav", iq::test::wavTone(LONG_MS));
        // badNamesLoadNothing works out its expected length from these 40 frames, so the two must
        // change together.
        put("music.mp3", iq::test::mp3Silence(40, true));
        return d;
    }();
    return dir;
}

enum class Device { Silent, Mixer };

// An audio service with its clock; a frame on the mixer also waits a frame of real time.
struct Rig {
    // AudioRules fills this struct by position, so the order of the fields matters. The clock also
    // stands before the audio service because members are destroyed in reverse order, which lets
    // the clock outlive the service built on it.
    Device device;
    Clock clock;
    std::unique_ptr<Audio> audio;
    SoundPtr shortSound, longSound;

    bool silent() const { return device == Device::Silent; }
    void frame() {
        // One frame is a thirtieth of a second, the same rate framesFor counts with (3 frames per
        // 100 ms). Sleeping before the update gives the mixer time to play what the frame is about
        // to report.
        if (!silent()) std::this_thread::sleep_for(std::chrono::microseconds(33333));
        clock.advanceFrame();
        audio->update(clock.now());
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Frames until the predicate holds, or -1 after max frames.
    int until(const std::function<bool()>& done, int max = 300) {
        // Counting from 1 makes the result the number of frames run. The predicate is tested after
        // a frame, not before the first, so a condition that already holds still costs one. On the
        // mixer the default limit comes to about 10 seconds.
        for (int i = 1; i <= max; ++i) {
            frame();
            if (done()) return i;
        }
        return -1;
    }
};

// Collects completions in the order they arrive. The hook keeps a pointer to this object, so it
// must neither move nor go out of scope while a frame can still deliver to it. The rules hold it
// on their stack, and no frame is run after a rule returns.
struct Done {
    std::vector<AudioCompletion> heard;
    AudioCallback hook() {
        return [this](const AudioCompletion& c) { heard.push_back(c); };
    }
};

// Frames a sound of ms milliseconds takes on the virtual clock before it is reported.
int framesFor(double ms) { return static_cast<int>(std::ceil(ms * 3 / 100.0 - 1e-9)); }

void playsForItsLengthAndReportsIt(Rig& r) {
    Done d;
    int ch = r.audio->play(r.shortSound, {.onComplete = d.hook()});
    ASSERT_GE(ch, 1);
    EXPECT_TRUE(r.audio->isChannelPlaying(ch));
    EXPECT_TRUE(d.heard.empty()) << "never called back from inside play";
    int frames = r.until([&] { return !d.heard.empty(); });
    // until gives -1 when the sound has not ended in time, and an ASSERT stops here before
    // heard[0] is read from an empty list.
    ASSERT_GT(frames, 0);
    ASSERT_EQ(d.heard.size(), 1u);
    EXPECT_TRUE(d.heard[0].completed);
    EXPECT_EQ(d.heard[0].channel, ch);
    EXPECT_EQ(d.heard[0].sound, r.shortSound);
    EXPECT_FALSE(r.audio->isChannelActive(ch));
    if (r.silent()) {
        // For 200 ms this is ceil(200 * 3 / 100 - 1e-9) = 6 frames. The small subtraction keeps a
        // rounding error just above a whole number from adding a frame.
        EXPECT_EQ(frames, framesFor(SHORT_MS));
    } else {
        // The mixer plays in real time, so its frame count varies with the machine. Only a lower
        // bound is asked: at least 3 of the 6 frames.
        EXPECT_GE(frames, framesFor(SHORT_MS) / 2);
    }
}

void takesTheFirstFreeChannel(Rig& r) {
    // With channels 1 and 2 reserved, the search for a free one begins at 3. A start channel moves
    // that beginning up: 25 while it is free, 26 once it is taken, and 0 when the start lies
    // beyond the last channel.
    r.audio->reserveChannels(2);
    EXPECT_EQ(r.audio->play(r.longSound), 3);
    EXPECT_EQ(r.audio->play(r.longSound), 4);
    EXPECT_EQ(r.audio->findFreeChannel(), 5);
    EXPECT_EQ(r.audio->findFreeChannel(25), 25);
    EXPECT_EQ(r.audio->play(r.longSound, {.startChannel = 25}), 25);
    EXPECT_EQ(r.audio->findFreeChannel(25), 26);
    r.audio->stop(3);
    EXPECT_EQ(r.audio->findFreeChannel(), 3) << "a stopped channel is free at once";
    EXPECT_EQ(r.audio->findFreeChannel(r.audio->channelCount() + 1), 0);
}

void loopsPlayAgainOrForever(Rig& r) {
    Done twice, forever;
    // loops counts the repeats after the first pass, so 1 plays the sound twice, 400 ms or 12
    // frames on the virtual clock. With -1 it has no end and reports no completion.
    int a = r.audio->play(r.shortSound, {.loops = 1, .onComplete = twice.hook()});
    int b = r.audio->play(r.shortSound, {.loops = -1, .onComplete = forever.hook()});
    int frames = r.until([&] { return !twice.heard.empty(); });
    ASSERT_GT(frames, 0);
    if (r.silent()) {
        EXPECT_EQ(frames, framesFor(2 * SHORT_MS));
    } else {
        EXPECT_GT(frames, framesFor(SHORT_MS));
    }
    EXPECT_FALSE(r.audio->isChannelActive(a));
    // On the silent device this brings b to 12 + 6 = 18 frames, three whole passes, with nothing
    // reported.
    r.frames(6);
    EXPECT_TRUE(r.audio->isChannelPlaying(b));
    EXPECT_TRUE(forever.heard.empty());
}

void stopEndsAtOnceAndReportsNextFrame(Rig& r) {
    Done d;
    int a = r.audio->play(r.longSound, {.onComplete = d.hook()});
    int b = r.audio->play(r.longSound, {.onComplete = d.hook()});
    r.frame();
    // Stopping has two steps: the channel is free at once, but the callback waits for the next
    // update, so callers are not called back from inside stop. The return value is the number of
    // channels stopped.
    EXPECT_EQ(r.audio->stop(a), 1);
    EXPECT_FALSE(r.audio->isChannelActive(a));
    EXPECT_TRUE(d.heard.empty()) << "reported at the next frame";
    r.frame();
    ASSERT_EQ(d.heard.size(), 1u);
    EXPECT_FALSE(d.heard[0].completed);
    EXPECT_EQ(r.audio->stop(a), 0) << "nothing left to stop";
    // Without a channel, stop acts on whatever is still playing. Channel a is already gone, so
    // only b is counted.
    EXPECT_EQ(r.audio->stop(), 1);
    r.frame();
    ASSERT_EQ(d.heard.size(), 2u);
    EXPECT_EQ(d.heard[1].channel, b);
}

void pauseHoldsTheRestOfTheSound(Rig& r) {
    Done d;
    int ch = r.audio->play(r.shortSound, {.onComplete = d.hook()});
    // Two of the sound's 6 frames pass before the pause, which leaves 4 to play after the resume.
    // The count at the end would differ if the pause lost or restarted any of it.
    r.frames(2);
    EXPECT_EQ(r.audio->pause(), 1);
    EXPECT_FALSE(r.audio->isChannelPlaying(ch));
    EXPECT_TRUE(r.audio->isChannelPaused(ch));
    EXPECT_TRUE(r.audio->isChannelActive(ch));
    EXPECT_EQ(r.audio->findFreeChannel(ch), ch + 1) << "a paused channel is not free";
    // Twelve frames are twice the sound's length, so a sound still running while paused would have
    // ended here.
    r.frames(framesFor(SHORT_MS) * 2);
    EXPECT_TRUE(d.heard.empty()) << "a paused sound does not run out";
    EXPECT_EQ(r.audio->resume(ch), 1);
    EXPECT_TRUE(r.audio->isChannelPlaying(ch));
    int frames = r.until([&] { return !d.heard.empty(); });
    ASSERT_GT(frames, 0);
    EXPECT_TRUE(d.heard[0].completed);
    if (r.silent()) {
        EXPECT_EQ(frames, framesFor(SHORT_MS) - 2);
    }
}

void volumesAreKeptPerChannel(Rig& r) {
    struct Case {
        double asked, kept;
    };
    // Volumes are held to the range 0 to 1: 1.7 is kept as 1.0 and -1 as 0.
    for (Case c : {Case{0.4, 0.4}, Case{1.7, 1.0}, Case{-1, 0}, Case{0, 0}}) {
        r.audio->setVolume(5, c.asked);
        EXPECT_DOUBLE_EQ(r.audio->volume(5), c.kept) << c.asked;
    }
    r.audio->setVolume(5, 0.4);
    int ch = r.audio->play(r.longSound, {.channel = 5});
    EXPECT_DOUBLE_EQ(r.audio->volume(ch), 0.4) << "a channel keeps its volume for the next sound";
    // Channel 0 stands for the master here, and volume(0) reads it back. A channel's own 0.4 must
    // stay readable as 0.4 at half master volume.
    r.audio->setMasterVolume(0.5);
    EXPECT_DOUBLE_EQ(r.audio->volume(0), 0.5);
    EXPECT_DOUBLE_EQ(r.audio->volume(ch), 0.4) << "the master scales, it does not overwrite";
    // Setting channel 0 writes the volume into the channels themselves, unlike setMasterVolume.
    // The first and last channel are checked as samples.
    r.audio->setVolume(0, 0.3);
    EXPECT_DOUBLE_EQ(r.audio->volume(1), 0.3);
    EXPECT_DOUBLE_EQ(r.audio->volume(r.audio->channelCount()), 0.3);
}

void fadesEndOnTheirVolume(Rig& r) {
    Done d;
    EXPECT_EQ(r.audio->fade(3, 100, 0.5), 0) << "an idle channel has nothing to fade";
    r.audio->setVolume(3, 0.8);
    // A fade-in starts at 0 and climbs to the volume the channel already has, here 0.8. Its 400 ms
    // take 12 frames, so after 6 it stands at 0.8 * 6 / 12 = 0.4.
    int ch = r.audio->play(r.longSound, {.channel = 3, .fadeInMs = 400, .onComplete = d.hook()});
    EXPECT_DOUBLE_EQ(r.audio->volume(ch), 0);
    r.frames(6);  // half-way
    EXPECT_NEAR(r.audio->volume(ch), 0.4, 1e-9);
    r.frames(6);
    EXPECT_DOUBLE_EQ(r.audio->volume(ch), 0.8);
    EXPECT_EQ(r.audio->fade(ch, 100, 0.2), 1);
    // A fade of 100 ms takes 3 frames. The fourth shows that the volume stays on its target and
    // that an ordinary fade leaves the sound playing, even when it goes down.
    r.frames(4);
    EXPECT_DOUBLE_EQ(r.audio->volume(ch), 0.2);
    EXPECT_TRUE(r.audio->isChannelPlaying(ch));
    EXPECT_EQ(r.audio->fadeOut(ch, 100), 1);
    r.frames(3);
    EXPECT_FALSE(r.audio->isChannelActive(ch)) << "a fade-out stops its channel";
    EXPECT_DOUBLE_EQ(r.audio->volume(ch), 0) << "and leaves it silent";
    // The channel stopped on the third frame of the fade-out. One more frame leaves time for the
    // completion, which counts as cut short, as with stop.
    r.frame();
    ASSERT_EQ(d.heard.size(), 1u);
    EXPECT_FALSE(d.heard[0].completed);
}

void reservedChannelsOnlyByNumber(Rig& r) {
    EXPECT_EQ(r.audio->reserveChannels(2), 2);
    std::vector<int> got;
    // Plays until play returns 0, its answer when no channel is left. That fills the channels from
    // 3 upward and leaves the two reserved ones idle.
    for (int ch; (ch = r.audio->play(r.longSound)) != 0;) got.push_back(ch);
    EXPECT_EQ(static_cast<int>(got.size()), r.audio->channelCount() - 2);
    EXPECT_EQ(got.front(), 3);
    EXPECT_EQ(r.audio->findFreeChannel(), 0);
    EXPECT_EQ(r.audio->play(r.shortSound, {.channel = 1}), 1) << "asked by number";
    EXPECT_EQ(r.audio->play(r.shortSound, {.channel = r.audio->channelCount() + 1}), 0);
    r.audio->reserveChannels(0);
    // Channel 1 was just taken by number, so with the reservation lifted the first free one is 2.
    EXPECT_EQ(r.audio->findFreeChannel(), 2);
}

void disposeStopsItsChannelsAndReleases(Rig& r) {
    Done d;
    int a = r.audio->play(r.longSound, {.onComplete = d.hook()});
    int b = r.audio->play(r.longSound, {.onComplete = d.hook()});
    int other = r.audio->play(r.shortSound);
    // The rig still holds its pointer, so the sound object can be asked whether it was disposed.
    // The rig belongs to one test, so the loss of its sound does not reach other cases.
    r.audio->dispose(r.longSound);
    EXPECT_TRUE(r.longSound->disposed());
    EXPECT_FALSE(r.audio->isChannelActive(a));
    EXPECT_FALSE(r.audio->isChannelActive(b));
    EXPECT_TRUE(r.audio->isChannelActive(other));
    EXPECT_EQ(r.audio->play(r.longSound), 0);
    r.frame();
    ASSERT_EQ(d.heard.size(), 2u);
    EXPECT_FALSE(d.heard[0].completed);
    EXPECT_FALSE(d.heard[1].completed);
}

void aBusyChannelTakesTheNewSound(Rig& r) {
    Done first, second;
    int ch = r.audio->play(r.longSound, {.channel = 7, .onComplete = first.hook()});
    // Asking for a busy channel by number replaces its sound instead of failing. The first sound
    // is then reported as not completed, and the second plays out with its own callback.
    EXPECT_EQ(r.audio->play(r.shortSound, {.channel = ch, .onComplete = second.hook()}), ch);
    r.frame();
    ASSERT_EQ(first.heard.size(), 1u);
    EXPECT_FALSE(first.heard[0].completed);
    EXPECT_GT(r.until([&] { return !second.heard.empty(); }), 0);
    EXPECT_TRUE(second.heard[0].completed);
}

void badNamesLoadNothing(Rig& r) {
    // A missing file, a path leading out of the resource folder, an absolute path and an empty
    // name give a null sound. As play(nullptr) returns 0, a failed load can be passed on to play.
    for (const char* name : {"sfx/missing.wav", "../outside.wav", "/etc/passwd", ""}) {
        EXPECT_EQ(r.audio->loadSound(name), nullptr) << name;
    }
    EXPECT_EQ(r.audio->play(nullptr), 0);
    auto music = r.audio->loadStream("music.mp3");
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->isStream());
    // The length is the samples of the 40 frames less 576 and 1000, the same pair that the LAME
    // row of the SoundLength table passes explicitly and subtracts as 1576.
    double expected = 1000.0 * (40 * iq::test::MP3_FRAME_SAMPLES - 576 - 1000) / 44100;
    // The decoder may keep a few hundred samples of its own delay.
    EXPECT_NEAR(music->lengthMs(), expected, r.silent() ? 0.01 : 60);
}

void aThrowingCallbackSparesTheOthers(Rig& r) {
    Done d;
    r.audio->play(r.longSound, {.onComplete = [](const AudioCompletion&) {
                                    throw std::runtime_error("callback fault");
                                }});
    r.audio->play(r.longSound, {.onComplete = d.hook()});
    // Stops both sounds before the next frame, so their completions fall due in the same update.
    // The exception must not leave that update or cost the second callback its turn.
    r.audio->stop();
    EXPECT_NO_THROW(r.frame());
    EXPECT_EQ(d.heard.size(), 1u);
}

struct Case {
    const char* name;
    void (*run)(Rig&);
};

// A row's position is the test parameter and its name becomes part of the test name, so names must
// be unique and made of letters, digits or underscores.
const Case CASES[] = {
    {"PlaysForItsLength", playsForItsLengthAndReportsIt},
    {"FirstFreeChannel", takesTheFirstFreeChannel},
    {"Loops", loopsPlayAgainOrForever},
    {"Stop", stopEndsAtOnceAndReportsNextFrame},
    {"PauseResume", pauseHoldsTheRestOfTheSound},
    {"Volume", volumesAreKeptPerChannel},
    {"Fades", fadesEndOnTheirVolume},
    {"Reserve", reservedChannelsOnlyByNumber},
    {"Dispose", disposeStopsItsChannelsAndReleases},
    {"BusyChannel", aBusyChannelTakesTheNewSound},
    {"Loading", badNamesLoadNothing},
    {"ThrowingCallback", aThrowingCallbackSparesTheOthers},
};

class AudioRules : public ::testing::TestWithParam<std::tuple<Device, size_t>> {};

// Builds a new rig for one pair of device and rule, loads both sounds and runs the rule last. A
// failed ASSERT inside a rule returns only from that rule, so nothing that relies on its success
// may follow the call.
TEST_P(AudioRules, Case) {
    auto [device, index] = GetParam();
    Rig r{device, {}, nullptr, nullptr, nullptr};
    std::unique_ptr<AudioBackend> dev;
    if (device == Device::Silent) {
        dev = makeSilentAudio(Audio::CHANNELS);
    } else {
        std::string why;
        dev = makeMixerAudio(Audio::CHANNELS, why);
        // Skipping also returns from the test, so a machine where the mixer cannot start goes no
        // further with a null backend.
        if (!dev) GTEST_SKIP() << "no mixer: " << why;
    }
    r.audio = std::make_unique<Audio>(r.clock, soundDir(), std::move(dev));
    EXPECT_GE(r.audio->channelCount(), 33);
    r.shortSound = r.audio->loadSound("sfx/short.wav");
    r.longSound = r.audio->loadSound("sfx/long.wav");
    ASSERT_TRUE(r.shortSound && r.longSound);
    EXPECT_NEAR(r.shortSound->lengthMs(), SHORT_MS, 0.1);
    CASES[index].run(r);
}

// Two devices times twelve rules give 24 tests, with names such as Silent_Stop. The range takes
// its end from the table, so a new row is run on both devices without a change here.
INSTANTIATE_TEST_SUITE_P(BothDevices, AudioRules,
                         ::testing::Combine(::testing::Values(Device::Silent, Device::Mixer),
                                            ::testing::Range<size_t>(0, std::size(CASES))),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == Device::Silent
                                                    ? "Silent_"
                                                    : "Mixer_") +
                                    CASES[std::get<1>(info.param)].name;
                         });

TEST(SoundLength, MeasuresWavAndMp3WithoutDecoding) {
    using iq::test::MP3_FRAME_SAMPLES;
    struct Case {
        const char* name;
        std::string bytes;
        double ms;
    };
    std::string overstated = iq::test::wavTone(100);
    // The header still declares the full 100 ms, but 2206 bytes are 1103 samples of two bytes,
    // which leaves 2205 - 1103 = 1102. The length must follow the data present, about 49.98 ms.
    overstated.resize(overstated.size() - 2206);  // 1102 of the 2205 samples left
    const Case cases[] = {
        {"mono wav", iq::test::wavTone(250), 250},
        {"stereo 44.1 kHz wav", iq::test::wavTone(125, 44100, 2), 125},
        {"wav with a padded extra chunk", iq::test::wavTone(40, 22050, 1, true), 40},
        {"wav cut short", overstated, 1000.0 * 1102 / 22050},
        {"mp3 frames", iq::test::mp3Silence(50, false), 1000.0 * 50 * MP3_FRAME_SAMPLES / 44100},
        {"mp3 with a LAME tag", iq::test::mp3Silence(100, true, 576, 1000),
         1000.0 * (100 * MP3_FRAME_SAMPLES - 1576) / 44100},
        {"mp3 behind an ID3 tag", iq::test::mp3Silence(10, true, 576, 0, true),
         1000.0 * (10 * MP3_FRAME_SAMPLES - 576) / 44100},
    };
    for (const Case& c : cases) {
        std::string why;
        auto ms = soundLengthMs(c.bytes, &why);
        ASSERT_TRUE(ms) << c.name << ": " << why;
        // At 22050 Hz one sample lasts about 0.045 ms, just under the tolerance.
        EXPECT_NEAR(*ms, c.ms, 0.05) << c.name;  // within a sample
    }
    // The third string holds zero bytes, so its length of 24 is given explicitly; otherwise it
    // would end at the first zero. It has a data chunk but no format chunk, so no duration can be
    // worked out from it.
    const std::string junks[] = {"", "RIFF",
                                 std::string("RIFF\x10\0\0\0WAVEdata\x04\0\0\0abcd", 24),
                                 "plain text, not sound"};
    for (const std::string& junk : junks) {
        std::string why;
        EXPECT_FALSE(soundLengthMs(junk, &why)) << junk;
        EXPECT_FALSE(why.empty());
    }
    // Cut anywhere, a file still reads safely (the sanitizer build checks the reads).
    for (const std::string& whole :
         {iq::test::mp3Silence(3, true, 576, 0, true), iq::test::wavTone(5)}) {
        // Cuts at every seventh byte, beginning with an empty view. Finding no length is as good a
        // result as finding one here; only a negative length fails.
        for (size_t n = 0; n <= whole.size(); n += 7) {
            auto ms = soundLengthMs(std::string_view(whole).substr(0, n));
            EXPECT_GE(ms.value_or(0), 0);
        }
    }
}

}  // namespace

TEST(MixerAudio, FallsBackToTheDummyDriverWhenNoDeviceOpens) {
    const char* was = std::getenv("SDL_AUDIODRIVER");
    // Copies the value because setenv may invalidate the pointer getenv returned.
    std::string saved = was ? was : "";
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::string why;
    auto dev = makeMixerAudio(Audio::CHANNELS, why);
    // The environment is shared by the whole process, so it is put back before the ASSERT below
    // can leave the test. A variable that was unset is removed again, not left empty.
    if (was) ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else ::unsetenv("SDL_AUDIODRIVER");
    ASSERT_TRUE(dev) << why;
    EXPECT_STREQ(dev->name(), "mixer");
}
