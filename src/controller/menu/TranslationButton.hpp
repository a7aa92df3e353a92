// A language button of the options screen. It sends `translationButton` with itself as the
// target when a touch ends on it, and shows its highlight while it is the last one tapped
// (on entry: while its language is the store's): every button hears the event and the
// others fade their highlights out.
#pragma once

#include <memory>
#include <string>

#include "framework/core/Scope.hpp"
#include "helpers/LayoutClass.hpp"
#include "view/menu/TranslationButtonView.hpp"

namespace iq {

class TranslationButton : public TranslationButtonView, public Cleanable {
public:
    static constexpr double SHOW_MS = 100, TAP_MS = 300, HIDE_MS = 300;

    explicit TranslationButton(App& app) : app_(app) {}
    static std::shared_ptr<TranslationButton> make(App& app, const std::string& code);

    const std::string& lang() const { return lang_; }
    // Removes its two listeners and its picture.
    void clean() override;
    bool listening() const { return !listening_.empty(); }

private:
    bool onTouch(const platform::TouchEvent& e);

    App& app_;
    std::string lang_;
    Scope listening_;
    ListenerId touchListener_ = 0;
};

}  // namespace iq
