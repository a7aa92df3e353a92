// The event vocabulary: the framework's own categories as constants (DATA, LOOP, RENDER,
// PLUGIN, INVENTORY), and the module `Events` that stores every table's categories in the
// constants `_C` (NAME in capitals -> {name, phase -> {name, phase}}) and reads the table of
// each plug-in that announces one.
#pragma once

#include <string>

#include "framework/events/AppEvent.hpp"
#include "framework/events/Manager.hpp"
#include "framework/u.hpp"

namespace iq {

struct DataEvents : EventCategory {
    EventRecord save{"data", "save"};
    EventRecord load{"data", "load"};
    EventRecord reset{"data", "reset"};
};
struct LoopEvents : EventCategory {
    EventRecord init{"loop", "init"};
    EventRecord clean{"loop", "clean"};
    EventRecord add{"loop", "add"};
    EventRecord remove{"loop", "remove"};
};
struct RenderEvents : EventCategory {
    EventRecord began{"render", "began"};
    EventRecord ended{"render", "ended"};
};
struct PluginEvents : EventCategory {};
struct InventoryEvents : EventCategory {
    EventRecord add{"inventory", "add"};
    EventRecord remove{"inventory", "remove"};
};

inline constexpr DataEvents DATA{{"data"}};
inline constexpr LoopEvents LOOP{{"loop"}};
inline constexpr RenderEvents RENDER{{"render"}};
inline constexpr PluginEvents PLUGIN{{"plugin"}};
inline constexpr InventoryEvents INVENTORY{{"inventory"}};

// The framework's own table.
const EventNameTable& builtInEventTable();

// The constant's name for a category: every letter in capitals ("pullDown" -> "PULLDOWN").
std::string categoryConstantName(const std::string& category);
// The constant of one category as a value: {name = category, phase = {name, phase} ...}.
TablePtr makeCategoryConstant(const std::string& category, const std::vector<std::string>& phases);

class Events : public Module {
public:
    // Builds the constants of the built-in and the application's tables, then hooks PLUGIN.
    Events(App& app, std::string key);
    ~Events() override;

    // Stores the constants of a table in `_C` (a category met twice raises the constant
    // error).
    void build(const EventNameTable& table);

private:
    std::weak_ptr<Module> bus_;
    ListenerRef onPlugin_;
};

}  // namespace iq
