#include "KeyRouter.hpp"

#include "framework/core/Platform.hpp"
#include "platform/Engine.hpp"

namespace iq {

void setNavButton(App& app, NavHandler handler) {
    if (!handler) {
        clearNavButton(app);
        return;
    }
    auto held = std::make_shared<NavButtonHandler>(std::move(handler));
    app.globals().set(NAV_BUTTON_SLOT, Value(held));
}

void clearNavButton(App& app) { app.globals().erase(NAV_BUTTON_SLOT); }

NavHandler navButton(App& app) {
    auto held = app.globals().get(NAV_BUTTON_SLOT).as<NavButtonHandler>();
    return held ? held->fn : NavHandler{};
}

bool routeKey(App& app, const platform::KeyEvent& event) {
    if (NavHandler handler = navButton(app)) return handler(event);
    return event.keyName.find("volume") == std::string::npos;
}

KeyRouter::KeyRouter(App& app) : app_(app) {
    listener_ = app.engine().input().addKeyListener(
        [&app](const platform::KeyEvent& e) { return routeKey(app, e); });
}

KeyRouter::~KeyRouter() { app_.engine().input().removeKeyListener(listener_); }

bool KeyRouter::shake() {
    if (!app_.platform().record().simulator) return false;
    platform::KeyEvent back;
    back.keyName = "back";
    back.phase = platform::KeyPhase::Down;
    back.timeMs = app_.engine().clock().nowMs();
    app_.engine().input().dispatchKey(back);
    return true;
}

}  // namespace iq
