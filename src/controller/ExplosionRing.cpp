/*
 * Builds a group with two images of the same ring and hands their animation to a `GridEffect`,
 * which runs the tweens, the delay and the reaction to a pause. The callbacks hold the group and
 * the second ring weakly, so the effect doesn't keep them alive. Both the normal end and the pause
 * go through `finish`, which removes the group and ends the effect.
 */
#include "controller/ExplosionRing.hpp"

#include "controller/GridEffect.hpp"
#include "framework/core/Constants.hpp"
#include "framework/display/Display.hpp"
#include "framework/util/ContentScale.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Image.hpp"
#include "platform/Stage.hpp"

namespace iq {

using platform::Prop;

platform::GroupPtr ExplosionRing::make(App& app, double x, double y) {
    Display& d = Display::of(app);
    auto group = d.newGroup();
    d.stage().root()->insert(group);
    const ContentScale& cs = ContentScale::of(app);
    const std::string path = app.constants().get("BASE_DIRECTORY").textOr("") +
                             "img/explosionRing" + cs.fileSuffix() + ".png";
    const double scale = cs.fileScale();
    std::shared_ptr<platform::Image> rings[2];
    for (auto& ring : rings) {
        ring = d.newImage(group, path, 0.0, 0.0, "c");
        if (!ring) continue;
        ring->x = ring->y = 0;
        ring->xScale = ring->yScale = scale;
    }
    // Hidden until its delay is over, or it would sit still at full strength while the first one
    // grows.
    if (rings[1]) rings[1]->alpha = 0;
    group->x = x;
    group->y = y;
    platform::Random& rnd = app.engine().random();
    double turn = static_cast<double>(rnd.range(20, 30));
    if (rnd.real() > 0.5) turn = -turn;
    group->rotation = turn;

    auto fx = std::make_shared<GridEffect>(app);
    std::weak_ptr<platform::Group> weakGroup = group;
    auto finish = [weakGroup](GridEffect& e) {
        if (auto g = weakGroup.lock()) Display::remove(g);
        e.end();
    };
    // This tween needs no end callback: it is over at 800 ms, while the second ring runs from 300
    // to 1500 ms and closes the effect.
    if (rings[0]) {
        platform::TweenParams p;
        p.set(Prop::XScale, 4 * scale).set(Prop::YScale, 4 * scale).set(Prop::Alpha, 0);
        p.time = FIRST_MS;
        p.easing = platform::easing::outQuad;
        fx->tween(rings[0], std::move(p));
    }
    std::weak_ptr<platform::Image> second = rings[1];
    auto secondTimer = fx->after(SECOND_DELAY_MS, [second, scale, finish](GridEffect& e) {
        auto ring = second.lock();
        if (!ring) return finish(e);
        ring->alpha = 0.5;
        platform::TweenParams p;
        p.set(Prop::XScale, 6 * scale).set(Prop::YScale, 6 * scale).set(Prop::Alpha, 0);
        p.time = SECOND_MS;
        p.easing = platform::easing::outQuad;
        e.tween(ring, std::move(p), finish);
    });
    fx->onPause([weakGroup, finish, secondTimer](GridEffect& e) mutable {
        // A second ring still waiting must not start inside the fading group; the whole group then
        // fades, whichever rings are showing.
        secondTimer.cancel();
        auto g = weakGroup.lock();
        if (!g) return finish(e);
        platform::TweenParams p;
        p.set(Prop::Alpha, 0);
        p.time = PAUSE_FADE_MS;
        e.tween(g, std::move(p), finish);
    });
    return group;
}

}  // namespace iq
