// A menu button: the long glass button of the main choices (Play, Monsters, More, Story).
// It presses in while a touch that began on it is inside, and a release inside sends
// `menuButton` with its type; the faces look around and blink. The Endless button sleeps:
// it ignores touches and sends up z's.
#pragma once

#include <memory>
#include <vector>

#include "framework/core/Scope.hpp"
#include "framework/display/TextObject.hpp"
#include "framework/u.hpp"
#include "helpers/LayoutClass.hpp"
#include "platform/Tweens.hpp"
#include "view/menu/MenuButtonView.hpp"

namespace iq {

class MenuButton : public MenuButtonView, public Cleanable {
public:
    static constexpr double PRESS_SCALE = 0.9;
    static constexpr double PRESS_MS = 75;
    static constexpr double RELEASE_MS = 200;
    static constexpr double PRESS_TILT = 4;
    static constexpr int Z_EVERY_FRAMES = 35;
    static constexpr double Z_LIFE_MS = 3000;
    static constexpr double Z_FADE_MS = 500;
    static constexpr double Z_SIZE = 24;

    explicit MenuButton(App& app) : app_(app) {}
    static std::shared_ptr<MenuButton> make(App& app, const Table& descriptor);

    // Stops the idle animation, the blink and the z's (those on screen keep rising) and
    // removes the touch listener.
    void clean() override;
    // Endless: no more z's; those on screen fade out in 500 ms and go.
    void cleanZs();
    // Takes the touch listener away (a leaving screen does so first); clean() does it too.
    void removeTouch();

    bool listening() const { return touchListener_ != 0; }
    bool pressed() const { return isFocus_; }
    // The z's still tracked (Endless).
    const std::vector<TextObjectPtr>& zs() const { return zs_; }

private:
    void start();
    bool onTouch(const platform::TouchEvent& e);
    void pressLook(double ms);
    void restLook();
    void lookAround();   // Play: the pupil turns
    void glance();       // More: the pupil glances
    void swell();        // Monsters: the eyes swell and shrink
    void blinkFrame();
    void zFrame();

    App& app_;
    std::vector<platform::TweenHandle> look_;  // press or rest tweens running
    platform::TweenHandle idle_, idle2_;
    std::vector<TextObjectPtr> zs_;
    Scope scope_;
    Scope zScope_;
    ListenerId touchListener_ = 0;
    bool isFocus_ = false;
    bool wasInside_ = false;
    int blinkCount_ = 0;
    int zCount_ = Z_EVERY_FRAMES;
};

}  // namespace iq
