// The full-screen video player: a video over everything the game shows (alerts stay above
// it), letterboxed on black, with the player's controls when asked for: a close button at
// the top right and a bar at the bottom with pause / play, the progress and the time. The
// controls hide after a few seconds of play; a tap on the picture brings them back. The
// back key closes the video. Time is the engine's virtual clock, so a headless run shows
// the same picture at the same frame every time; pictures are only decoded when drawn.
// The completion callback runs once: when the video played to its end, was closed, or
// could not be read at all (then at the next frame). The video's sound track plays on a
// free channel; while it does, whatever else was sounding is held (paused) and it goes on
// when the video ends.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.hpp"
#include "platform/Clock.hpp"
#include "platform/Deferred.hpp"
#include "platform/Group.hpp"

namespace iq::platform {

class Engine;
class VideoFile;
class Text;
class Rectangle;

class VideoPlayer {
public:
    static constexpr double CONTROLS_HIDE_MS = 3000;

    explicit VideoPlayer(Engine& e);
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    // path is relative to the resource folder. A video already playing is closed first
    // (its callback runs). False when the file cannot be played.
    bool play(const std::string& path, bool showControls, std::function<void()> onComplete);
    bool playing() const { return file_ != nullptr; }
    bool paused() const { return paused_; }
    void setPaused(bool p);
    // Ends the playback as the close button does.
    void close();
    double positionMs() const { return ticksToMs(position_); }
    double lengthMs() const;
    bool controlsShown() const;
    // The channel of the video's sound, 0 when none plays.
    int soundChannel() const { return channel_; }

    // The touchable parts (null while nothing plays or the controls are off).
    DisplayPtr closeButton() const { return closeButton_; }
    DisplayPtr pauseButton() const { return pauseButton_; }
    // The filled part of the progress track (null as the buttons).
    DisplayPtr progressBar() const;
    const GroupPtr& group() const { return group_; }

    // Step 1 of a frame: advances the play time and ends a video that ran out.
    void update(Ticks now);
    // Puts the player on top of the stage while it plays (the engine's overlay goes above).
    void keepOnTop();

private:
    void build();
    void finish();
    void showControls();
    void refreshControls();
    void holdOtherSounds();
    Ticks elapsed(Ticks now);

    Engine& engine_;
    std::shared_ptr<VideoFile> file_;
    std::function<void()> onComplete_;
    Deferred pending_;
    bool withControls_ = false;
    bool paused_ = false;
    Ticks position_ = 0, last_ = 0, controlsUntil_ = 0;
    std::chrono::steady_clock::time_point wallLast_;
    std::uint64_t keyListener_ = 0;
    GroupPtr group_, controls_;
    DisplayPtr closeButton_, pauseButton_, pauseBars_, playMark_;
    std::shared_ptr<Rectangle> progress_;
    std::shared_ptr<Text> time_;
    SoundPtr sound_;
    int channel_ = 0;
    std::vector<int> held_;
};

}  // namespace iq::platform
