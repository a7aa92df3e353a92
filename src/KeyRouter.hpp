// The one listener of the hardware keys: every key goes to the handler in the global slot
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

inline constexpr const char* NAV_BUTTON_SLOT = "onNavButton";

// What the global `onNavButton` holds while a handler is set.
class NavButtonHandler : public Object {
public:
    explicit NavButtonHandler(NavHandler f) : fn(std::move(f)) {}
    NavHandler fn;
};

// Puts the handler into the slot (an empty one clears it).
void setNavButton(App& app, NavHandler handler);
void clearNavButton(App& app);
// The handler in the slot, or an empty function.
NavHandler navButton(App& app);

// The router's answer for one key: the slot's handler decides when there is one; otherwise
// keys named with "volume" go to the system (false) and everything else is swallowed (true).
bool routeKey(App& app, const platform::KeyEvent& event);

class KeyRouter {
public:
    // Registers the key listener on the engine's input for as long as this lives.
    explicit KeyRouter(App& app);
    ~KeyRouter();
    KeyRouter(const KeyRouter&) = delete;
    KeyRouter& operator=(const KeyRouter&) = delete;

    // A shake of the device, in the simulator: posted to the key listeners as the back key
    // going down. Nothing elsewhere. Answers whether it was posted.
    bool shake();

private:
    App& app_;
    std::uint64_t listener_ = 0;
};

}  // namespace iq
