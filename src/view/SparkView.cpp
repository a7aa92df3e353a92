/*
 * Throws out a burst of seven short rays from a point and lets it fade for half a second. The rays
 * live in one group, whose place and rotation apply to them together, and the group is returned
 * already on the stage. It takes itself off when the fade ends, so a caller has nothing to clean
 * up.
 */
#include "view/SparkView.hpp"

#include <cmath>
#include <numbers>

#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/display/Transition.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Shapes.hpp"
#include "platform/Stage.hpp"

namespace iq {

using platform::Prop;

platform::GroupPtr sparkRays(App& app, double x, double y, double rotation) {
    Display& d = Display::of(app);
    auto burst = d.newGroup();
    d.stage().root()->insert(burst);
    burst->x = x;
    burst->y = y;
    burst->rotation = rotation;
    platform::Random& rnd = app.engine().random();
    Transition& tr = Transition::of(app);
    for (int i = 1; i <= 7; ++i) {
        const double w = static_cast<double>(rnd.range(10, 20));
        auto ray = d.newRect(burst, 0, 0, w, 2, "tl");
        // The offsets count from the rectangle's centre, so a ray 16 wide gets -8 and -1.
        ray->xReference = -w / 2;  // turn about the ray's origin (its top-left corner)
        ray->yReference = -1;
        ray->x = ray->y = 0;
        DisplayMethods::setFillGradient(ray,
                                        platform::Gradient{platform::Color{255, 255, 255, 180},
                                                           platform::Color{255, 255, 255, 0},
                                                           platform::GradientDirection::Right});
        // Runs from -60 to 60 degrees in steps of 20, a fan that opens to the right until the
        // group's rotation turns it.
        const double deg = 20.0 * i - 80;
        ray->rotation = deg;
        const double rad = deg * std::numbers::pi / 180;
        platform::TweenParams p;
        // Each ray travels 30 points in the direction it points: at 60 degrees it ends near 15,
        // 26.
        p.set(Prop::X, 30 * std::cos(rad)).set(Prop::Y, 30 * std::sin(rad));
        p.time = 500;
        p.easing = platform::easing::outExpo;
        tr.to(ray, std::move(p));
    }
    platform::TweenParams fade;
    fade.set(Prop::Alpha, 0);
    fade.time = 500;
    fade.easing = platform::easing::outExpo;
    // The rays' own tweens last the same 500 ms, so removing the group here cuts none of them
    // short.
    fade.onComplete = [](const platform::DisplayPtr& o) { Display::remove(o); };
    tr.to(burst, std::move(fade));
    return burst;
}

}  // namespace iq
