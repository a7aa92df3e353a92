// The event vocabulary: the framework's own categories as constants (DATA, LOOP, RENDER,
// PLUGIN, INVENTORY), and the module `Events` that stores every table's categories in the
// constants `_C` (NAME in capitals -> {name, phase -> {name, phase}}) and reads the table of
// each plug-in that announces one.
#pragma once

#include <string>

#include "framework/events/AppEvent.hpp"
#include "framework/events/EventVocabulary.hpp"
#include "framework/events/Manager.hpp"
#include "framework/u.hpp"

namespace iq {

// The framework's own table (rows as in EventVocabulary.hpp).
#define IQ_FRAMEWORK_EVENTS(X)                                  \
    X(DATA, DataEvents, "data", (save, load, reset), ())        \
    X(LOOP, LoopEvents, "loop", (init, clean, add, remove), ()) \
    X(RENDER, RenderEvents, "render", (began, ended), ())       \
    X(PLUGIN, PluginEvents, "plugin", (), ())                   \
    X(INVENTORY, InventoryEvents, "inventory", (add, remove), ())

IQ_EVENT_RECORDS(IQ_FRAMEWORK_EVENTS)

// The framework's own table as a value.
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
