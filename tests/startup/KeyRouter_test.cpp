// The hardware keys: one router hands every key to the handler in `onNavButton`; with none
// the back key is swallowed and the volume keys are left to the system.
#include <gtest/gtest.h>

#include <vector>

#include "Boot.hpp"
#include "KeyRouter.hpp"
#include "events.hpp"
#include "framework/core/Platform.hpp"
#include "framework/u.hpp"
#include "platform/SystemInfo.hpp"
#include "support/Harness.hpp"

namespace {

using namespace iq;
using platform::KeyEvent;
using platform::KeyPhase;

App& appOf(test::Harness& h) { return dynamic_cast<GameApplication&>(*h.app()).app(); }

// Sends one event straight to the engine's input and returns its verdict: true when the app
// consumed the key, false when it is left to the system.
bool press(test::Harness& h, const std::string& name, KeyPhase phase = KeyPhase::Down) {
    KeyEvent e;
    e.keyName = name;
    e.phase = phase;
    return h.input().dispatchKey(e);
}

TEST(KeyRouter, WithoutAHandlerBackIsSwallowedAndVolumeGoesToTheSystem) {
    test::Harness h({.boot = true});
    h.step();  // the splash installs the router
    ASSERT_NE(dynamic_cast<GameApplication&>(*h.app()).keyRouter(), nullptr);
    // Besides back and the volume keys, "a" and "menu" stand for keys in general, which are
    // consumed as well. Each is sent down and up, since both phases must give the same verdict.
    const std::pair<const char*, bool> cases[] = {
        {"back", true}, {"volumeUp", false}, {"volumeDown", false}, {"a", true}, {"menu", true}};
    for (const auto& [key, consumed] : cases) {
        EXPECT_EQ(press(h, key), consumed) << key;
        EXPECT_EQ(press(h, key, KeyPhase::Up), consumed) << key;
    }
}

TEST(KeyRouter, TheHandlerInTheSlotDecidesAndClearingItRestoresTheDefault) {
    test::Harness h({.boot = true});
    h.step();
    App& app = appOf(h);
    std::vector<std::string> heard;
    // The lambda holds heard by reference, so no key may be dispatched through it once heard is
    // out of scope.
    setNavButton(app, [&](const KeyEvent& e) {
        heard.push_back(e.keyName + "/" + platform::keyPhaseName(e.phase));
        return e.keyName == "back";
    });
    EXPECT_TRUE(press(h, "back"));
    EXPECT_FALSE(press(h, "volumeUp"));
    EXPECT_FALSE(press(h, "x"));  // the handler lets it go
    // The refused keys are listed too: the handler hears every press once, in order, and its
    // return value only settles who consumes the key.
    EXPECT_EQ(heard, (std::vector<std::string>{"back/down", "volumeUp/down", "x/down"}));

    clearNavButton(app);
    EXPECT_FALSE(navButton(app));
    // The handler refused "x" a moment ago; with the slot empty the default consumes it. The count
    // staying at 3 shows that the old handler was not called again.
    EXPECT_TRUE(press(h, "x"));
    EXPECT_EQ(heard.size(), 3u);
}

TEST(KeyRouter, KeysOfAnInputScriptReachTheHandler) {
    test::Harness h({.boot = true});
    h.step();
    int backs = 0;
    setNavButton(appOf(h), [&](const KeyEvent& e) {
        // The comparison adds 0 or 1, so an up phase of the same key would not count twice.
        backs += e.keyName == "back" && e.phase == KeyPhase::Down;
        return true;
    });
    h.key("back");
    h.step(2);
    EXPECT_EQ(backs, 1);
}

TEST(KeyRouter, AShakeInTheSimulatorActsAsTheBackKey) {
    for (bool simulator : {true, false}) {
        // This harness boots no game. The test builds its own App to choose the environment, so it
        // must also make the router and call listen() itself.
        test::Harness h;
        AppOptions o;
        o.environment = simulator ? "simulator" : "device";
        o.console = [](const std::string&) {};
        App app(h.engine(), o);
        KeyRouter& router = app.getOrMake<KeyRouter>();
        router.listen();
        std::vector<std::string> heard;
        setNavButton(app, [&](const KeyEvent& e) {
            heard.push_back(e.keyName + "/" + platform::keyPhaseName(e.phase));
            return true;
        });
        // The result tells whether the shake was taken as a key. On a device it is false and the
        // handler hears nothing.
        EXPECT_EQ(router.shake(), simulator);
        EXPECT_EQ(heard, simulator ? std::vector<std::string>{"back/down"}
                                   : std::vector<std::string>{});
    }
}

TEST(KeyRouter, NoRouterOnIos) {
    test::Harness h;
    platform::SystemProfile ios;
    ios.platformName = "iPhone OS";
    ios.model = "iPhone";
    // The profile has to be in place before bootApplication(), so that the game starts up on an
    // iPhone.
    h.engine().system().setProfile(ios);
    platform::RunOptions run;
    run.headless = true;
    auto game = bootApplication(h.engine(), run);
    h.step();
    EXPECT_EQ(dynamic_cast<GameApplication&>(*game).keyRouter(), nullptr);
    EXPECT_FALSE(press(h, "back"));
    // iOS reads the Android assets too, and stays iOS.
    App& app = dynamic_cast<GameApplication&>(*game).app();
    EXPECT_TRUE(app.platform().record().android);
    EXPECT_TRUE(app.platform().record().ios);
    // The test booted this game itself, so it also shuts it down, while the harness that owns the
    // engine is still alive.
    game->shutdown();
}

}  // namespace
