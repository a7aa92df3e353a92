// The headless test harness: an engine (optionally with the whole game booted) on a fresh
// temporary documents folder, stepped frame by frame, with injected touches, keys and
// lifecycle events, captures and pixel probes.
//
//   iq::test::Harness h;                       // engine only, seed 1, 320 x 480
//   iq::test::Harness g({.boot = true});       // the game, as the program starts it
//   h.tap(160, 240);                           // began, a frame, ended, a frame
//   h.step(30);                                // one second
//   EXPECT_TRUE(h.capture("out.png"));
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Boot.hpp"
#include "platform/AlertQueue.hpp"
#include "platform/CommandLine.hpp"
#include "platform/Engine.hpp"
#include "platform/EventLog.hpp"
#include "platform/Geometry.hpp"
#include "platform/Input.hpp"
#include "platform/Paint.hpp"

namespace iq::test {

// A folder made fresh under the system's temporary folder and removed with everything in
// it when this goes.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "inkquake-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

struct HarnessOptions {
    std::uint64_t seed = 1;
    int width = 320;  // the virtual screen in pixels
    int height = 480;
    bool boot = false;  // run bootApplication as the program does
    std::string scene{};  // handed to the start-up like --scene
    bool dev = false;
    std::optional<platform::PlayStart> play{};  // like --play E:R
    bool autopilot = false;                     // like --autopilot
    // Written as settings.json in the documents folder before the engine starts (so the
    // downloads see its site); empty writes nothing.
    std::string settings{};
    // Written as data.txt (the progress file) in the documents folder before the engine
    // starts: "first=false~feverShown=true~" for a player past the first-time cards.
    std::string store{};
};

class Harness {
public:
    explicit Harness(HarnessOptions options = {});
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    platform::Engine& engine() { return *engine_; }
    platform::Input& input();
    Application* app() { return app_.get(); }
    const std::filesystem::path& dataDir() const { return dataDir_.path(); }
    // Everything the event bus recorded so far, one line per event.
    const std::string& eventLog() const { return log_->text(); }
    const std::shared_ptr<platform::EventLog>& eventSink() const { return log_; }

    // Runs frames.
    void step(int frames = 1);
    std::int64_t frame() const;  // the frame that runs next
    double timeMs() const;       // its time

    // Queued for the next frame (nothing runs until step).
    void touch(platform::TouchPhase phase, double x, double y,
               int id = platform::Input::MOUSE_TOUCH_ID);
    void key(const std::string& name);  // down and up
    void keyDown(const std::string& name);
    void keyUp(const std::string& name);
    void lifecycle(platform::Lifecycle l);

    // These run frames: a tap is "began" in one frame and "ended" in the next (2 frames);
    // a drag begins at the first point, moves through one point a frame and ends at the
    // last (path.size() + 1 frames).
    void tap(double x, double y);
    void drag(const std::vector<platform::Point>& path);

    // The alert on show, if any, and answering it as the player would: button n (1-based),
    // or 0 to dismiss it with the back key (through Native::answerAlert).
    std::optional<platform::Alert> activeAlert() const;
    bool answerAlert(int button);

    // Draws the stage as it stands and writes a PNG; false when that failed.
    bool capture(const std::filesystem::path& png);
    // The colour under a content point as the stage draws now (0..255 components).
    platform::Color pixelAt(double x, double y);

private:
    TempDir dataDir_;
    std::shared_ptr<platform::EventLog> log_;
    std::unique_ptr<platform::Engine> engine_;
    std::unique_ptr<Application> app_;
};

// Colours alike within a tolerance per component (alpha included).
bool colorNear(const platform::Color& a, const platform::Color& b, double tolerance = 8);

// A PNG read back for region checks; empty (width 0) when it cannot be read.
struct Image {
    int width = 0, height = 0;
    std::vector<platform::Color> pixels;  // row by row
    platform::Color at(int x, int y) const;  // black and transparent outside
    // The mean colour of a rectangle of pixels (clipped to the picture).
    platform::Color average(int x, int y, int w, int h) const;
};
Image loadPng(const std::filesystem::path& png);

}  // namespace iq::test
