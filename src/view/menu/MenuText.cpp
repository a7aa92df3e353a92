#include "view/menu/MenuText.hpp"

#include <memory>

#include "framework/core/Data.hpp"
#include "model/Translations.hpp"
#include "platform/Engine.hpp"
#include "platform/Files.hpp"

namespace iq {

namespace {

// The table, read once per App and kept in its registry.
struct LoadedTranslations : public Object {
    Translations table;
};

constexpr const char* REGISTRY_KEY = "menu.Translations";

const Translations& tableOf(App& app) {
    if (auto held = app.registry().get(REGISTRY_KEY).as<LoadedTranslations>()) return held->table;
    auto held = std::make_shared<LoadedTranslations>();
    held->table.setLogSink([&app](const std::string& line) { app.rawPrint(line); });
    held->table.loadFile(app.engine().files().resourceDir() / Translations::RESOURCE_NAME);
    app.registry().set(REGISTRY_KEY, Value(held));
    return held->table;
}

}  // namespace

std::string interfaceText(App& app, std::string_view key) {
    const std::string code = app.data().get("language").textOr("en");
    return tableOf(app).text(key, code);
}

Value storeFont(App& app, const char* key) { return app.data().get(key); }

}  // namespace iq
