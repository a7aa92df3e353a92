// What the screens over the play field share (pause, round complete, game over): the exit
// alert of their back key, the confirmation alert with its voice line, the objectives shade
// as they host it (with the rank-up that comes first), a random voice line, the layout
// entries they are made of and the drop-shadow texts they wrap. The menu screens take their
// black veil and photo cards from here too.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/Scope.hpp"
#include "framework/u.hpp"
#include "platform/DisplayObject.hpp"
#include "platform/Easing.hpp"
#include "platform/Tweens.hpp"
#include "platform/Value.hpp"
#include "plugin/TextDropShadow/DropShadowText.hpp"

namespace iq {
class SlideView;
class ObjectivesPullDown;
struct ObjectivesShadeHost;
}

namespace iq::playscreen {

// The back key's alert: the language's "exit", no message, Yes (quits) and No (closes).
void showExitAlert(App& app);
// Sets the back key to show the exit alert while `alive` lasts; cleared with the scope
// unless a later screen has set its own handler by then.
void askToQuitOnBackKey(App& app, Scope& scope, std::weak_ptr<void> alive);
// "Are you sure?" with a message key, Yes and No, and one of the three areYouSure voices;
// answered calls answered with true for Yes, false for No or a dismissal.
void confirm(App& app, const std::string& messageKey, std::function<void(bool yes)> answered);

// The objectives shade as these screens host it: made on top of the screen with even its
// handle out of sight, lowered to its handle in the screen's in-animation, brought down by
// itself first for the rank-up when every objective of the current set is done, and lifted
// away with its touch removed as the screen leaves. Cleaned by `clean` or when this goes.
class HostedShade {
public:
    HostedShade() = default;
    HostedShade(const HostedShade&) = delete;
    HostedShade& operator=(const HostedShade&) = delete;
    ~HostedShade();

    // `host` names the screen's veil and what the screen does as the shade goes down and up
    // by touch (or by the back key); the end of a rank-up is not passed on.
    void attach(App& app, ObjectivesShadeHost host);
    // When every objective of the current set is done: the controls vanish, `black` darkens
    // to 0.3 in 400 ms and the shade comes down for the rank-up; once the player has closed
    // it, the controls come back and `then` runs. False, and nothing done, otherwise.
    bool rankUpFirst(const platform::DisplayPtr& black,
                     std::vector<platform::DisplayPtr> controls, std::function<void()> then);
    bool rankingUp() const { return static_cast<bool>(afterRankUp_); }
    // The handle into view: after delayMs, in timeMs.
    void showHandle(double delayMs, double timeMs);
    // No more opening or closing by touch.
    void detachTouch();
    // Leaving: touch off, and the whole shade out of sight in timeMs (linear unless eased).
    void hideAway(double timeMs, platform::EasingFn easing = platform::easing::linear);
    void clean();
    const std::shared_ptr<ObjectivesPullDown>& shade() const { return shade_; }

private:
    App* app_ = nullptr;
    Scope scope_;  // the shade itself and the rank-up's dimming
    std::shared_ptr<ObjectivesPullDown> shade_;
    std::vector<platform::DisplayPtr> hidden_;
    std::function<void()> afterRankUp_;
    bool rankedUp_ = false;
};

// The "Objectives" caption and its arrow beside the shade's handle, on the screens that
// name the shade (pause, mode select): their two layout entries, the drop-shadow caption
// built of the laid-out text, and their entrance as the handle comes down. Both stay out of
// sight until then.
class ObjectivesCaption {
public:
    // Adds "objectiveText" and "objectiveArrow" to a layout.
    static void layOut(App& app, Table& layout);
    // Takes the arrow and makes the caption of the built collection; either may be null.
    void build(App& app, const TablePtr& collection);
    // Caption and arrow fade in 600 ms on, the arrow moving 5 points up and left as it comes.
    std::vector<platform::TweenHandle> enter(App& app) const;
    const DropShadowTextPtr& text() const { return text_; }
    const platform::DisplayPtr& arrow() const { return arrow_; }

private:
    DropShadowTextPtr text_;
    platform::DisplayPtr arrow_;
};

// Plays stem + a random whole number from 1 to count + ".mp3" as a sound effect.
void playVoice(App& app, const std::string& stem, int count, bool duck);

// Layout entries: a black rect over the whole screen, a text, an image file.
TablePtr blackRect(App& app, double alpha, double extraHeight);
TablePtr text(const std::string& text, const Value& font, double size, const char* rp, double x,
              double y, std::initializer_list<double> rgb, double alpha = 1);

// The built element of a collection, cast; null when absent or of another kind.
template <class T = platform::DisplayObject>
std::shared_ptr<T> element(const TablePtr& collection, const char* key) {
    if (!collection) return nullptr;
    return std::dynamic_pointer_cast<T>(collection->get(key).as<platform::DisplayObject>());
}

// A drop-shadow text made of a built text: font, offset (dx, dy) and shadow colour.
DropShadowTextPtr shadowed(App& app, const platform::DisplayPtr& text, const Value& font,
                           double dx, double dy, std::initializer_list<double> rgba);
// A photo card into a group: the picture 265 x 270 about (0, 0) (by default the plain
// card, `file` names another, such as the burned one) over its black shadow offset by
// (8, 5) at alpha 0.2. Returns the picture, named by its file.
platform::DisplayPtr addPhotoCard(App& app, const platform::GroupPtr& group,
                                  const char* file = "img/photoBg.png");
inline constexpr double PHOTO_W = 265, PHOTO_H = 270;
// The plain photo card with no picture inset: paper inside its border, for cards whose
// contents reach below where a picture would end (the tally's score, the social links).
platform::DisplayPtr addBarePhotoCard(App& app, const platform::GroupPtr& group);
// The hanging carousel of these screens (200 x 225 slides, buffer 120, separation 20).
std::shared_ptr<SlideView> hangCards(App& app, std::vector<platform::GroupPtr> cards);
// Scales an object down evenly to a width when it is wider.
void fitTo(platform::DisplayObject& o, double width);

}  // namespace iq::playscreen
