/*
 * Creates modules on demand and publishes them under names that resolve can find. Loading and
 * installing are separate steps: depends makes a module and keeps it in loaded_, while installKey
 * also puts it into the registry and notes it in installed_. The constructor installs the core
 * group, the extend forms add groups or single keys later, and plugin runs a plug-in's main
 * function, registers the interface and tells the bus. The typed accessors go through depends too,
 * so a module need not be installed to be used.
 */
#include "framework/u.hpp"

#include <algorithm>
#include <iostream>

#include "framework/core/AppError.hpp"
#include "framework/core/Comm.hpp"
#include "framework/core/Constants.hpp"
#include "framework/core/Data.hpp"
#include "framework/core/Math.hpp"
#include "framework/core/Misc.hpp"
#include "framework/core/Platform.hpp"
#include "framework/core/Print.hpp"
#include "framework/core/State.hpp"
#include "framework/core/String.hpp"
#include "framework/core/Table.hpp"
#include "framework/core/Timer.hpp"
#include "framework/display/Atlas.hpp"
#include "framework/display/ContentScale.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/display/Fonts.hpp"
#include "framework/display/ReferencePoints.hpp"
#include "framework/display/Sprite.hpp"
#include "framework/display/Transition.hpp"
#include "framework/events/Events.hpp"
#include "framework/events/Manager.hpp"
#include "framework/manifest.hpp"
#include "framework/util/Audio.hpp"
#include "framework/util/Inventory.hpp"
#include "framework/util/Loop.hpp"
#include "platform/Engine.hpp"
#include "platform/SystemInfo.hpp"

namespace iq {

namespace {

// The modules the framework builds itself, by manifest key; a key missing here and not
// supplied by `provide` loads as an empty Module.
const std::map<std::string, ModuleFactory>& builtInFactories() {
    // Built on first use. Beta, Filename and Internet are in the manifest but not here, so they
    // load as plain Modules unless provide supplies a factory.
    static const std::map<std::string, ModuleFactory> table{
        {"Constants", moduleFactory<Constants>()},
        {"Data", moduleFactory<Data>()},
        {"Platform", moduleFactory<PlatformInfo>()},
        {"String", moduleFactory<StringModule>()},
        {"Table", moduleFactory<TableModule>()},
        {"Math", moduleFactory<MathModule>()},
        {"Comm", moduleFactory<Comm>()},
        {"Misc", moduleFactory<Misc>()},
        {"Manager", moduleFactory<Manager>()},
        {"Events", moduleFactory<Events>()},
        {"Inventory", moduleFactory<Inventory>()},
        {"Loop", moduleFactory<Loop>()},
        {"Print", moduleFactory<Print>()},
        {"Timer", moduleFactory<TimerModule>()},
        {"Display", moduleFactory<Display>()},
        {"DisplayMethods", moduleFactory<DisplayMethods>()},
        {"ContentScale", moduleFactory<ContentScale>()},
        {"ReferencePoints", moduleFactory<ReferencePoints>()},
        {"Sprite", moduleFactory<SpriteModule>()},
        {"Atlas", moduleFactory<Atlas>()},
        {"Transition", moduleFactory<Transition>()},
        {"Fonts", moduleFactory<Fonts>()},
        {"Audio", moduleFactory<Audio>()},
    };
    return table;
}

}  // namespace

// Each load returns a copy of the same descriptor, whatever the App and the parameters.
PluginSource PluginSource::fixed(PluginDescriptor d, std::optional<EventNameTable> ev) {
    return {[d = std::move(d)](App&, const Value&) -> std::optional<PluginDescriptor> { return d; },
            std::move(ev)};
}

App::App(platform::Engine& engine, AppOptions options)
    : engine_(engine), options_(std::move(options)), state_(std::make_unique<State>()) {
    // The platform inputs not given come from the machine.
    const platform::SystemInfo& sys = engine.system();
    // The options must be complete before the first module loads: module constructors read them
    // through the App, as Events does with applicationEvents.
    if (options_.platformName.empty()) options_.platformName = sys.platformName();
    if (options_.model.empty()) options_.model = sys.model();
    if (options_.environment.empty()) options_.environment = sys.environment();
    registry_.set("u", Value(std::make_shared<AppHandle>(*this)));
    // Comm first (it brings Platform and String), then the core group, silently.
    depends("Comm");
    for (const auto& key : *manifest().group("core")) installKey(key);
}

App::~App() {
    // Modules reach each other weakly, so they may go in any order.
    registry_.clear();
    loaded_.clear();
}

void App::provide(const std::string& key, ModuleFactory factory) {
    // Takes effect at the next load of the key. The core modules are loaded by the constructor, so
    // for them that means after unrequire.
    factories_[key] = std::move(factory);
}

void App::providePlugin(const std::string& name, PluginSource source) {
    plugins_[name] = std::move(source);
}

std::optional<EventNameTable> App::pluginEvents(const std::string& name) const {
    auto it = plugins_.find(name);
    if (it == plugins_.end()) return std::nullopt;
    return it->second.events;
}

// Looks for an instance already loaded, then a provided factory, then a built-in one, so provide
// can replace a built-in module. A module enters loaded_ after its factory returns; constructors
// must therefore not load each other in a circle, or the calls would never end.
ModulePtr App::depends(const std::string& key) {
    if (!manifest().find(key)) return nullptr;
    if (auto it = loaded_.find(key); it != loaded_.end()) return it->second;
    ModulePtr m;
    if (auto f = factories_.find(key); f != factories_.end())
        m = f->second(*this, key);
    else if (auto b = builtInFactories().find(key); b != builtInFactories().end())
        m = b->second(*this, key);
    // Also reached when a factory returns null, so a key in the manifest does not yield a null
    // module.
    if (!m) m = std::make_shared<Module>(*this, key);
    // A module that loaded this one while it was being made keeps the first instance.
    auto [it, fresh] = loaded_.emplace(key, std::move(m));
    return it->second;
}

bool App::isLoaded(const std::string& key) const {
    return loaded_.count(key) != 0;
}

bool App::isInstalled(const std::string& key) const {
    return std::find(installed_.begin(), installed_.end(), key) != installed_.end();
}

void App::unrequire(const std::string& key) {
    // Touches loaded_ alone: an installed module keeps its registry entry and its place in
    // installed_, so a later installKey does not replace it.
    loaded_.erase(key);
}

void App::installKey(const std::string& key) {
    const ManifestEntry* entry = manifest().find(key);
    if (!entry) return;
    if (isInstalled(key)) return;  // a second install changes nothing
    ModulePtr m = depends(key);
    registry_.set(entry->installName, Value(m));
    // resolve looks at the globals first, so an ordinary global of the same name, such as
    // "string", would hide the module.
    globals_.erase(entry->installName);
    // Noted last: if the factory throws, the key does not count as installed and can be tried
    // again.
    installed_.push_back(key);
}

void App::installName(const std::string& name, bool announce) {
    // The announcement comes before the name is checked, so an unknown name is announced and then
    // raises the error.
    if (announce) alert("EXTENDING:: " + name);
    if (const auto* keys = manifest().group(name)) {
        for (const auto& k : *keys) installKey(k);
        return;
    }
    if (manifest().find(name)) {
        installKey(name);
        return;
    }
    throw AppError("Not a valid extend: " + name);
}

void App::extend() {
    comm().banner("Extending everything");
    // Keys installed earlier, such as the core group, are skipped by installKey.
    for (const auto& e : manifest().modules) installKey(e.key);
}

void App::extend(const std::string& name) {
    if (name == "all") {
        extend();
        return;
    }
    installName(name, true);
}

void App::extend(std::initializer_list<std::string> names) {
    // An "all" in first place drops the names after it. In a later place it is taken as an
    // ordinary name and raises the error, since no group or key is called that.
    if (names.size() == 0 || *names.begin() == "all") {
        extend();
        return;
    }
    for (const auto& n : names) installName(n, true);
}

void App::extend(const std::vector<std::string>& names) {
    // "all" has no special meaning in this form, and an empty list installs nothing.
    for (const auto& n : names) installName(n, true);
}

void App::plugin(const std::string& name, const Value& params) {
    alert("PLUGIN:: " + name);
    auto it = plugins_.find(name);
    if (it == plugins_.end() || !it->second.main) throw AppError("No plugin named " + name);
    // The main module runs afresh on every load: its result is not kept.
    std::optional<PluginDescriptor> d = it->second.main(*this, params);
    if (!d) throw AppError("Not a valid plugin");
    // Registered before the event goes out, so that listeners can already resolve the interface.
    registry_.set(d->globalName, d->interface);
    // False after unrequire("Manager"); calling manager() then would make a new bus just to send
    // this event. Dispatch is synchronous, so the constants of the plug-in's event table exist
    // when plugin returns.
    if (isLoaded("Manager"))
        manager().dispatchEvent(
            AppEvent("plugin", "", Value(name)).with("events", Value(d->hasEvents)));
}

ConstantTable& App::constants() {
    return get<Constants>("Constants").table();
}

Value App::resolve(const std::string& name) {
    if (globals_.has(name)) return globals_.get(name);
    if (registry_.has(name)) return registry_.get(name);
    return constants().get(name);
}

// This and the accessors below make their module on first use. They raise an AppError if a
// provided factory made another type, for example a plain Module under "Loop".
Manager& App::manager() {
    return get<Manager>("Manager");
}
Events& App::events() {
    return get<Events>("Events");
}
Data& App::data() {
    return get<Data>("Data");
}
Loop& App::loop() {
    return get<Loop>("Loop");
}
Inventory& App::inventory() {
    return get<Inventory>("Inventory");
}
Comm& App::comm() {
    return get<Comm>("Comm");
}
Print& App::print() {
    return get<Print>("Print");
}
PlatformInfo& App::platform() {
    return get<PlatformInfo>("Platform");
}
State& App::state() {
    return *state_;
}

void App::rawPrint(const std::string& text) const {
    // A sink receives the text without a line break; stdout gets one added.
    if (options_.console)
        options_.console(text);
    else
        std::cout << text << '\n';
}

void App::alert(const std::string& message) {
    comm().alert(message);
}

}  // namespace iq
