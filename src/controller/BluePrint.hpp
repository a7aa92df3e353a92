// The episode intro between the episode select screen and play: a "Loading" caption, then the
// episode's plan unrolling behind a paper roll while the episode's music starts quietly, the
// professor's voice-over over a slow pan across the plan, and the roll sweeping back to
// uncover the play field, when play starts. Two taps skip the rest of the pan.
//
//   app.manager().listen(scope, BLUEPRINT, ...);     // BLUEPRINT.unrolled: render the play field
//   BluePrint::start(app, episode);                   // runs and cleans itself up
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "framework/core/Scope.hpp"
#include "framework/events/AppEvent.hpp"
#include "framework/u.hpp"
#include "platform/Audio.hpp"
#include "platform/Group.hpp"
#include "platform/Image.hpp"
#include "platform/Shapes.hpp"
#include "platform/Tweens.hpp"

namespace iq {

class DropShadowText;

class BluePrint : public Object, public std::enable_shared_from_this<BluePrint> {
public:
    static constexpr const char* KEY = "BluePrint";  // the running intro, in the registry
    static constexpr double CAPTION_DELAY_MS = 200;
    static constexpr double CAPTION_FADE_MS = 300;
    static constexpr double ENTER_AT_MS = 1500;
    static constexpr double ENTER_MS = 200;
    static constexpr double UNROLL_MS = 800;
    static constexpr double PAN_DELAY_MS = 2500;
    static constexpr double PAN_MS = 3500;
    static constexpr double HINT_AT_MS = 250;
    static constexpr double HINT_FADE_MS = 500;
    static constexpr double HINT_OUT_MS = 100;
    static constexpr double ROLL_STEP = 0.2;  // of the distance left, each frame
    static constexpr double ROLL_NEAR = 15;   // points from the goal that count as there
    static constexpr double MASK_SIDE = 445;  // the plan's mask offset is screenWidth - 445 + ...
    static constexpr double MASK_ROWS = 250;  // the mask picture's height in pixels
    static constexpr double INTRO_VOLUME = 0.3;
    static constexpr double MUSIC_FADE_MS = 1000;  // the audio facility's default fade

    enum class Stage { Loading, Entering, Unrolling, Waiting, Panning, RollingAway, Finished };

    // Creates and runs the intro of episode e (its voice-over; the plan and the music follow
    // the counter `episode`, which the caller has set to e). The App keeps it until it ends.
    static std::shared_ptr<BluePrint> start(App& app, int episode);
    // The intro running now, if any.
    static std::shared_ptr<BluePrint> running(App& app);

    BluePrint(App& app, int episode);
    ~BluePrint() override;
    BluePrint(const BluePrint&) = delete;
    BluePrint& operator=(const BluePrint&) = delete;

    Stage stage() const { return stage_; }
    int episode() const { return episode_; }
    const platform::GroupPtr& plan() const { return plan_; }
    const std::shared_ptr<platform::Image>& roll() const { return roll_; }
    const platform::GroupPtr& hint() const { return hint_; }
    const std::shared_ptr<DropShadowText>& caption() const { return caption_; }
    // Where the mask picture's left edge stands in the plan's own coordinates.
    double maskOffset() const;
    double planWidth() const { return w_; }
    double rollWidth() const { return r_; }
    bool hearingTaps() const { return touchListener_ != 0; }
    int taps() const { return taps_; }
    std::optional<int> voiceChannel() const { return voiceChannel_; }

private:
    void begin();
    void enter();
    void unroll();
    void onRender(const AppEvent& e);
    void startPan();
    void hearTaps();
    bool onTouch(const platform::TouchEvent& e);
    void skip();
    void rollAway();
    void rollStep();
    void finish();
    void stopVoice();
    void follow();
    platform::TweenHandle tween(const platform::DisplayPtr& obj, double ms, double delay,
                                platform::EasingFn easing, platform::Prop prop, double to,
                                std::function<void()> done = {});

    App& app_;
    int episode_;
    Stage stage_ = Stage::Loading;
    platform::SoundPtr voice_;
    std::optional<int> voiceChannel_;
    std::shared_ptr<DropShadowText> caption_;
    platform::GroupPtr plan_, hint_;
    std::shared_ptr<platform::Image> roll_;
    // An invisible stand-in whose x the mask offset tweens on; the plan's mask follows it.
    std::shared_ptr<platform::Rectangle> maskProxy_;
    double maskHalf_ = 0;
    double w_ = 0, r_ = 0, m_ = 0;
    std::uint64_t touchListener_ = 0;
    int taps_ = 0;
    Scope scope_;       // timers, tweens and frame work of the whole intro
    Scope renderWait_;  // the one render listener after "unrolled"
    Scope pan_;         // the pan's two tweens
};

}  // namespace iq
