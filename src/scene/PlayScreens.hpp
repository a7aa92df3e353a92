// What the screens over the play field share (pause, round complete, game over): the exit
// alert of their back key, the confirmation alert with its voice line, the objective
// progress that decides whether the objectives shade comes down, a random voice line, the
// layout entries they are made of and the drop-shadow texts they wrap.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/Scope.hpp"
#include "framework/u.hpp"
#include "platform/DisplayObject.hpp"
#include "platform/Value.hpp"
#include "plugin/TextDropShadow/DropShadowText.hpp"

namespace iq {
class SlideView;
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

// True once the player has made objective progress: a set after the first, or an objective
// of the current set done.
bool objectiveProgress(App& app);
// True when the current set has objectives and every one of them is done.
bool objectiveSetDone(App& app);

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
// A photo card into a group: the picture 265 x 270 about (0, 0) over its black shadow
// offset by (8, 5) at alpha 0.2.
void addPhotoCard(App& app, const platform::GroupPtr& group);
inline constexpr double PHOTO_W = 265, PHOTO_H = 270;
// The hanging carousel of these screens (200 x 225 slides, buffer 120, separation 20).
std::shared_ptr<SlideView> hangCards(App& app, std::vector<platform::GroupPtr> cards);
// Scales an object down evenly to a width when it is wider.
void fitTo(platform::DisplayObject& o, double width);

}  // namespace iq::playscreen
