// The idle animations of the monster pictures outside round play (the gallery's cells, the
// monster card, the game-over card): blinks, the ghost's fading, the mouth's chewing, the
// robot's sparks, the sleeper's rising z's, the zombie's swelling eyes and the uno's glances.
//
//   auto idle = MonstersAnimation::add(app, picture, "Ghost");
//   app.get<Loop>().add(idle->loop, "gameOver");   // the caller decides where it runs
//   idle->adjustPos(picture->x, picture->y);        // right after placing the picture
//
// The picture keeps its animation (under the prop "idle"), and the animation holds its
// picture weakly: once the picture is gone the loop, wherever it was added, does nothing.
// Tweens it started (a rising z, an eye tween) run to their end when the loop stops.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "framework/u.hpp"
#include "framework/util/Loop.hpp"
#include "platform/Tweens.hpp"
#include "view/Picture.hpp"

namespace iq {

class MonstersAnimation;

// What `add` gives a picture. `loop` is one frame of the animation; `adjustPos` centres the
// picture's `block` part on the point given (in content coordinates), so the picture scales
// about its middle. Both are safe to call after the picture has gone.
class MonsterIdle : public Object {
public:
    LoopOp loop;
    void adjustPos(double x, double y);

    // The animation a picture was given, null when it has none.
    static std::shared_ptr<MonsterIdle> of(const Picture& view);

    // The state the loop keeps, readable by tests and callers.
    const std::string& kind() const { return kind_; }
    int blinkCounter() const { return blink_; }
    int actionCounter() const { return action_; }
    int zCounter() const { return z_; }
    bool ready() const { return ready_; }
    double step() const { return step_; }
    // The robot's shock overlay (null for other kinds).
    const PicturePtr& overlay() const { return overlay_; }
    // The running eye tweens of the zombie (both eyes) and the uno (the pupil).
    const platform::TweenHandle& eyeTrans() const { return eyeTrans_; }
    const platform::TweenHandle& eyeTrans2() const { return eyeTrans2_; }

private:
    friend class MonstersAnimation;
    MonsterIdle(App& app, const PicturePtr& view, std::string kind);
    void frame();
    void blinkEyelid(Picture& v);
    void ghost(Picture& v);
    void mouth(Picture& v);
    void robot(Picture& v);
    void sleeper(Picture& v);
    void zombie(Picture& v);
    void uno(Picture& v);
    int random(int m, int n);

    App& app_;
    std::weak_ptr<Picture> view_;
    std::weak_ptr<MonsterIdle> self_;
    std::string kind_;
    int blink_ = 0, action_ = 0, z_ = 35;
    bool ready_ = true;
    double step_ = 0.01;
    PicturePtr overlay_;
    platform::TweenHandle eyeTrans_, eyeTrans2_;
};

using MonsterIdlePtr = std::shared_ptr<MonsterIdle>;

class MonstersAnimation {
public:
    static constexpr int Z_EVERY_FRAMES = 35;
    static constexpr double Z_LIFE_MS = 3000;
    static constexpr double EYE_SWELL_MS = 1600;
    static constexpr int ROBOT_SHOCK_LAST_FRAME = 9;

    // Gives the picture (a BlockView picture) the idle animation of the kind, named as in the
    // monster catalogue ("Ghost", "Sleeper" ...), and does the kind's set-up (the robot's
    // hidden shock overlay, the ogre's lowered eyelid and glowing eye). A kind without an
    // animation of its own only blinks when it has an eyelid, or stays still.
    static MonsterIdlePtr add(App& app, const PicturePtr& view, std::string_view kind);
};

}  // namespace iq
