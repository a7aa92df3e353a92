#include "platform/Engine.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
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

void Engine::pollWindowEvents() {
    if (opts_.headless || SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) input_->handleSdlEvent(ev);
}

void Engine::run(std::int64_t maxFrames) {
    std::int64_t ran = 0;
    auto more = [&] { return !quitRequested_ && (maxFrames < 0 || ran < maxFrames); };
    if (opts_.headless) {
        while (more()) {
            step();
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
        pollWindowEvents();
        step();
        ++ran;
        next += period;
        const auto now = WallClock::now();
        if (now < next)
            std::this_thread::sleep_until(next);
        else if (now - next > period * MAX_CATCH_UP)
            next = now;  // too far behind: drop the lost time instead of racing
    }
}

}  // namespace iq::platform
