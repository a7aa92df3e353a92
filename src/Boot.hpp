// Start-up of the game on a ready engine: builds what runs (the game, or a development
// scene) and hands back the application object that lives as long as the run.
#pragma once

#include <memory>
#include <string>

#include "platform/CommandLine.hpp"
#include "platform/Engine.hpp"

namespace iq {

class Application {
public:
    virtual ~Application() = default;
    // What is running ("game", "platform-test" ...), for messages and tests.
    virtual std::string name() const = 0;
    // Called once before the engine goes away, after the last frame: the place to save.
    virtual void shutdown() {}
};

// Builds the application on the engine from the run's options (scene, dev tools, event
// record). The first frame then delivers "applicationStart".
std::unique_ptr<Application> bootApplication(platform::Engine& engine,
                                             const platform::RunOptions& options);

}  // namespace iq
