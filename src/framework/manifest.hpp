// The module table: every framework module's key, the name it is installed under and its
// folder, and the three install groups (core, display, extras).
#pragma once

#include <string>
#include <vector>

namespace iq {

struct ManifestEntry {
    std::string key;
    std::string installName;  // a platform library's name where the module extends one
    std::string directory;
};

struct Manifest {
    std::vector<ManifestEntry> modules;  // in table order
    std::vector<std::pair<std::string, std::vector<std::string>>> groups;

    const ManifestEntry* find(const std::string& key) const;
    const std::vector<std::string>* group(const std::string& name) const;
};

// The game's manifest (an immutable table built once).
const Manifest& manifest();

}  // namespace iq
