// The module registry: loading once, installing by name and group, plug-ins, constants and
// name resolution.
#include <gtest/gtest.h>

#include "AppFixture.hpp"
#include "framework/core/AppError.hpp"
#include "framework/core/Constants.hpp"
#include "framework/core/Platform.hpp"
#include "framework/core/Print.hpp"
#include "framework/core/Timer.hpp"
#include "framework/events/Events.hpp"
#include "framework/events/Manager.hpp"
#include "framework/manifest.hpp"
#include "framework/util/Loop.hpp"
#include "platform/Engine.hpp"

namespace iq {
namespace {

using testing::AppFixture;

// Runs f and returns the message of the AppError it throws, so a test can compare the text. The
// fixed answer at the end marks a call that did not throw. Exceptions of other types pass through
// and fail the test.
std::string thrownBy(const std::function<void()>& f) {
    try {
        f();
    } catch (const AppError& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

// The core group is installed when the app starts, without the console line that extend writes.
// The registry entry and depends lead to one shared instance.
TEST(Registry, CoreIsInstalledSilentlyAtLoad) {
    AppFixture f;
    App& app = *f.app;
    for (const auto& key : *manifest().group("core")) {
        EXPECT_TRUE(app.isInstalled(key)) << key;
        // A module has a key in the manifest and may be installed under a different name, so the
        // registry has to be asked for the install name.
        const std::string install = manifest().find(key)->installName;
        EXPECT_EQ(app.registry().get(install).asObject(), app.depends(key)) << key;
    }
    // installed under the library's name where a module extends one
    EXPECT_TRUE(app.registry().has("string"));
    EXPECT_TRUE(app.registry().has("events"));
    EXPECT_FALSE(app.registry().has("Events"));
    EXPECT_EQ(f.consoleText().find("EXTENDING"), std::string::npos);
    // Loop is in the manifest but not in the core group, so it waits until it is asked for.
    EXPECT_FALSE(app.isInstalled("Loop"));
}

// Loading and installing are separate steps: depends makes the module and keeps it for the next
// call, but leaves the registry alone.
TEST(Registry, DependsLoadsOnceWithoutRegistering) {
    AppFixture f;
    App& app = *f.app;
    ModulePtr a = app.depends("Loop");
    ASSERT_TRUE(a);
    EXPECT_EQ(a, app.depends("Loop"));
    EXPECT_FALSE(app.registry().has("Loop"));
    EXPECT_EQ(app.depends("Facebook"), nullptr);  // not in the manifest: nothing, no error
    app.unrequire("Loop");
    // a still points at the first instance, so a different pointer shows that a new module was
    // made.
    EXPECT_NE(app.depends("Loop"), a);  // forgotten, so made afresh
}

// A game object reached through the registry by name.
struct Helper : Object {
    // The key getOrMake uses when the caller gives none.
    static constexpr const char* KEY = "Helper";
    // getOrMake builds the object with the app and the key it is stored under, so a class used
    // that way needs a constructor of this form.
    Helper(App&, std::string k) : key(std::move(k)) {}
    std::string key;
};

TEST(Registry, TypedGetAndGetOrMake) {
    AppFixture f;
    App& app = *f.app;
    // get: the manifest module as its class, made once; a wrong class or key names the key
    EXPECT_EQ(&app.get<TimerModule>(), app.depends("Timer").get());
    // The key exists, but its module is of another class. That gives the same message as a key
    // that is not in the manifest.
    EXPECT_EQ(thrownBy([&] { app.get<TimerModule>("Loop"); }), "Module Loop is not available");
    EXPECT_EQ(thrownBy([&] { app.get<Loop>("Facebook"); }), "Module Facebook is not available");
    // getOrMake: made on first use under its key, then shared
    EXPECT_FALSE(app.registry().has("Helper"));
    Helper& h = app.getOrMake<Helper>();
    EXPECT_EQ(&h, &app.getOrMake<Helper>());
    EXPECT_EQ(h.key, "Helper");
    EXPECT_EQ(app.registry().get("Helper").as<Helper>().get(), &h);
    // Sharing goes by key and not by class, so a second key makes a second Helper.
    EXPECT_NE(&app.getOrMake<Helper>("Other"), &h);
}

// extend takes one name, a vector of names or a braced list, and a name can be a module or a
// group. A group is announced once under its own name, while its members are installed without a
// line of their own.
TEST(Registry, ExtendForms) {
    AppFixture f;
    App& app = *f.app;
    app.extend("Loop");
    app.extend(std::vector<std::string>{"Inventory", "Print"});
    app.extend({"display", "Timer"});
    EXPECT_EQ(f.consoleText(),
              "\n\t # EXTENDING:: Loop"
              "\n\t # EXTENDING:: Inventory"
              "\n\t # EXTENDING:: Print"
              "\n\t # EXTENDING:: display"
              "\n\t # EXTENDING:: Timer");
    EXPECT_TRUE(app.registry().get("Loop").isObject());
    // Asked for as "print", though extended as "Print": the registry uses the install name.
    EXPECT_TRUE(app.registry().get("print").isObject());
    EXPECT_TRUE(app.registry().get("transition").isObject());  // from the group
    EXPECT_TRUE(app.registry().get("timer").isObject());
}

// Installing clears a global of the same name, since globals are looked up first and the old value
// would hide the module. Extending something already installed leaves the registry as it is.
TEST(Registry, InstallReplacesGlobalOnceAndSecondInstallChangesNothing) {
    AppFixture f;
    App& app = *f.app;
    app.globals().set("Loop", "an old global");
    app.extend("Loop");
    EXPECT_FALSE(app.globals().has("Loop"));
    EXPECT_TRUE(app.resolve("Loop").isObject());

    app.extend("display");
    // A copy of the registry as it is now, so the check on "sprite" compares with the state before
    // the second extend.
    Table before = *app.registry().deepCopy();
    // Shows whether the second extend writes: a fresh install would put the module back over this
    // text.
    app.registry().set("display", "replaced by a plug-in");
    app.extend("display");
    EXPECT_EQ(app.registry().get("display").asText(), "replaced by a plug-in");
    EXPECT_EQ(app.registry().get("sprite"), before.get("sprite"));
}

// The console line comes before the name is checked, so a bad name is announced and then refused
// with an exception.
TEST(Registry, ExtendErrors) {
    AppFixture f;
    App& app = *f.app;
    EXPECT_EQ(thrownBy([&] { app.extend("Nothing"); }), "Not a valid extend: Nothing");
    EXPECT_NE(f.consoleText().find("EXTENDING:: Nothing"), std::string::npos);  // announced
    // in the list form the names before the bad one stay installed
    EXPECT_EQ(thrownBy([&] {
                  // Names are handled one after the other without undoing anything: Loop is in,
                  // "bad" throws, and Print is not reached.
                  app.extend(std::vector<std::string>{"Loop", "bad", "Print"});
              }),
              "Not a valid extend: bad");
    EXPECT_TRUE(app.isInstalled("Loop"));
    EXPECT_FALSE(app.isInstalled("Print"));
}

TEST(Registry, ExtendEverything) {
    AppFixture f;
    App& app = *f.app;
    // "all" takes in the whole manifest, and the rest of the list is not looked at; otherwise
    // "ignored" would throw as an invalid name. A single console line replaces the one for each
    // name.
    app.extend({"all", "ignored"});
    for (const auto& e : manifest().modules) EXPECT_TRUE(app.isInstalled(e.key)) << e.key;
    EXPECT_NE(f.consoleText().find("Extending everything"), std::string::npos);
    EXPECT_EQ(f.consoleText().find("EXTENDING::"), std::string::npos);
}

// Stands for the object a plug-in brings along. The test compares it by pointer to see that this
// very instance comes back.
struct Api : Object {
    int calls = 0;
};

// A plug-in is first provided as a source and only loaded by the plugin call. Its value then goes
// into the registry, and a PLUGIN event tells the name and whether it brings an event table of its
// own.
TEST(Registry, PluginRegistersAndAnnounces) {
    AppFixture f;
    App& app = *f.app;
    auto api = std::make_shared<Api>();
    std::vector<std::string> seen;
    app.manager().addEventListener(PLUGIN, [&](const AppEvent& e) {
        seen.push_back(e.target.asText() + "/" + e.get("events").toString());
    });
    // fixed wraps a ready descriptor for a plug-in that needs no parameters. Its events flag is
    // left out, which the announcement shows as false.
    app.providePlugin("Flurry", PluginSource::fixed({"Flurry", Value(api)}));
    Value got;
    // The long form: a function that receives the parameters of the plugin call, and next to it
    // the event names. The true in the descriptor says that this table is there to be read.
    app.providePlugin("Objectives",
                      {[&](App&, const Value& params) -> std::optional<PluginDescriptor> {
                           got = params;
                           return PluginDescriptor{"Objectives", Value("objectives api"), true};
                       },
                       EventNameTable{{"objective", {"complete", "list"}}}});
    app.plugin("Flurry");
    app.plugin("Objectives", Value(Table::record({{"model", Value("model/objectives")}})));

    EXPECT_EQ(app.resolve("Flurry").as<Api>(), api);
    EXPECT_EQ(app.resolve("Objectives").asText(), "objectives api");
    EXPECT_EQ(got.asTable()->get("model").asText(), "model/objectives");
    EXPECT_EQ(seen, (std::vector<std::string>{"Flurry/false", "Objectives/true"}));
    EXPECT_NE(f.consoleText().find("\n\t # PLUGIN:: Objectives"), std::string::npos);

    // Events read the plug-in's table and built its constant
    TablePtr objective = app.constants().get("OBJECTIVE").asTable();
    ASSERT_TRUE(objective);
    EXPECT_EQ(objective->get("name").asText(), "objective");
    EXPECT_EQ(objective->get("complete").asTable()->get("phase").asText(), "complete");

    // an ordinary global of that name is left alone, and it still wins
    app.globals().set("Flurry", 5);
    app.plugin("Flurry");
    EXPECT_EQ(app.resolve("Flurry").asNumber(), 5);
    EXPECT_EQ(app.registry().get("Flurry").as<Api>(), api);
}

// A source that returns no descriptor makes plugin throw before anything is announced, so
// listeners do not hear of a plug-in that is not there.
TEST(Registry, PluginWithoutDescriptorFailsQuietlyOnTheBus) {
    AppFixture f;
    App& app = *f.app;
    int events = 0;
    app.manager().addEventListener(PLUGIN, [&](const AppEvent&) { ++events; });
    app.providePlugin(
        "Broken",
        {[](App&, const Value&) -> std::optional<PluginDescriptor> { return std::nullopt; }, {}});
    EXPECT_EQ(thrownBy([&] { app.plugin("Broken"); }), "Not a valid plugin");
    EXPECT_EQ(events, 0);
    // a plug-in that announces a table it does not bring fails the start-up
    app.providePlugin("Liar", PluginSource::fixed({"Liar", Value(1), true}));
    // Only the failure is checked and not its text, but it has to be an AppError, since thrownBy
    // lets other types through.
    EXPECT_NE(thrownBy([&] { app.plugin("Liar"); }), "(nothing thrown)");
}

TEST(Registry, ConstantsAreWriteOnce) {
    AppFixture f;
    ConstantTable& c = f.app->constants();
    c.set("HUDHEIGHT", 32);
    c.set("EMPTY", Value());  // nil changes nothing
    EXPECT_FALSE(c.has("EMPTY"));
    // Setting the same value again is refused too: what counts is that the name is taken, not
    // whether the value would change.
    EXPECT_EQ(thrownBy([&] { c.set("HUDHEIGHT", 32); }),
              "Attempting to change constant HUDHEIGHT from 32 to 32");
    EXPECT_EQ(thrownBy([&] { c.set("HUDHEIGHT", "tall"); }),
              "Attempting to change constant HUDHEIGHT from 32 to tall");
    EXPECT_EQ(c.get("HUDHEIGHT").asNumber(), 32);
    // A newly made table starts without what was set on this app's table, so constants are not
    // shared between apps.
    ConstantTable fresh = Constants::make();
    EXPECT_FALSE(fresh.has("HUDHEIGHT"));
}

// The name is set in the weakest place first, so each later step must win over the one before it:
// constants, then the registry, then globals.
TEST(Registry, NamesResolveGlobalsThenRegistryThenConstants) {
    AppFixture f;
    App& app = *f.app;
    app.constants().set("NAME", "constant");
    EXPECT_EQ(app.resolve("NAME").asText(), "constant");
    app.registry().set("NAME", "registry");
    EXPECT_EQ(app.resolve("NAME").asText(), "registry");
    app.globals().set("NAME", "global");
    EXPECT_EQ(app.resolve("NAME").asText(), "global");
    EXPECT_TRUE(app.resolve("nowhere").isNil());
    // "u" resolves to a handle that points back at this very app.
    EXPECT_EQ(&app.resolve("u").as<AppHandle>()->app, &app);
    EXPECT_TRUE(app.resolve("GAME").isTable());
}

// The module's class comes from the test through a factory, and extending a group that contains
// its key builds it. The module lookup and the registry must both give back the class made here.
TEST(Registry, ProvidedFactoriesBuildTheirKeys) {
    AppFixture f;
    App& app = *f.app;
    struct Fonts : Module {
        using Module::Module;
        int n = 42;
    };
    // Has to come before extend, which calls the factory while it loads the group.
    app.provide("Fonts",
                [](App& a, const std::string& k) { return std::make_shared<Fonts>(a, k); });
    app.extend("extras");
    EXPECT_EQ(app.module<Fonts>("Fonts")->n, 42);
    EXPECT_EQ(app.registry().get("Fonts").as<Fonts>()->n, 42);
}

// One row of the detection table: the three texts the platform reports, followed by the expected
// record.
struct PlatformCase {
    const char* name;
    const char* model;
    const char* env;
    const char* expectName;  // "" for none
    // A Value and not a text, because a model that is not recognised is expected as false.
    Value expectModel;
    bool simulator;
};

// Console output appears if the environment is the simulator or the developer option is set, and
// one of the two is enough. The rule holds for the extend announcements as well as for the app's
// own print.
TEST(Registry, ConsoleOutputShowsInTheSimulatorOrADeveloperRun) {
    struct Case {
        const char* environment;
        bool developer;
        bool shown;
    };
    for (const Case& c : {Case{"simulator", false, true}, Case{"device", true, true},
                          Case{"device", false, false}}) {
        platform::EngineOptions eo;
        eo.headless = true;
        platform::Engine engine(eo);
        // Declared before app, so it is still there for anything the app writes while it shuts
        // down.
        std::vector<std::string> console;
        AppOptions o;
        o.platformName = "Linux";
        o.environment = c.environment;
        o.developerConsole = c.developer;
        o.console = [&](const std::string& s) { console.push_back(s); };
        App app(engine, o);
        app.extend("Loop");
        app.print().print({Value("hello")});
        std::string all;
        // Joined into one text, so the search does not depend on how the output was cut into
        // pieces.
        for (const auto& s : console) all += s;
        EXPECT_EQ(all.find("EXTENDING:: Loop") != std::string::npos, c.shown) << c.environment;
        EXPECT_EQ(all.find("hello") != std::string::npos, c.shown) << c.environment;
    }
}

// The name and the model are worked out separately. On Android an unrecognised model falls back to
// "android", on iPhone OS it is false, and an unknown system leaves the name empty.
TEST(Registry, PlatformDetection) {
    const PlatformCase cases[] = {
        {"Android", "Kindle Fire", "device", "android", Value("amazon"), false},
        {"Android", "NOOK Color", "device", "android", Value("nook"), false},
        {"Android", "Pixel", "device", "android", Value("android"), false},
        {"iPhone OS", "iPhone", "device", "ios", Value("iphone"), false},
        {"iPhone OS", "iPad", "device", "ios", Value("ipad"), false},
        {"iPhone OS", "iPod touch", "device", "ios", Value(false), false},
        {"Mac OS X", "x", "simulator", "mac", Value("android"), true},
        {"Win", "x", "device", "win", Value(false), false},
        {"Linux", "x", "device", "linux", Value(false), false},
        {"BeOS", "x", "device", "", Value(false), false},
    };
    for (const auto& c : cases) {
        PlatformRecord r = PlatformRecord::detect(c.name, c.model, c.env);
        // An absent name is compared as an empty text, which is how the table writes "none".
        EXPECT_EQ(r.name.value_or(""), c.expectName) << c.name << " " << c.model;
        EXPECT_EQ(r.model, c.expectModel) << c.name << " " << c.model;
        EXPECT_EQ(r.simulator, c.simulator);
        // The android flag follows the platform name and not the model: the Mac row has the model
        // "android" and still expects false here.
        EXPECT_EQ(r.android, std::string(c.expectName) == "android");
        EXPECT_EQ(r.ios, std::string(c.expectName) == "ios");
    }
}

TEST(Registry, MiscSeedsFromTheRunSeedAtTheStart) {
    // two contexts started the same way draw the same numbers
    AppFixture a, b;
    // Equal only if both contexts have the same seed and have drawn equally often while starting,
    // so a draw added on one side alone would show up here.
    EXPECT_EQ(a.engine->random().real(), b.engine->random().real());
}

}  // namespace
}  // namespace iq

namespace iq {
namespace {

// The delay is counted in engine frames and not in real time, so the test steps the engine and
// does not wait.
TEST(Registry, TimerRunsOnceAfterItsDelay) {
    testing::AppFixture f;
    int calls = 0;
    auto timer = f.app->module<TimerModule>("Timer");
    ASSERT_TRUE(timer);
    timer->performWithDelay(
        100, [&] { ++calls; }, false);
    for (int i = 0; i < 3; ++i) f.engine->step();  // 100 ms are three frames
    EXPECT_EQ(calls, 0);
    // Leaves some room for the exact frame. Eight frames in all also cover a second delay of 100
    // ms, so a timer that repeated would bring the count to 2.
    for (int i = 0; i < 5; ++i) f.engine->step();
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace iq
