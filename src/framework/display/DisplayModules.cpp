/*
 * Turns a module key into a factory for the matching display class, so that modules can be created
 * by name without the caller including their types.
 */
#include "framework/display/DisplayModules.hpp"

#include "framework/display/Atlas.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/display/Fonts.hpp"
#include "framework/display/ReferencePoints.hpp"
#include "framework/display/Sprite.hpp"
#include "framework/display/Transition.hpp"
#include "framework/display/ContentScale.hpp"

namespace iq {

namespace {

template <class T>
ModuleFactory factoryOf() {
    // Nothing is built until the returned function is called with the app and key. T therefore
    // needs a constructor taking both.
    return [](App& app, const std::string& key) -> ModulePtr {
        return std::make_shared<T>(app, key);
    };
}

}  // namespace

ModuleFactory displayModuleFactory(const std::string& key) {
    if (key == "Display") return factoryOf<Display>();
    if (key == "DisplayMethods") return factoryOf<DisplayMethods>();
    if (key == "ContentScale") return factoryOf<ContentScale>();
    if (key == "ReferencePoints") return factoryOf<ReferencePoints>();
    if (key == "Sprite") return factoryOf<SpriteModule>();
    if (key == "Atlas") return factoryOf<Atlas>();
    if (key == "Transition") return factoryOf<Transition>();
    if (key == "Fonts") return factoryOf<Fonts>();
    // An empty function, which a caller can test before calling it.
    return {};
}

}  // namespace iq
