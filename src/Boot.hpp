// Start-up of the game on a ready engine: builds what runs (the game, or a development
// scene) and hands back the application object that lives as long as the run.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/CommandLine.hpp"
#include "platform/Engine.hpp"

namespace iq {

class App;
class LifecycleHandler;
class Splash;
class KeyRouter;
class Autopilot;

class Application {
public:
    virtual ~Application() = default;
    // What is running ("game", "platform-test" ...), for messages and tests.
    virtual std::string name() const = 0;
    // Called once before the engine goes away, after the last frame: the place to save.
    virtual void shutdown() {}
};

// The notice shown when another game owns the documents folder (its console line is easy
// to miss in a window): title, message and button, in the player's language when the run
// is the game, in English otherwise.
struct LockedOutNotice {
    std::string title, message, button;
};
LockedOutNotice lockedOutNotice(Application& app);

// The game: its App context, brought up by the entry, the scene renderer with the screens,
// and the lifecycle handler. The first frame's "applicationStart" shows the splash, or with
// a scene name (--scene) that scene at once.
class GameApplication : public Application {
public:
    // Throws (AppError) when the named scene does not exist or the entry fails.
    GameApplication(platform::Engine& engine, const platform::RunOptions& options);
    ~GameApplication() override;

    std::string name() const override;
    // Keeps the progress whatever ended the run.
    void shutdown() override;

    App& app() { return *app_; }
    LifecycleHandler& lifecycle() { return *lifecycle_; }
    // The splash of this run (none before the start, or with a scene name).
    Splash* splash() { return splash_.get(); }
    // The App's key router once it listens (none on iOS, or before the start).
    KeyRouter* keyRouter();
    // The autopilot of an --autopilot run (none otherwise).
    Autopilot* autopilot() { return autopilot_.get(); }

private:
    void show();

    void startPlay();

    std::string scene_;
    std::optional<platform::PlayStart> play_;
    bool autopilotOn_ = false;
    std::unique_ptr<App> app_;
    std::unique_ptr<LifecycleHandler> lifecycle_;
    std::unique_ptr<Splash> splash_;
    std::unique_ptr<Autopilot> autopilot_;
};

// Builds the application on the engine from the run's options (scene, dev tools, event
// record). The first frame then delivers "applicationStart".
std::unique_ptr<Application> bootApplication(platform::Engine& engine,
                                             const platform::RunOptions& options);

}  // namespace iq
