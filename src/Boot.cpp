// The game's start-up on a ready engine: the App context, the entry in its order, the scene
// renderer and the lifecycle handler. The first frame then delivers "applicationStart", which
// shows the splash (or, for development, the scene named on the command line).
#include "Boot.hpp"

#include "Autopilot.hpp"
#include "Entry.hpp"
#include "controller/Game.hpp"
#include "KeyRouter.hpp"
#include "Lifecycle.hpp"
#include "controller/Background.hpp"
#include "controller/menu/MenuWidget.hpp"
#include "controller/Wall.hpp"
#include "events.hpp"
#include "framework/core/Data.hpp"
#include "framework/core/Platform.hpp"
#include "framework/events/Manager.hpp"
#include "framework/u.hpp"
#include "framework/util/Audio.hpp"
#include "framework/util/Inventory.hpp"
#include "framework/util/Beta.hpp"
#include "helpers/View.hpp"
#include "plugin/Text/ServiceWording.hpp"
#include "model/Episodes.hpp"
#include "platform/Engine.hpp"
#include "platform/Services.hpp"
#include "model/Translations.hpp"
#include "platform/testscene/PlatformTestScene.hpp"
#include "plugin/FacebookConnect/FacebookConnect.hpp"
#include "plugin/Flurry/Flurry.hpp"
#include "plugin/Leaderboard/Leaderboard.hpp"
#include "plugin/Objectives/Objectives.hpp"
#include "plugin/Text/Text.hpp"
#include "plugin/TextDropShadow/DropShadowText.hpp"
#include "scene/gameOver.hpp"
#include "scene/pause.hpp"
#include "scene/roundComplete.hpp"
#include "scene/episode.hpp"
#include "scene/episodeSelect.hpp"
#include "scene/layout.hpp"
#include "scene/options.hpp"
#include "scene/modeSelect.hpp"
#include "scene/monsters.hpp"
#include "scene/story.hpp"
#include "scene/more.hpp"
#include "scene/title.hpp"
#include "screen_splash.hpp"

namespace iq {

LockedOutNotice lockedOutNotice(Application& app) {
    LockedOutNotice n{"Progress is not saved",
                      "Another game is using this documents folder. This one plays on, but "
                      "saves nothing.",
                      "OK"};
    if (auto* game = dynamic_cast<GameApplication*>(&app)) {
        App& a = game->app();
        n = {translate(a, n.title), translate(a, n.message), translate(a, n.button)};
    }
    return n;
}

namespace {

// The plug-ins this build carries; the entry loads them in its own order.
std::vector<PluginEntry> availablePlugins() {
    return {{"FacebookConnect", facebookConnectPlugin()},
            {"Leaderboard", leaderboardPlugin()},
            {"TextDropShadow", textDropShadowPlugin()},
            {"Text", textPlugin()},
            {"Objectives", objectivesPlugin()},
            {"Flurry", flurryPlugin()}};
}

// The screens the renderer can make by name.
void registerScenes(View& view) {
    registerMenuWidgets(view);
    registerTitleScene(view);
    registerModeSelectScene(view);
    registerMonstersScene(view);
    registerMoreScene(view);
    registerEpisodeSelectScene(view);
    registerLayoutScene(view);  // the developer's scene chooser
    registerPauseScene(view);
    registerRoundCompleteScene(view);
    registerGameOverScene(view);
    registerEpisodeScene(view);
    registerStoryScene(view);
    registerOptionsScene(view);
    view.registerClass(Wall::CLASS_NAME, &Wall::fromLayout);
    view.registerClass(Background::CLASS_NAME, &Background::fromLayout);
}

// The display layer's own check, reachable whatever the game does with other scene names.
class PlatformTestApplication : public Application {
public:
    explicit PlatformTestApplication(platform::Engine& engine) {
        platform::buildPlatformTestScene(engine);
    }
    std::string name() const override { return "platform-test"; }
};

}  // namespace

GameApplication::GameApplication(platform::Engine& engine, const platform::RunOptions& options)
    : scene_(options.scene), play_(options.play), autopilotOn_(options.autopilot) {
    AppOptions ao;
    ao.applicationEvents = applicationEventTable();
    ao.developerConsole = options.dev;
    app_ = std::make_unique<App>(engine, std::move(ao));
    // Attached first, so that the record holds every event of the run.
    if (options.eventLog) app_->manager().attachEventLog(options.eventLog);
    app_->provide("Audio", moduleFactory<Audio>());
    if (options.dev) app_->provide("Beta", moduleFactory<Beta>());

    runEntry(*app_, availablePlugins());
    // The local services' panels speak the player's language.
    installServiceWording(*app_);
    // Every round layout is read now: a broken file stops the start-up, never a round.
    app_->getOrMake<Episodes>().loadAll();

    View& view = app_->getOrMake<View>();
    registerScenes(view);
    startAnalytics(*app_);
    if (!scene_.empty() && !view.hasScene(scene_))
        throw platform::UsageError("There is no scene named " + scene_);

    lifecycle_ = std::make_unique<LifecycleHandler>(*app_, [this] { show(); });

    // Developer builds: the debug menu opens on a finger held still for a second.
    if (options.dev) Beta::of(*app_).enable("debug");
}

GameApplication::~GameApplication() {
    // What hangs on the App goes before it.
    autopilot_.reset();
    // A run still in play ends before the App and the engine's services go.
    if (auto game = app_->registry().get(Game::KEY).as<Game>(); game && game->running())
        game->clean();
    splash_.reset();
    lifecycle_.reset();
    app_->engine().services().setWording({});  // its words come from this App
}

std::string GameApplication::name() const { return scene_.empty() ? "game" : scene_; }

void GameApplication::shutdown() { app_->data().save(); }

KeyRouter* GameApplication::keyRouter() {
    auto router = app_->registry().get(KeyRouter::KEY).as<KeyRouter>();
    return router && router->listening() ? router.get() : nullptr;
}

void GameApplication::startPlay() {
    // As the episode intro hands over: the episode's music, its play field, then the run.
    const int episode = play_->episode;
    app_->inventory().add("episode", episode, true);
    app_->data().set("volume", Value(1), true);
    Audio::of(*app_).crossFadeBackground("episode" + std::to_string(episode) + ".mp3");
    View::of(*app_).render(EpisodeScene::NAME);
    Game::of(*app_).init(play_->round);
}

void GameApplication::show() {
    // The App's one key router hears the keys from the start, everywhere but on iOS.
    if (!app_->platform().record().ios) app_->getOrMake<KeyRouter>().listen();
    if (autopilotOn_) autopilot_ = std::make_unique<Autopilot>(*app_);
    if (play_) {
        startPlay();
        return;
    }
    if (scene_.empty()) {
        splash_ = std::make_unique<Splash>(*app_);
        return;
    }
    app_->getOrMake<View>().render(scene_);
}

std::unique_ptr<Application> bootApplication(platform::Engine& engine,
                                             const platform::RunOptions& options) {
    if (options.scene == "platform-test") return std::make_unique<PlatformTestApplication>(engine);
    return std::make_unique<GameApplication>(engine, options);
}

}  // namespace iq
