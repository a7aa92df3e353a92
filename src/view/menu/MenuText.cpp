#include "view/menu/MenuText.hpp"

#include "framework/core/Data.hpp"

namespace iq {

Value storeFont(App& app, const char* key) { return app.data().get(key); }

}  // namespace iq
