/*
 * Holds the App's single key handler and decides what becomes of each key. listen() connects
 * route() to the engine's input, while the free functions reach the same router through the App.
 * Tokens tell one handler from the next, so an owner that clears late cannot remove its successor.
 */
#include "KeyRouter.hpp"

#include "framework/core/Platform.hpp"
#include "platform/Engine.hpp"

namespace iq {

KeyRouter::~KeyRouter() {
    // The registered lambda captures `this`, so it must not outlive the router.
    if (listener_) app_.engine().input().removeKeyListener(listener_);
}

void KeyRouter::listen() {
    if (listener_) return;
    listener_ = app_.engine().input().addKeyListener(
        [this](const platform::KeyEvent& e) { return route(e); });
}

NavToken KeyRouter::setHandler(NavHandler handler) {
    if (!handler) {
        clearHandler();
        return 0;
    }
    handler_ = std::move(handler);
    // Numbers start at 1 and are not handed out twice, which leaves 0 free to mean an empty slot.
    token_ = nextToken_++;
    return token_;
}

void KeyRouter::restoreHandler(NavHandler handler, NavToken token) {
    handler_ = std::move(handler);
    token_ = handler_ ? token : 0;
}

void KeyRouter::clearHandler(NavToken only) {
    if (only != 0 && only != token_) return;
    handler_ = nullptr;
    token_ = 0;
}

bool KeyRouter::route(const platform::KeyEvent& event) const {
    // A copy: the handler may set another one while it runs.
    if (NavHandler handler = handler_) return handler(event);
    return event.keyName.find("volume") == std::string::npos;
}

bool KeyRouter::shake() {
    if (!app_.platform().record().simulator) return false;
    platform::KeyEvent back;
    back.keyName = "back";
    back.phase = platform::KeyPhase::Down;
    back.timeMs = app_.engine().clock().nowMs();
    // Goes through the input's listeners, so this router hears it only after listen().
    app_.engine().input().dispatchKey(back);
    return true;
}

NavToken setNavButton(App& app, NavHandler handler) {
    return app.getOrMake<KeyRouter>().setHandler(std::move(handler));
}

void clearNavButton(App& app, NavToken only) {
    app.getOrMake<KeyRouter>().clearHandler(only);
}

NavHandler navButton(App& app) {
    return app.getOrMake<KeyRouter>().handler();
}

bool routeKey(App& app, const platform::KeyEvent& event) {
    return app.getOrMake<KeyRouter>().route(event);
}

}  // namespace iq
