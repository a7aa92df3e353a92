/*
 * Turns event tables into write-once constants: build makes a record for each category and stores
 * it under the category's name in capitals. The constructor does this for the built-in and the
 * application's tables, then listens for PLUGIN, so that a plug-in's own table follows when
 * App::plugin sends its event.
 */
#include "framework/events/Events.hpp"

#include <cctype>

#include "framework/core/AppError.hpp"
#include "framework/core/Constants.hpp"

namespace iq {

const EventNameTable& builtInEventTable() {
    static const EventNameTable table = IQ_EVENT_TABLE(IQ_FRAMEWORK_EVENTS);
    return table;
}

std::string categoryConstantName(const std::string& category) {
    std::string out = category;
    // toupper is defined for unsigned char values and EOF, so a char that may be negative is cast
    // first.
    for (auto& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

TablePtr makeCategoryConstant(const std::string& category, const std::vector<std::string>& phases) {
    auto t = Table::make();
    t->set("name", category);
    // For "data" the phase "save" becomes save = {name = "data", phase = "save"}.
    for (const auto& p : phases)
        t->set(p, Value(Table::record({{"name", Value(category)}, {"phase", Value(p)}})));
    return t;
}

Events::Events(App& app, std::string key) : Module(app, std::move(key)) {
    build(builtInEventTable());
    build(app.options().applicationEvents);
    bus_ = app.depends("Manager");
    onPlugin_ = app.manager().addEventListener(PLUGIN, [this](const AppEvent& e) {
        // A plug-in that brings no table sends `events` as false.
        if (!e.get("events").truthy()) return;
        const std::string name = e.target.toString();
        auto table = this->app().pluginEvents(name);
        if (!table) throw AppError("Plugin " + name + " announces an event table it lacks");
        build(*table);
    });
}

Events::~Events() {
    // The bus may already be gone when the whole App goes.
    if (auto m = std::dynamic_pointer_cast<Manager>(bus_.lock()))
        m->removeEventListener(PLUGIN, onPlugin_);
}

void Events::build(const EventNameTable& table) {
    for (const auto& entry : table)
        app().constants().set(categoryConstantName(entry.category),
                              Value(makeCategoryConstant(entry.category, entry.phases)));
}

}  // namespace iq
