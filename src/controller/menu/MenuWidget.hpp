// What the three menu widgets share: placing a built widget by its layout descriptor,
// sending its tap as a bus event, the button sound, and registering the widgets as the
// renderer's layout classes.
#pragma once

#include <string>

#include "framework/display/ScreenMetrics.hpp"
#include "framework/events/AppEvent.hpp"
#include "framework/u.hpp"
#include "platform/Tweens.hpp"
#include "platform/DisplayObject.hpp"
#include "platform/Value.hpp"
#include "view/menu/MenuDescriptor.hpp"

namespace iq {

class View;

namespace menu {

inline constexpr const char* BUTTON_SOUND = "sfx/buttonPress.mp3";
// Anchors the widget at `rp` (absent: its centre) and puts it at (`x` or 0, `y` or 0).
void place(platform::DisplayObject& widget, const Table& descriptor);
// Sends {category, type, target} on the bus (no phase).
void send(App& app, const EventCategory& category, const std::string& type,
          const platform::DisplayPtr& target);
// Plays the button sound (nothing while sound effects are off).
void playButtonSound(App& app);
// Whether a content point lies within the object's bounds on screen.
bool inside(const platform::DisplayObject& obj, double x, double y);

// The layout descriptor of a widget of a class and type at (x, y), anchored at its centre.
TablePtr widgetDescriptor(const char* cls, const char* type, double x, double y);
// The y of a menu row: screenBottom x f + (screenBottom - screenHeight) x 0.6.
double row(const ScreenMetrics& m, double f);
// A control coming in: from alpha 0 and half its scale to where it is, quadratic out.
platform::TweenHandle growIn(App& app, const platform::DisplayPtr& obj, double delay,
                             double ms = 150);

}  // namespace menu

// "MenuBlock", "MenuButton" and "MenuOption" as layout classes of the renderer.
void registerMenuWidgets(View& view);

}  // namespace iq
