// The backdrop behind the play field or the menus: the episode's picture fitted to the
// screen, or the title picture with its swinging light beam. At most one backdrop is held
// at a time; asking again for the one on show gives it back unchanged.
#pragma once

#include <memory>
#include <optional>

#include "framework/u.hpp"
#include "helpers/LayoutClass.hpp"
#include "platform/Group.hpp"
#include "platform/Image.hpp"
#include "platform/Tweens.hpp"

namespace iq {

class Backdrop : public platform::Group, public Cleanable {
public:
    explicit Backdrop(App& app, std::optional<int> episode) : app_(app), episode_(episode) {}
    // Removes the backdrop, stops the light and lets the module build afresh next time.
    void clean() override;

    std::optional<int> episode() const { return episode_; }
    const std::shared_ptr<platform::Image>& picture() const { return picture_; }
    const std::shared_ptr<platform::Image>& light() const { return light_; }

private:
    friend class Background;
    void swing(bool toRight);

    App& app_;
    std::optional<int> episode_;
    std::shared_ptr<platform::Image> picture_;
    std::shared_ptr<platform::Image> light_;
    platform::TweenHandle swing_;
    bool cleaned_ = false;
};

class Background {
public:
    static constexpr const char* CLASS_NAME = "Background";
    static constexpr double PICTURE_WIDTH = 384, PICTURE_HEIGHT = 606;
    static constexpr double HELD_ROW = 374;  // of the picture, held under the HUD
    static constexpr double SWING_MS = 3000;

    // The backdrop of the descriptor's `episode` (absent: the title's), built unless it is
    // the one held. It stands at the back of the stage's root.
    static std::shared_ptr<Backdrop> create(App& app, const Table& descriptor);
    static platform::DisplayPtr fromLayout(App& app, const Table& descriptor);
    // The backdrop held, if any.
    static std::shared_ptr<Backdrop> current(App& app);
    // The vertical scale and top of a picture fitted to the screen.
    static double fitScale(double screenTop, double screenBottom, double hudHeight);
};

}  // namespace iq
