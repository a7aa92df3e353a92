/*
 * Fetches the menu's font records from the store and turns an absent sprite frame into an AppError
 * that names it.
 */
#include "view/menu/MenuText.hpp"

#include "framework/core/AppError.hpp"
#include "framework/core/Data.hpp"

namespace iq {

Value storeFont(App& app, const char* key) { return app.data().get(key); }

std::shared_ptr<platform::Image> requireStill(const AtlasSheet& sheet, const std::string& name) {
    auto img = sheet.still(name);
    if (!img) throw AppError("The sprite name: " + name + " was not found!");
    return img;
}

}  // namespace iq
