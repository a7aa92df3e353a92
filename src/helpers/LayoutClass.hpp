// What the scene renderer asks of the game's layout classes (menu widgets,
// walls, the backdrop): a factory from a layout descriptor to a display object,
// which may offer `clean`.
#pragma once

#include <functional>

#include "framework/u.hpp"
#include "platform/DisplayObject.hpp"
#include "platform/Value.hpp"

namespace iq {

// Takes the whole descriptor of its element and returns the built object (null
// is an error).
using LayoutClassFactory = std::function<platform::DisplayPtr(App& app, const Table& descriptor)>;

// A built element that has something to undo when its screen goes (listeners,
// timers).
class Cleanable {
public:
    virtual ~Cleanable() = default;
    virtual void clean() = 0;
};

}  // namespace iq
