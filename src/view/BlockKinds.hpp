// The kinds' own parts inside a block picture's inner group, back to front, for every block
// and monster kind (BlockView builds the frame around them).
#pragma once

#include <string_view>

#include "framework/display/Atlas.hpp"
#include "platform/Group.hpp"
#include "view/Picture.hpp"

namespace iq::blockkinds {

struct KindTarget {
    const AtlasSheet& blocks;
    double contentScale;  // content points per device pixel (`scale`)
    Picture& picture;     // where the parts are recorded by name
    platform::Group& block;
};

// Adds the parts of the kind; a name no kind claims gets the still of that name.
void addKindParts(const KindTarget& t, std::string_view name);

}  // namespace iq::blockkinds
