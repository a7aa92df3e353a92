// The App context: the game's module registry. It owns the framework modules, installs them
// by name from the manifest, loads plug-ins, holds the write-once constants and resolves a
// plain name (ordinary globals, then the registry, then the constants). There is no global
// instance: the start-up makes one, and every test makes its own. The engine it is given
// must outlive it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/core/AppError.hpp"
#include "platform/Value.hpp"

namespace iq::platform {
class Engine;
}

namespace iq {

class App;
class ConstantTable;
class Manager;
class Events;
class Data;
class Loop;
class Inventory;
class State;
class Comm;
class Print;
class PlatformInfo;

// Base of every framework module. A module is made once per App by its factory and lives
// as long as the App (or until `unrequire` forgets it).
class Module : public Object, public std::enable_shared_from_this<Module> {
public:
    Module(App& app, std::string key) : app_(app), key_(std::move(key)) {}
    ~Module() override = default;
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    App& app() const { return app_; }
    const std::string& key() const { return key_; }

private:
    App& app_;
    std::string key_;
};

using ModulePtr = std::shared_ptr<Module>;
using ModuleFactory = std::function<ModulePtr(App&, const std::string& key)>;

// The factory of a module class made as T(app, key).
template <class T>
ModuleFactory moduleFactory() {
    return
        [](App& app, const std::string& key) -> ModulePtr { return std::make_shared<T>(app, key); };
}

// Category name -> ordered phase names.
struct EventTableEntry {
    std::string category;
    std::vector<std::string> phases;
};
using EventNameTable = std::vector<EventTableEntry>;

// What a plug-in hands to the loader.
struct PluginDescriptor {
    std::string globalName;  // the name its interface is registered under
    Value interface;         // usually an Object with the plug-in's operations
    bool hasEvents = false;  // it brings an event table of its own
};

// A plug-in's main module: either a fixed descriptor or an operation of the parameters.
// Returning nothing means "no descriptor" (the loader raises "Not a valid plugin").
struct PluginSource {
    std::function<std::optional<PluginDescriptor>(App&, const Value& params)> main;
    std::optional<EventNameTable> events;  // the plug-in's event table, when it has one

    static PluginSource fixed(PluginDescriptor d, std::optional<EventNameTable> ev = {});
};

// Where console text goes: one call per console output (the texts of one output already
// joined by tabs). Default: stdout with a line break.
using ConsoleSink = std::function<void(const std::string&)>;

struct AppOptions {
    // The three platform inputs of the `Platform` record, as the system reports them; empty
    // ones are taken from the engine's SystemInfo.
    std::string platformName;          // "Android", "iPhone OS", "Win", "Mac OS X", ...
    std::string model;                 // device model
    std::string environment;           // "simulator" or "device"
    ConsoleSink console;               // empty: stdout
    // The console output a simulator shows (alerts, banners, prints, loop failure reports)
    // also off the simulator: a developer run (--dev).
    bool developerConsole = false;
    EventNameTable applicationEvents;  // the application's event table (see events.hpp)
};

// The registry as a value (what the name `u` resolves to).
class AppHandle : public Object {
public:
    explicit AppHandle(App& a) : app(a) {}
    App& app;
};

class App {
public:
    explicit App(platform::Engine& engine, AppOptions options = {});
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    platform::Engine& engine() const { return engine_; }
    const AppOptions& options() const { return options_; }

    // --- module catalogue ---------------------------------------------------------------
    // Supplies the factory of a manifest key that the framework core does not build itself
    // (display, audio, fonts ...). Keys without a factory load as an empty Module.
    void provide(const std::string& key, ModuleFactory factory);
    // Makes a plug-in loadable by `plugin(name)`.
    void providePlugin(const std::string& name, PluginSource source);
    // The event table a plug-in brings; nothing when it has none (or is unknown).
    std::optional<EventNameTable> pluginEvents(const std::string& name) const;

    // --- registry operations --------------------------------------------------------------
    // Loads a manifest module once and returns it, without registering it; nothing (and no
    // error) for a key the manifest lacks.
    ModulePtr depends(const std::string& key);
    // Installs everything silently after the banner "Extending everything".
    void extend();
    // One group or key, announced ("EXTENDING:: " + name); "all" as extend().
    void extend(const std::string& name);
    // The argument form: "all" first means everything; otherwise each name in order.
    void extend(std::initializer_list<std::string> names);
    // The list form: each element in order, announced.
    void extend(const std::vector<std::string>& names);
    // Loads a plug-in, registers its interface and sends the plug-in event.
    void plugin(const std::string& name, const Value& params = {});
    // Forgets a loaded module, so that the next load makes it afresh.
    void unrequire(const std::string& key);
    bool isLoaded(const std::string& key) const;
    bool isInstalled(const std::string& key) const;

    // --- names ----------------------------------------------------------------------------
    Table& globals() { return globals_; }
    Table& registry() { return registry_; }
    ConstantTable& constants();
    // Ordinary globals, then the registry, then the constants; nil when found nowhere.
    Value resolve(const std::string& name);

    // --- typed access ---------------------------------------------------------------------
    // The one way to reach a module. get: the manifest module under `key` as a T, made on
    // first use as `depends` does; an AppError when the manifest lacks it or it is not a T.
    // The forms without a key use the class's own `KEY`.
    template <class T>
    T& get(const std::string& key) {
        auto m = std::dynamic_pointer_cast<T>(depends(key));
        if (!m) throw AppError("Module " + key + " is not available");
        return *m;
    }
    template <class T>
    T& get() {
        return get<T>(T::KEY);
    }
    // getOrMake: an object of the game that is no manifest module (the view, a picture
    // maker), kept in the registry under `key`: made on first use, as T(app, key) or T(app),
    // then shared by every caller.
    template <class T>
    T& getOrMake(const std::string& key) {
        if (auto found = registry_.get(key).template as<T>()) return *found;
        std::shared_ptr<T> made;
        if constexpr (std::is_constructible_v<T, App&, std::string>)
            made = std::make_shared<T>(*this, key);
        else
            made = std::make_shared<T>(*this);
        registry_.set(key, Value(made));
        return *made;
    }
    template <class T>
    T& getOrMake() {
        return getOrMake<T>(T::KEY);
    }
    // The manifest module under `key` as a T, or nothing (no error) when it is not one.
    template <class T>
    std::shared_ptr<T> module(const std::string& key) {
        return std::dynamic_pointer_cast<T>(depends(key));
    }
    // Shorthands for the modules nearly everything uses.
    Manager& manager();
    Events& events();
    Data& data();
    Loop& loop();
    Inventory& inventory();
    Comm& comm();
    Print& print();
    PlatformInfo& platform();
    State& state();  // the in-memory registry; not a manifest module

    // The platform's own console print: always written, also on devices.
    void rawPrint(const std::string& text) const;

private:
    void installName(const std::string& name, bool announce);
    void installKey(const std::string& key);
    void alert(const std::string& message);

    platform::Engine& engine_;
    AppOptions options_;
    Table globals_;
    Table registry_;
    std::map<std::string, ModuleFactory> factories_;
    std::map<std::string, ModulePtr> loaded_;
    std::vector<std::string> installed_;
    std::map<std::string, PluginSource> plugins_;
    std::unique_ptr<State> state_;
};

}  // namespace iq
