// The mascot: the cat peeks in from the bottom or the right edge and blinks. On the mode
// select screen it meows, ducks away and comes back in another pose, again and again; at an
// episode's end it frowns in one fixed pose. Decoration only: no touches, no events.
#pragma once

#include <memory>
#include <string>

#include "framework/core/Scope.hpp"
#include "framework/u.hpp"
#include "platform/Timers.hpp"
#include "platform/Tweens.hpp"
#include "view/MrRedezView.hpp"

namespace iq {

class MrRedez {
public:
    static constexpr double PEEK_DELAY_MS = 700;
    static constexpr double PEEK_MS = 300;
    static constexpr double SHOWN_MS = 800;
    static constexpr double DUCK_DELAY_MS = 500;
    static constexpr double DUCK_MS = 200;
    static constexpr double HIDDEN_MS = 2000;
    static constexpr double CLEAN_MS = 200;

    enum class Mode { ModeSelect, RoundComplete };

    // "modeSelect" or "roundComplete" (anything else counts as "modeSelect"). The view goes
    // on the stage above everything built before it.
    static std::shared_ptr<MrRedez> make(App& app, const std::string& mode);
    MrRedez(App& app, Mode mode);
    ~MrRedez();
    MrRedez(const MrRedez&) = delete;
    MrRedez& operator=(const MrRedez&) = delete;

    // Stops everything, slides the view to the hidden place of its pose in 200 ms and
    // removes it; returns that tween. Harmless twice.
    platform::TweenHandle clean();

    const MrRedezViewPtr& view() const { return view_; }
    int pose() const { return pose_; }
    double hiddenX() const { return tx_; }
    double hiddenY() const { return ty_; }
    // Shown and hidden places of a pose for the view as built.
    platform::Point shownPlace(int pose) const;
    platform::Point hiddenPlace(int pose) const;
    static double poseRotation(int pose);

private:
    void peek();
    void arrived();
    void meow();
    void blinkFrame();
    bool alive() const { return view_ && !cleaned_; }

    App& app_;
    Mode mode_;
    MrRedezViewPtr view_;
    int pose_ = 3;
    double tx_ = 0, ty_ = 0;
    int blinkCount_ = 60;
    platform::TweenHandle tween_;
    platform::ScopedTimer wait_;
    Scope scope_;
    bool cleaned_ = false;
    std::shared_ptr<bool> life_ = std::make_shared<bool>(true);
};

using MrRedezPtr = std::shared_ptr<MrRedez>;

}  // namespace iq
