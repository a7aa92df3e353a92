#include "platform/Engine.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "platform/Audio.hpp"
#include "platform/Files.hpp"
#include "platform/Http.hpp"
#include "platform/Input.hpp"
#include "platform/Native.hpp"
#include "platform/Physics.hpp"
#include "platform/Renderer.hpp"
#include "platform/Services.hpp"
#include "platform/Settings.hpp"
#include "platform/Stage.hpp"
#include "platform/SystemInfo.hpp"
#include "platform/Timers.hpp"
#include "platform/Tweens.hpp"
#include "platform/VideoPlayer.hpp"

namespace iq::platform {

Engine::Engine(EngineOptions opts) : opts_(std::move(opts)), random_(opts_.seed) {
    files_ = std::make_unique<Files>(*this);
    settings_ = std::make_unique<Settings>(*this);
    system_ = std::make_unique<SystemInfo>(*this);
    timers_ = std::make_unique<Timers>(*this);
    tweens_ = std::make_unique<Tweens>(*this);
    renderer_ = std::make_unique<Renderer>(*this);
    stage_ = std::make_unique<Stage>(*this);
    input_ = std::make_unique<Input>(*this);
    physics_ = std::make_unique<Physics>(*this);
    audio_ = std::make_unique<Audio>(*this);
    http_ = std::make_unique<Http>(*this);
    native_ = std::make_unique<Native>(*this);
    services_ = std::make_unique<Services>(*this);
}

Engine::~Engine() = default;

Engine::ListenerId Engine::addFrameListener(FrameListener l) {
    return frameListeners_.add(std::move(l));
}

void Engine::removeFrameListener(ListenerId id) {
    frameListeners_.remove(id);
}

void Engine::releaseLater(std::shared_ptr<Object> o) {
    if (o) releases_.push_back(std::move(o));
}

void Engine::step() {
    struct FrameMark {
        bool& flag;
        explicit FrameMark(bool& f) : flag(f) { flag = true; }
        ~FrameMark() { flag = false; }
    } mark(inFrame_);
    const Ticks now = clock_.now();
    // 1. input of this frame, and outside completions (audio, network, dialogs)
    input_->dispatchFrame();
    audio_->update(now);
    http_->poll();
    native_->update();
    services_->update();
    // 2. timers due at or before now
    timers_->fireDue(now);
    // 3. tweens
    tweens_->advance(now);
    // 4. the frame event
    FrameEvent fe{clock_.frame(), ticksToMs(now)};
    frameListeners_.dispatch(ListenerList<FrameListener>::Order::Added,
                             [&](const FrameListener& fn) {
                                 fn(fe);
                                 return false;
                             });
    // 5. physics
    physics_->stepAll();
    // 6. deferred releases
    stage_->releaseRemoved();
    releases_.clear();
    // 7. drawing (the native panels stay above whatever the game raised this frame)
    native_->keepOnTop();
    renderer_->present();
    clock_.advanceFrame();
}

namespace {

// A window shows its last frame until something in it changes; these events want it drawn
// again all the same.
bool needsRedraw(const SDL_Event& ev) {
    if (ev.type == SDL_RENDER_TARGETS_RESET || ev.type == SDL_RENDER_DEVICE_RESET) return true;
    if (ev.type != SDL_WINDOWEVENT) return false;
    switch (ev.window.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: return true;
        default: return false;
    }
}

}  // namespace

void Engine::pollWindowEvents() {
    if (opts_.headless || SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        if (needsRedraw(ev)) renderer_->redrawWindow();
        input_->handleSdlEvent(ev);
    }
}

namespace {

// A developer's record of what each frame cost: with IQ_FRAME_CPU_LOG=FILE every frame adds
// a line "frame cpu_ms wall_ms video_ms", the process's CPU time (all its threads) and the
// wall time from the start of that frame to the start of the next (the window's wait
// included), and where the video playing stands ("-" when none plays).
class FrameCostLog {
public:
    FrameCostLog() {
        const char* path = std::getenv("IQ_FRAME_CPU_LOG");
        if (path && *path) file_ = std::fopen(path, "w");
        if (file_) read(cpu_, wall_);
    }
    ~FrameCostLog() {
        if (file_) std::fclose(file_);
    }
    FrameCostLog(const FrameCostLog&) = delete;
    FrameCostLog& operator=(const FrameCostLog&) = delete;
    void frameDone(std::int64_t frame, const VideoPlayer& video) {
        if (!file_) return;
        double cpu = 0, wall = 0;
        read(cpu, wall);
        char at[32] = "-";
        if (video.playing()) std::snprintf(at, sizeof at, "%.1f", video.positionMs());
        std::fprintf(file_, "%lld %.3f %.3f %s\n", static_cast<long long>(frame), cpu - cpu_,
                     wall - wall_, at);
        cpu_ = cpu;
        wall_ = wall;
    }

private:
    static double ms(const timespec& t) { return t.tv_sec * 1e3 + t.tv_nsec / 1e6; }
    static void read(double& cpu, double& wall) {
        timespec c{}, w{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c);
        clock_gettime(CLOCK_MONOTONIC, &w);
        cpu = ms(c);
        wall = ms(w);
    }
    std::FILE* file_ = nullptr;
    double cpu_ = 0, wall_ = 0;
};

}  // namespace

void Engine::run(std::int64_t maxFrames) {
    std::int64_t ran = 0;
    auto more = [&] { return !quitRequested_ && (maxFrames < 0 || ran < maxFrames); };
    FrameCostLog costs;
    if (opts_.headless) {
        while (more()) {
            const std::int64_t frame = clock_.frame();
            step();
            costs.frameDone(frame, native_->video());
            ++ran;
        }
        return;
    }
    // Wall-clock pacing belongs to the window only; the game itself sees the virtual clock.
    using WallClock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<WallClock::duration>(
        std::chrono::duration<double>(1.0 / FRAMES_PER_SECOND));
    auto next = WallClock::now();
    while (more()) {
        const std::int64_t frame = clock_.frame();
        pollWindowEvents();
        step();
        ++ran;
        next += period;
        const auto now = WallClock::now();
        if (now < next)
            std::this_thread::sleep_until(next);
        else if (now - next > period * MAX_CATCH_UP)
            next = now;  // too far behind: drop the lost time instead of racing
        costs.frameDone(frame, native_->video());
    }
}

}  // namespace iq::platform
