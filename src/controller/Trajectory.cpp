/*
 * Builds a fan of dots as one group whose origin is the launch point, so aiming is a single
 * rotation of the group. `create` lays out the dots, fades them in, aims the group and installs a
 * touch and a `game` listener. Touches lead to `aimAt`, the end of aiming to `dismiss`, which
 * undoes all that `create` installed. Both listeners hold the guide weakly, so they do not keep it
 * alive.
 */
#include "controller/Trajectory.hpp"

#include <cmath>

#include "events.hpp"
#include "framework/core/Math.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/events/Manager.hpp"
#include "platform/Engine.hpp"
#include "platform/Stage.hpp"
#include "view/BallView.hpp"
#include "view/PictureParts.hpp"

namespace iq {

platform::Point Trajectory::origin(App& app) {
    const ScreenMetrics& m = Display::of(app).metrics();
    return {m.centerX, m.screenBottom - ORIGIN_HEIGHT * m.screenHeight};
}

double Trajectory::clampLine(App& app) {
    const ScreenMetrics& m = Display::of(app).metrics();
    return m.screenBottom - CLAMP_HEIGHT * m.screenHeight;
}

std::shared_ptr<Trajectory> Trajectory::create(App& app) {
    auto g = std::make_shared<Trajectory>(app);
    DisplayMethods::of(app).set(g);
    g->name = "trajectory";
    const platform::Point o = origin(app);
    g->x = o.x;
    g->y = o.y;
    const AtlasSheet& sheet = BallView::of(app).sheet();
    double offset = 0;
    for (int i = DOTS; i >= 1; --i) {
        auto dot = sheet.still("ball");
        if (!dot) break;
        // The cube makes the sizes drop fast: (2 + 3375 / 500) x 2 = 17.5 for i = 15, about 4 for
        // i = 1. The first dot is hidden but still takes its room, so the visible ones begin 17.5
        // + 5 = 22.5 from the origin.
        const double diameter = (2 + i * i * i / 500.0) * 2;
        picture::fitWidth(*dot, diameter);
        dot->x = offset;
        dot->alpha = i * ALPHA_STEP;
        dot->isVisible = i != DOTS;
        offset += diameter + DOT_GAP;
        g->insert(dot);
    }
    int place = 0;
    for (const auto& dot : g->children()) {
        // The final opacity has to be set before the tween, which starts at 0 and runs up to it.
        // The first visible dot ends at 14 x 0.03 x 0.4 = 0.168. Delays go from 25 ms to 375 ms,
        // so the guide appears from the launch point outwards.
        dot->alpha *= ALPHA_FACTOR;
        platform::TweenParams p;
        p.set(platform::Prop::Alpha, 0);
        p.time = FADE_MS;
        p.delay = FADE_STAGGER_MS * ++place;
        g->fades_.push_back(app.engine().tweens().from(dot, std::move(p)));
    }
    g->aimAt(o.x, clampLine(app));
    Display::of(app).stage().root()->insert(g);

    std::weak_ptr<Trajectory> weak = g;
    g->touch_ = app.engine().input().addTouchListener([weak](const platform::TouchEvent& e) {
        auto me = weak.lock();
        if (!me || me->dismissed_) return false;
        if (e.phase == platform::TouchPhase::Began || e.phase == platform::TouchPhase::Moved)
            me->aimAt(e.x, e.y);
        return false;
    });
    app.manager().listen(g->scope_, GAME, [weak](const AppEvent& e) {
        if (e.is(GAME.ballLaunch) || e.is(GAME.pause) || e.is(GAME.exit) ||
            e.is(GAME.restartRound) || e.is(GAME.replay))
            if (auto me = weak.lock()) me->dismiss();
    });
    return g;
}

// A guide that was never dismissed goes with the stage at the end of the run, after the
// input: its listener, which holds it weakly, is left to the input's own end.
Trajectory::~Trajectory() = default;

void Trajectory::aimAt(double tx, double ty) {
    const double clamp = clampLine(app_);
    // y grows downwards, so a larger value lies below the line. On a screen 480 high with its
    // bottom at 480 the line is at 336 and the origin at 422.4, which keeps the aim upwards.
    if (ty > clamp) ty = clamp;
    rotation = angle(x, y, tx, ty);
}

void Trajectory::dismiss() {
    if (dismissed_) return;
    // Set before the clean-up, so a repeated call returns at once and a late touch no longer turns
    // the guide.
    dismissed_ = true;
    for (auto& f : fades_) f.cancel();
    fades_.clear();
    scope_.clear();
    if (touch_) app_.engine().input().removeTouchListener(*touch_);
    touch_.reset();
    Display::remove(shared_from_this());
}

}  // namespace iq
