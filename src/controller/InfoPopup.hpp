// The explanation card: a picture, a paragraph and an OK button popping in over a dark veil
// that swallows every touch. Four cards exist, named by their titles ("Hud Explanation",
// "Fever Explanation", "Improve your rank", "Fan Prompt"); the store's `infoPopupShowing` is
// true while one is shown.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/u.hpp"
#include "platform/Group.hpp"
#include "platform/Image.hpp"
#include "platform/Tweens.hpp"

namespace iq {

class InfoPopup : public platform::Group {
public:
    static constexpr double VEIL_ALPHA = 150.0 / 255;
    static constexpr double DELAY_MS = 1000;
    static constexpr double POP_IN_MS = 150;
    static constexpr double POP_OUT_MS = 100;
    static constexpr double SMALL_SCALE = 0.3;
    static constexpr double PARAGRAPH_WIDTH = 192;
    // A longer label ("Participar", "Вступить") is shrunk evenly to stay inside the button's
    // rounded ends.
    static constexpr double LABEL_WIDTH = 84;
    static constexpr const char* SHOWING_KEY = "infoPopupShowing";

    explicit InfoPopup(App& app) : app_(app) {}

    // Builds and opens the card of a title; onClosed runs after the card has gone when the
    // player taps OK or Join (not the close cross). Throws AppError for an unknown title.
    static std::shared_ptr<InfoPopup> open(App& app, const std::string& title,
                                           std::function<void()> onClosed = {});
    static bool knows(const std::string& title);

    const std::string& title() const { return title_; }
    // The pop-in tween (waiting through its delay, then running).
    platform::TweenHandle popIn() const { return popIn_; }
    // Calls the card off before it has popped in: it goes at once, without onClosed, and the
    // store no longer says a card is showing. Nothing once it has popped in.
    void cancelPopIn();
    bool listening() const { return listening_; }
    bool gone() const { return gone_; }

    const platform::DisplayPtr& veil() const { return veil_; }
    const platform::DisplayPtr& panel() const { return panel_; }
    const std::shared_ptr<platform::Image>& okButton() const { return ok_; }
    const platform::DisplayPtr& okLabel() const { return okLabel_; }
    const platform::DisplayPtr& paragraph() const { return paragraph_; }
    const platform::DisplayPtr& picture() const { return picture_; }
    // "Fan Prompt" only.
    const std::shared_ptr<platform::Image>& closeCross() const { return close_; }

private:
    void build(const std::string& title);
    void listen();
    void dismiss(bool byCross);
    void finish();

    App& app_;
    std::string title_;
    std::function<void()> onClosed_;
    platform::DisplayPtr veil_, panel_, okLabel_, paragraph_, picture_;
    std::shared_ptr<platform::Image> ok_, close_;
    platform::TweenHandle popIn_, popOut_;
    ListenerId okListener_ = 0, closeListener_ = 0;
    bool listening_ = false, closing_ = false, gone_ = false;
};

using InfoPopupPtr = std::shared_ptr<InfoPopup>;

}  // namespace iq
