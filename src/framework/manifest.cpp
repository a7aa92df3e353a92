/*
 * Holds the fixed list of modules and install groups, with linear, case-sensitive lookups that
 * return null when nothing matches. App asks find whether a key exists and which name to install
 * it under, and asks group which keys a group name stands for.
 */
#include "framework/manifest.hpp"

#include <algorithm>

namespace iq {

const ManifestEntry* Manifest::find(const std::string& key) const {
    auto it = std::find_if(modules.begin(), modules.end(),
                           [&](const ManifestEntry& e) { return e.key == key; });
    // Points into the vector, so the result is valid while the Manifest stays unchanged; entries
    // of manifest() last until the program ends.
    return it == modules.end() ? nullptr : &*it;
}

const std::vector<std::string>* Manifest::group(const std::string& name) const {
    for (const auto& [n, keys] : groups)
        if (n == name) return &keys;
    return nullptr;
}

// Table order is the install order of App::extend(). A key listed in a group must also be in the
// module list, or installKey skips it silently. App tries groups before keys, so "display" means
// the group and "Display" the single module. Beta and Audio are in no group: they come by their
// own key or with everything.
const Manifest& manifest() {
    // Modules that extend a platform library are installed under that library's name.
    static const Manifest m{
        {
            {"Constants", "Constants", "core"},
            {"Data", "Data", "core"},
            {"Platform", "Platform", "core"},
            {"String", "string", "core"},
            {"Table", "table", "core"},
            {"Math", "math", "core"},
            {"Comm", "Comm", "core"},
            {"Misc", "Misc", "core"},
            {"Display", "display", "display"},
            {"DisplayMethods", "DisplayMethods", "display"},
            {"ContentScale", "ContentScale", "display"},
            {"ReferencePoints", "ReferencePoints", "display"},
            {"Sprite", "sprite", "display"},
            {"Atlas", "Atlas", "display"},
            {"Transition", "transition", "display"},
            {"Manager", "Manager", "events"},
            {"Events", "events", "events"},
            {"Timer", "timer", "timer"},
            {"Beta", "Beta", "util"},
            {"Audio", "audio", "util"},
            {"Filename", "Filename", "util"},
            {"Internet", "Internet", "util"},
            {"Inventory", "Inventory", "util"},
            {"Loop", "Loop", "util"},
            {"Print", "print", "util"},
            {"Fonts", "Fonts", "display"},
        },
        {
            {"core",
             {"Constants", "Data", "Platform", "String", "Table", "Math", "Comm", "Misc", "Manager",
              "Events"}},
            {"display",
             {"Display", "DisplayMethods", "ContentScale", "ReferencePoints", "Sprite", "Atlas",
              "Transition"}},
            {"extras", {"Timer", "Filename", "Internet", "Inventory", "Loop", "Print", "Fonts"}},
        },
    };
    return m;
}

}  // namespace iq
