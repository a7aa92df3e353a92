/*
 * Builds a language button whose highlight is kept in step with the others through one event. A
 * tap lights the button's own highlight and sends the event, and each listening button compares
 * the target's language with its own. The buttons thus need no list of each other. The stored
 * language is only read here, on entry; a tap doesn't write it.
 */
#include "controller/menu/TranslationButton.hpp"

#include "events.hpp"
#include "framework/core/Data.hpp"
#include "framework/events/Manager.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "platform/Input.hpp"

namespace iq {

std::shared_ptr<TranslationButton> TranslationButton::make(App& app, const std::string& code) {
    auto b = std::make_shared<TranslationButton>(app);
    b->build(app, code);
    b->lang_ = code;
    DisplayMethods& dm = DisplayMethods::of(app);
    if (app.data().get("language").textOr("") == code) dm.fadeIn(b->highlight, SHOW_MS);
    std::weak_ptr<TranslationButton> weak = b;
    app.manager().listen(b->listening_, TRANSLATION_BUTTON, [weak](const AppEvent& e) {
        auto self = weak.lock();
        if (!self) return;
        auto other = e.get(FIELD.target).as<TranslationButton>();
        // The tapped button hears its own event too, and the language test keeps its highlight on.
        // A target that isn't a TranslationButton is ignored.
        if (other && other->lang() != self->lang_)
            DisplayMethods::of(self->app_).fadeOut(self->highlight, HIDE_MS);
    });
    b->touchListener_ = b->addTouchListener([weak](const platform::TouchEvent& e) {
        auto self = weak.lock();
        return self ? self->onTouch(e) : true;
    });
    return b;
}

bool TranslationButton::onTouch(const platform::TouchEvent& e) {
    if (e.phase == platform::TouchPhase::Ended) {
        DisplayMethods::of(app_).fadeIn(highlight, TAP_MS);
        AppEvent ev(TRANSLATION_BUTTON);
        ev.with(FIELD.target,
                Value(std::static_pointer_cast<platform::DisplayObject>(shared_from_this())));
        app_.manager().dispatchEvent(ev);
    }
    return true;
}

// Both listeners go before the picture is taken off the display, so neither an event nor a touch
// reaches a removed button.
void TranslationButton::clean() {
    listening_.clear();
    if (touchListener_) removeTouchListener(touchListener_);
    touchListener_ = 0;
    Display::remove(shared_from_this());
}

}  // namespace iq
