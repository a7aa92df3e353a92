// A picture made of named parts: a display group that also keeps the stills, clips and inner
// groups block code shows, hides, plays and moves, reachable by the names the views give them.
//
//   auto pic = app.getOrMake<BlockView>().make("Green");
//   pic->part("eyelidClosed")->isVisible = true;
//   pic->clip("clip")->play();
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Group.hpp"
#include "platform/Image.hpp"
#include "platform/Sprite.hpp"

namespace iq {

class Picture : public platform::Group {
public:
    // The part of that name, null when the picture has none. Parts may sit anywhere below
    // the picture (the kinds' own parts live inside the inner group `block`).
    platform::DisplayPtr part(std::string_view name) const;
    template <class T>
    std::shared_ptr<T> partAs(std::string_view name) const {
        return std::dynamic_pointer_cast<T>(part(name));
    }
    std::shared_ptr<platform::Sprite> clip(std::string_view name) const {
        return partAs<platform::Sprite>(name);
    }
    std::shared_ptr<platform::Image> still(std::string_view name) const {
        return partAs<platform::Image>(name);
    }
    platform::GroupPtr group(std::string_view name) const { return partAs<platform::Group>(name); }
    bool has(std::string_view name) const { return parts_.find(name) != parts_.end(); }
    // Names of every part, sorted.
    std::vector<std::string> partNames() const;

    // Records a part under a name (replacing one of the same name); null objects are ignored.
    // The part's own `name` becomes that name too, so a walk of the tree can tell the parts.
    void setPart(const std::string& name, const platform::DisplayPtr& object);

private:
    std::map<std::string, platform::DisplayPtr, std::less<>> parts_;
};

using PicturePtr = std::shared_ptr<Picture>;

}  // namespace iq
