/*
 * Registers the Display module under the install name in its manifest entry, or under "display"
 * when the manifest has no such entry.
 */
#include "plugin/TextDropShadow/DropShadowText.hpp"

#include "framework/manifest.hpp"

namespace iq {

PluginSource textDropShadowPlugin() {
    return {[](App& app, const Value&) -> std::optional<PluginDescriptor> {
                const ManifestEntry* entry = manifest().find("Display");
                return PluginDescriptor{entry ? entry->installName : "display",
                                        Value(app.depends("Display")), false};
            },
            std::nullopt};
}

}  // namespace iq
