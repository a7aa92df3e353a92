// The game's entry: declares the persisted defaults and brings the framework up in its fixed
// order (build constants, framework modules, display layer, plug-ins, layout and channel
// constants, outside identifiers, fonts, the store's defaults). The scene renderer and the
// lifecycle handler come after it (see Boot).
#pragma once

#include <string>
#include <vector>

#include "framework/core/Platform.hpp"
#include "framework/u.hpp"
#include "platform/Value.hpp"

namespace iq::platform {
class Settings;
}

namespace iq {

// A plug-in this build carries.
struct PluginEntry {
    std::string name;
    PluginSource source;
};

// The build's edition flags.
struct Edition {
    bool nook = false;
    bool amazon = false;
};

// The plug-ins in the order they load. Those the build does not carry are passed over.
const std::vector<std::string>& pluginOrder();

// The defaults table as the game declares it before anything loads.
TablePtr declaredDefaults();

// The asset base folder: on Android (which the game always claims to be) "amazon/" for the
// store editions, else "android/"; elsewhere "iPad/" on an iPad, else "iPhone/".
std::string baseDirectory(const PlatformRecord& platform, const Edition& edition);

// The analytics key by platform: an iPad, another iOS device, the Amazon edition, the Nook
// edition, anything else, in this order of tests. Read from the settings, never built in.
std::string analyticsKey(const PlatformRecord& platform, const Edition& edition,
                         const platform::Settings& settings);

// Runs the entry in order. Plug-ins are loaded from `available` (those not there are skipped
// with a console line); errors of the framework (a second value for a constant, a plug-in
// without a descriptor) are not caught.
void runEntry(App& app, const std::vector<PluginEntry>& available, const Edition& edition = {});

// Starts the analytics plug-in (when the build carries it) with the key of the device family;
// the start-up calls it once the scene renderer is loaded.
void startAnalytics(App& app, const Edition& edition = {});

}  // namespace iq
