// A menu option of the options and pause screens: a touch that ends on it sends `menuOption`
// with its type. Music and Sfx change and save their setting themselves; Reset Game first
// keeps the player's language and sound settings in the defaults a reset writes back.
#pragma once

#include <memory>

#include "framework/u.hpp"
#include "helpers/LayoutClass.hpp"
#include "view/menu/MenuOptionView.hpp"

namespace iq {

class MenuOption : public MenuOptionView, public Cleanable {
public:
    static constexpr double MUSIC_FADE_MS = 500;

    explicit MenuOption(App& app) : MenuOptionView(app) {}
    static std::shared_ptr<MenuOption> make(App& app, const Table& descriptor);

    void clean() override;
    bool listening() const { return touchListener_ != 0; }

private:
    bool onTouch(const platform::TouchEvent& e);
    void act();

    ListenerId touchListener_ = 0;
};

}  // namespace iq
