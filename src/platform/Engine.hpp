// The platform engine: owns every platform service and runs one frame in a fixed order
// (input, timers, tweens, frame listeners, physics, deferred releases, drawing).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.hpp"
#include "platform/DisplayObject.hpp"
#include "platform/Letterbox.hpp"
#include "platform/ListenerList.hpp"
#include "platform/Random.hpp"

namespace iq::platform {

class Timers;
class Tweens;
class Stage;
class Input;
class Renderer;
class Physics;
class Audio;
class Files;
class Http;
class Native;
class SystemInfo;
class Services;
class Settings;

struct EngineOptions {
    bool headless = false;
    // virtual screen (headless) or initial window size, device pixels: the content size
    int width = static_cast<int>(CONTENT_WIDTH);
    int height = static_cast<int>(CONTENT_HEIGHT);
    // In a window: open at the largest of 2x, 1.5x and 1x the content that fits the desktop
    // instead of width x height.
    bool fitWindowToDesktop = false;
    std::uint64_t seed = 1;
    std::filesystem::path resourceDir{};  // empty: found beside the executable
    std::filesystem::path dataDir{};      // empty: the user's documents folder
    std::string title = "Inkquake";
};

struct FrameEvent {
    std::int64_t frame = 0;
    double timeMs = 0;
};

class Engine {
public:
    using FrameListener = std::function<void(const FrameEvent&)>;
    using ListenerId = platform::ListenerId;

    explicit Engine(EngineOptions opts);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const EngineOptions& options() const { return opts_; }
    bool headless() const { return opts_.headless; }

    Clock& clock() { return clock_; }
    Random& random() { return random_; }
    Timers& timers() { return *timers_; }
    Tweens& tweens() { return *tweens_; }
    Stage& stage() { return *stage_; }
    Input& input() { return *input_; }
    Renderer& renderer() { return *renderer_; }
    Physics& physics() { return *physics_; }
    Audio& audio() { return *audio_; }
    Files& files() { return *files_; }
    Http& http() { return *http_; }
    Native& native() { return *native_; }
    SystemInfo& system() { return *system_; }
    Services& services() { return *services_; }
    Settings& settings() { return *settings_; }

    // The per-frame event (step 4 of a frame). Listeners run in registration order.
    ListenerId addFrameListener(FrameListener l);
    void removeFrameListener(ListenerId id);

    // Keeps an object alive until the end of the current frame (step 6), so that a callback
    // that removed it can still finish.
    void releaseLater(std::shared_ptr<Object> o);

    // Runs one frame.
    void step();
    // Runs frames until quit(), or until maxFrames frames have run when it is not negative.
    // In a window the loop polls the window's events and paces itself to 30 frames a
    // second (it catches up at most MAX_CATCH_UP frames, then drops the lost time);
    // headless it never sleeps.
    void run(std::int64_t maxFrames = -1);
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // True while step() runs; things made during a frame wait for the next one.
    bool inFrame() const { return inFrame_; }

    static constexpr int MAX_CATCH_UP = 4;

private:
    void pollWindowEvents();

    EngineOptions opts_;
    Clock clock_;
    Random random_;
    std::unique_ptr<Files> files_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<SystemInfo> system_;
    std::unique_ptr<Timers> timers_;
    std::unique_ptr<Tweens> tweens_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<Stage> stage_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<Physics> physics_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<Http> http_;
    std::unique_ptr<Native> native_;
    std::unique_ptr<Services> services_;

    ListenerList<FrameListener> frameListeners_;
    std::vector<std::shared_ptr<Object>> releases_;
    bool quitRequested_ = false;
    bool inFrame_ = false;
};

}  // namespace iq::platform
