/*
 * Makes a menu option that acts when a touch ends on it: it applies its own effect, plays the
 * button sound and sends the event, in that order. Music and Sfx flip a stored flag, save it and
 * refresh the picture. Types that act() doesn't know change nothing here and are left to the
 * listeners of the event.
 */
#include "controller/menu/MenuOption.hpp"

#include "controller/menu/MenuWidget.hpp"
#include "events.hpp"
#include "framework/core/Data.hpp"
#include "framework/util/Audio.hpp"
#include "platform/Input.hpp"

namespace iq {

std::shared_ptr<MenuOption> MenuOption::make(App& app, const Table& descriptor) {
    auto option = std::make_shared<MenuOption>(app);
    option->build(descriptor);
    menu::place(*option, descriptor);
    std::weak_ptr<MenuOption> weak = option;
    option->touchListener_ = option->addTouchListener([weak](const platform::TouchEvent& e) {
        auto self = weak.lock();
        return self ? self->onTouch(e) : true;
    });
    return option;
}

bool MenuOption::onTouch(const platform::TouchEvent& e) {
    if (e.phase == platform::TouchPhase::Ended) {
        // act() goes before the sound, so the click follows the new Sfx setting: switching effects
        // off is silent and switching them on is heard. Listeners of the event also find the
        // setting already changed.
        act();
        menu::playButtonSound(app_);
        menu::send(app_, MENU_OPTION, type(), shared_from_this());
    }
    return true;
}

void MenuOption::act() {
    Data& data = app_.data();
    Audio& audio = Audio::of(app_);
    if (type() == "Music") {
        if (data.get("music").truthy()) {
            data.set("music", Value(false));
            audio.fadeOut(audio.currentBackgroundChannel(), MUSIC_FADE_MS);
        } else {
            data.set("music", Value(true));
            audio.crossFadeBackground();
        }
        data.save();
        refresh();
    } else if (type() == "Sfx") {
        data.set("sfx", Value(!data.get("sfx").truthy()));
        data.save();
        refresh();
    } else if (type() == "Reset Game") {
        // A reset that follows writes these back, so the player keeps language and sound.
        TablePtr defaults = data.defaultsTable();
        // Only these three current values are copied into the defaults; nothing is reset or saved
        // here.
        for (const char* key : {"language", "sfx", "music"}) defaults->set(key, data.get(key));
    }
}

// Leaves the picture in place. Clearing the id makes listening() false and a second call harmless.
void MenuOption::clean() {
    if (touchListener_) removeTouchListener(touchListener_);
    touchListener_ = 0;
}

}  // namespace iq
