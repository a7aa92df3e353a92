/*
 * Gives all lookups one shared language table, loaded by the first call and found in the App's
 * registry by later ones; translate() reads the language code afresh at each call.
 */
#include "model/TranslationTable.hpp"

#include <memory>

#include "framework/core/Data.hpp"
#include "platform/Engine.hpp"
#include "platform/Files.hpp"

namespace iq {

namespace {

constexpr const char* REGISTRY_KEY = "TranslationTable";

struct Held : Object {
    Translations table;
};

}  // namespace

const Translations& translationsOf(App& app) {
    if (auto held = app.registry().get(REGISTRY_KEY).as<Held>()) return held->table;
    auto made = std::make_shared<Held>();
    made->table.loadFile(app.engine().files().resourceDir() /
                         std::string(Translations::RESOURCE_NAME));
    // Stored even when loading failed, so a missing file is not tried again at each lookup.
    app.registry().set(REGISTRY_KEY, Value(made));
    return made->table;
}

std::string translate(App& app, std::string_view key) {
    const std::string code = app.data().get("language").textOr(std::string(Translations::FALLBACK_CODE));
    return translationsOf(app).text(key, code);
}

}  // namespace iq
