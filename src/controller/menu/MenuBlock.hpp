// A menu block: the small glass block of the corner actions (Back, Next, Story, Options ...).
// Its icon bobs, some blocks glint, and a touch that ends on it plays the button sound and
// sends `menuBlock` with its type; it never navigates by itself.
#pragma once

#include <memory>
#include <vector>

#include "framework/core/Scope.hpp"
#include "framework/u.hpp"
#include "helpers/LayoutClass.hpp"
#include "platform/Tweens.hpp"
#include "view/menu/MenuBlockView.hpp"

namespace iq {

class MenuBlock : public MenuBlockView, public Cleanable {
public:
    static constexpr double BOB_RANGE = 1.5;  // the icon moves r - 1.5 .. r + 1.5
    static constexpr double BOB_TURN = 1.0;   // it turns back once it is 1 point past r
    static constexpr double GLINT_EVERY_MS = 2500;
    static constexpr double GLINT_MS = 400;
    static constexpr double GLINT_TURN = 30;

    explicit MenuBlock(App& app) : app_(app) {}
    // The block of the descriptor's type, placed by `rp`, `x` and `y`, bobbing, glinting
    // (Back, Next, Replay) and listening for touches.
    static std::shared_ptr<MenuBlock> make(App& app, const Table& descriptor);

    // Stops the bob and the glints and removes the touch listener; the screen removes the
    // group itself.
    void clean() override;
    bool listening() const { return touchListener_ != 0; }
    // Detaches (false) or attaches again (true) the touch listener; the bob goes on.
    void setTouchEnabled(bool on);
    double bobDivisor() const { return divisor_; }

private:
    void start();
    void bob();
    void glint();
    bool onTouch(const platform::TouchEvent& e);

    App& app_;
    std::vector<platform::TweenHandle> glints_;  // the cycle running now
    Scope scope_;
    ListenerId touchListener_ = 0;
    double rest_ = 0, target_ = 0, divisor_ = 20;
};

}  // namespace iq
