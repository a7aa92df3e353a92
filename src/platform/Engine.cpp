#include "platform/Engine.hpp"

#include <algorithm>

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
    ListenerId id = nextListener_++;
    frameListeners_.push_back({id, std::move(l)});
    return id;
}

void Engine::removeFrameListener(ListenerId id) {
    for (auto& e : frameListeners_)
        if (e.id == id) e.fn = nullptr;  // cleared now, erased after the dispatch
}

void Engine::releaseLater(std::shared_ptr<Object> o) {
    if (o) releases_.push_back(std::move(o));
}

void Engine::step() {
    const Ticks now = clock_.now();
    // 1. input of this frame, and outside completions (audio, network, dialogs)
    input_->dispatchFrame();
    audio_->update(now);
    http_->poll();
    native_->update();
    // 2. timers due at or before now
    timers_->fireDue(now);
    // 3. tweens
    tweens_->advance(now);
    // 4. the frame event
    FrameEvent fe{clock_.frame(), ticksToMs(now)};
    auto snapshot = frameListeners_;
    for (auto& e : snapshot)
        if (e.fn) e.fn(fe);
    std::erase_if(frameListeners_, [](const FrameEntry& e) { return !e.fn; });
    // 5. physics
    physics_->stepAll();
    // 6. deferred releases
    stage_->releaseRemoved();
    releases_.clear();
    // 7. drawing
    renderer_->present();
    clock_.advanceFrame();
}

void Engine::run() {
    while (!quitRequested_) step();
}

}  // namespace iq::platform
