/*
 * Keeps a name index beside the display tree: setPart records an object without inserting it, and
 * part finds it without walking the tree, however deep it sits.
 */
#include "view/Picture.hpp"

namespace iq {

platform::DisplayPtr Picture::part(std::string_view name) const {
    auto it = parts_.find(name);
    return it == parts_.end() ? nullptr : it->second;
}

std::vector<std::string> Picture::partNames() const {
    std::vector<std::string> names;
    names.reserve(parts_.size());
    for (const auto& [n, _] : parts_) names.push_back(n);
    return names;
}

void Picture::setPart(const std::string& name, const platform::DisplayPtr& object) {
    if (!object) return;
    object->name = name;
    parts_[name] = object;
}

}  // namespace iq
