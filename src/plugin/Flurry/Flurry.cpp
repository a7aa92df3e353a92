/*
 * Passes event texts to the engine's analytics service once a start key has been given.
 */
#include "plugin/Flurry/Flurry.hpp"

#include "platform/Engine.hpp"
#include "platform/Services.hpp"

namespace iq {

void Flurry::init(const std::string& apiKey) {
    started_ = true;
    app_.engine().services().analytics().start(apiKey);
}

void Flurry::log(const std::string& text) {
    if (!started_) return;
    app_.engine().services().analytics().logEvent(text);
}

PluginSource flurryPlugin() {
    return {[](App& app, const Value&) -> std::optional<PluginDescriptor> {
                auto flurry = std::make_shared<Flurry>(app);
                // Both names hold one object, so a start made through either also counts for texts
                // logged through the other.
                app.registry().set(Flurry::LOG_NAME, Value(flurry));
                return PluginDescriptor{Flurry::GLOBAL_NAME, Value(flurry), false};
            },
            std::nullopt};
}

}  // namespace iq
