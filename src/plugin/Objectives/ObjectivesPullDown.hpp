// The objectives shade: it hangs from the top of a screen with only its handle in view.
// Pulled down it shows the player's rank (badge and title), the score multiplier of that
// rank and the objectives of the current set with a tick for each one done; from the top
// rank on it shows "Mastered" instead. Opened when every objective of the set is done, it
// carries out the rank-up: the next set, the new multiplier (saved at once), the rank's
// achievement and the rank-up animation. Its share button posts the rank to the social
// network.
//
// A screen hosts it with one call, `attach`, and then only decides when the handle shows
// and what its own controls do while the shade is down:
//
//   shade_ = ObjectivesPullDown::attach(app, scope(), {.veil = veil_});
//   if (ObjectivesPullDown::hasProgress(app)) shade_->showHandle(400, 250);
//   ...
//   shade_->hideAway(100);   // leaving: no more touches, lifted out of sight
//
// The shade is cleaned and removed when the host's scope clears.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KeyRouter.hpp"
#include "framework/core/Scope.hpp"
#include "framework/display/TextObject.hpp"
#include "framework/u.hpp"
#include "platform/AlertQueue.hpp"
#include "platform/Group.hpp"
#include "platform/Image.hpp"
#include "platform/Timers.hpp"
#include "platform/Tweens.hpp"

namespace iq {

struct FeedPost;
class WindowShadeView;

// What a host screen asks of the shade besides the shade itself.
struct ObjectivesShadeHost {
    // Dimmed to veilAlpha while the shade is down (after a touch or a rank-up) and cleared
    // when it goes up; may be null.
    platform::DisplayPtr veil{};
    double veilAlpha = 0.7;
    double veilInMs = 200;
    double veilOutMs = 150;
    // Called with true as the shade sends pullDown/in and with false as it sends
    // pullDown/out (a host that waits for a rank-up to end hears false).
    std::function<void(bool down)> onPullDown{};
};

class ObjectivesPullDown : public platform::Group {
public:
    static constexpr double HANDLE_SHOWN = 50;  // points of the shade in view at rest
    static constexpr double IN_MS = 400;
    static constexpr double OUT_MS = 250;
    static constexpr double GLINT_EVERY_MS = 2500;
    static constexpr double RANK_UP_WAIT_MS = 1000;  // after arriving, before the fade
    static constexpr double RANK_UP_FADE_MS = 500;
    static constexpr double SHARED_CLOSE_MS = 500;
    static constexpr const char* PULLDOWN_SOUND = "sfx/pulldown.mp3";
    static constexpr const char* RANK_CARD = "Improve your rank";

    // The shade, resting above the screen with its handle (its lowest 50 points) in view.
    static std::shared_ptr<ObjectivesPullDown> make(App& app);
    // The one call of a host: the shade made, lifted a further 50 points (even the handle
    // hidden), put on top of the stage and tied to the host's scope, which cleans it.
    static std::shared_ptr<ObjectivesPullDown> attach(App& app, Scope& hostScope,
                                                      ObjectivesShadeHost host = {});

    ~ObjectivesPullDown() override;

    // There is something to show: a rank above 1, or an objective of the current set done.
    static bool hasProgress(App& app);
    // Every objective of the current set is done, so opening the shade ranks up. False
    // without objectives (a broken or missing objectives file).
    static bool rankUpDue(App& app);

    // Brings the shade down; with allDone it runs the rank-up.
    void animateIn(bool allDone = false);
    // Sends it back to its resting place.
    void animateOut();
    // Takes it away for good: listeners, timers, tweens and pending steps end, and a share
    // still waiting turns the activity indicator off.
    void clean();

    // Host moves: the handle into view (from attach's hidden place), the whole shade out of
    // sight with its touch listener removed (leaving; a shade still down gives the veil and
    // the back key back), touches off and on again.
    void showHandle(double delayMs = 0, double timeMs = 250);
    void hideAway(double timeMs, platform::EasingFn easing = platform::easing::linear);
    void detachTouch();
    void attachTouch();
    void toFront();

    bool down() const { return down_; }
    bool listening() const { return listening_; }
    bool sharing() const { return sharing_; }
    // y at rest (handle in view) and down.
    double restY() const;
    double downY() const;
    double shadeHeight() const { return height_; }

    // Parts, for the host's tests and captures.
    const std::shared_ptr<WindowShadeView>& backdrop() const { return view_; }
    const platform::DisplayPtr& badge() const { return badge_; }
    const TextObjectPtr& rankTitle() const { return rankTitle_; }
    const TextObjectPtr& multiplierValue() const { return multValue_; }
    const platform::GroupPtr& list() const { return list_; }
    const platform::DisplayPtr& mastered() const { return mastered_; }
    const platform::GroupPtr& shareButton() const { return share_; }
    const platform::DisplayPtr& starburst() const { return starburst_; }
    // Rows of the list: the text of each objective and whether it shows a tick.
    struct Row {
        std::string text;
        bool ticked = false;
        platform::Rect box;  // the row's area in the list's coordinates
    };
    const std::vector<Row>& rows() const { return rows_; }
    // The feed entry a share posts, as the rank title shows now.
    FeedPost feedPost() const;

    explicit ObjectivesPullDown(App& app) : app_(app) {}

private:
    // The view and its glints (ObjectivesPullDownView.cpp).
    void build();
    void buildSmall(double badgeY, int rank);
    void buildLarge(int rank);
    void buildList();
    TextObjectPtr text(const std::string& s, const char* font, double size, const char* anchor,
                       double x, double y, bool green);
    void makeGlints();
    void startGlints();
    void stopGlints();
    void glint();
    // Touches and keys, and what the host hears (ObjectivesPullDownInput.cpp).
    void listenersOn();
    void listenersOff();
    bool onTouch(const platform::TouchEvent& e);
    bool onShareTouch(const platform::TouchEvent& e);
    void toggleByTouch();
    void close();
    void veilTo(bool down);
    void tellHost(bool down);
    void keepKeyHandler();
    void putKeyHandlerBack();
    // The rank-up, begun by animateIn(true) (ObjectivesPullDownRankUp.cpp).
    void rankUp();
    void rankUpStep();
    void rankUpSmall(int rank);
    void rankUpLarge(int rank);
    // The share (ObjectivesPullDownShare.cpp).
    void share();
    void onShareAnswer(bool success);
    // Moves (ObjectivesPullDown.cpp).
    void slideTo(double y, double ms, std::function<void()> done);
    platform::TweenHandle fade(const platform::DisplayPtr& obj, double alpha, double ms,
                               std::function<void()> done = {});
    std::weak_ptr<ObjectivesPullDown> weakSelf();

    App& app_;
    ObjectivesShadeHost host_;
    std::string language_;
    double width_ = 0, backdropH_ = 0, height_ = 0, centre_ = 0, captionTop_ = 0;
    double hiddenBy_ = 0;  // how much further than rest the host lifted it

    std::shared_ptr<WindowShadeView> view_;
    TextObjectPtr caption_, rankLabel_, rankTitle_, multLabel_, multValue_;
    platform::DisplayPtr badge_, glint1_, glint2_, starburst_, mastered_;
    platform::GroupPtr list_, share_;
    platform::DisplayPtr shareDown_;
    std::vector<Row> rows_;

    bool down_ = false;
    bool listening_ = false;
    bool touchAttached_ = true;  // the host may take the group's touch away
    bool sharing_ = false;       // the activity indicator is on for a share of ours
    bool cleaned_ = false;
    ListenerId groupTouch_ = 0, shareTouch_ = 0;
    bool keptKey_ = false;
    NavHandler keptHandler_;
    NavToken keptToken_ = 0;
    NavToken ownToken_ = 0;

    Scope slide_;     // the slide under way
    Scope steps_;     // the rank-up's and the share's pending steps
    Scope glints_;    // the glint timer and its tweens
    Scope spin_;      // the starburst's turning
    Scope social_;    // the social network's answers
    Scope veil_;      // the host veil's tween
    platform::AlertQueue::Id alert_ = 0;
};

using ObjectivesPullDownPtr = std::shared_ptr<ObjectivesPullDown>;

}  // namespace iq
