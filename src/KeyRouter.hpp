// The one listener of the hardware keys: every key goes to the handler in the router's slot
// `onNavButton`, which the active screen, the round controller or an open shade sets and
// clears. With no handler the back key is swallowed and the volume keys go to the system.
#pragma once

#include <cstdint>
#include <functional>

#include "framework/u.hpp"
#include "platform/Input.hpp"
#include "platform/Value.hpp"

namespace iq {

// Answers true to keep the key from the system.
using NavHandler = std::function<bool(const platform::KeyEvent&)>;
// Which handler the slot holds (0: none), so that a screen clears only its own.
using NavToken = std::uint64_t;

// The App's one key router (app.getOrMake<KeyRouter>()): it owns the slot `onNavButton` and,
// once the application lets it listen (everywhere but on iOS), hears every key.
class KeyRouter : public Object {
public:
    static constexpr const char* KEY = "KeyRouter";

    explicit KeyRouter(App& app) : app_(app) {}
    ~KeyRouter() override;
    KeyRouter(const KeyRouter&) = delete;
    KeyRouter& operator=(const KeyRouter&) = delete;

    // Registers the key listener on the engine's input for as long as this lives (once).
    void listen();
    bool listening() const { return listener_ != 0; }

    // The slot: a handler set replaces the one before; clearing with a token clears only
    // while the slot still holds that handler.
    NavToken setHandler(NavHandler handler);
    void clearHandler(NavToken only = 0);
    const NavHandler& handler() const { return handler_; }
    NavToken token() const { return token_; }
    // Puts back a handler taken out earlier under its own token, so that its owner's
    // clearHandler(token) still clears it.
    void restoreHandler(NavHandler handler, NavToken token);

    // The answer for one key: the slot's handler decides when there is one; otherwise keys
    // named with "volume" go to the system (false) and everything else is swallowed (true).
    bool route(const platform::KeyEvent& event) const;

    // A shake of the device, in the simulator: posted to the key listeners as the back key
    // going down. Nothing elsewhere. Answers whether it was posted.
    bool shake();

private:
    App& app_;
    NavHandler handler_;
    NavToken token_ = 0;
    NavToken nextToken_ = 1;
    std::uint64_t listener_ = 0;
};

// The slot of the App's router. An empty handler clears it.
NavToken setNavButton(App& app, NavHandler handler);
void clearNavButton(App& app, NavToken only = 0);
// The handler in the slot, or an empty function.
NavHandler navButton(App& app);
bool routeKey(App& app, const platform::KeyEvent& event);

}  // namespace iq
