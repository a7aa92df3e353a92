// What the objectives shade's own source files share (the view, the touches and keys, the
// rank-up and the share): its measures, colours and small helpers. Not for other callers.
#pragma once

#include <memory>
#include <string>

#include "framework/core/Data.hpp"
#include "framework/core/Math.hpp"
#include "framework/display/TextObject.hpp"
#include "framework/u.hpp"
#include "platform/DisplayObject.hpp"
#include "platform/Paint.hpp"
#include "plugin/Objectives/Objectives.hpp"
#include "plugin/Objectives/Rankings.hpp"
#include "view/PictureParts.hpp"

namespace iq::pulldown {

using platform::Anchor;
using platform::Prop;

inline constexpr const char* SHEET = "img/spritesGlobal";
inline constexpr double BADGE_SMALL = 45, BADGE_LARGE = 90;
inline constexpr double TITLE_MAX_WIDTH = 120;
inline constexpr double CAPTION_MIN_TOP = 2;
inline constexpr double SIDE_MARGIN = 20;
inline constexpr double SHARE_W = 175, SHARE_H = 34, SHARE_LABEL_MAX = 110;
inline constexpr double STARBURST_SIZE = 65, STARBURST_ALPHA = 0.5;
inline constexpr double GLINT_SCALE = 1.3;
// The list: rows 32 points apart, a check box 15.5 wide right of x -10, the tick 24 wide,
// the panel 270 x 186 from (-40, -20).
inline constexpr double ROW_STEP = 32, BOX_WIDTH = 15.5, BOX_RIGHT = -10, TICK_WIDTH = 24;
inline constexpr double PANEL_X = -40, PANEL_Y = -20, PANEL_W = 270, PANEL_H = 186, PANEL_R = 10;
// A row's text runs from x 1 to 10 points short of the panel's right edge.
inline constexpr double ROW_TEXT_MAX = PANEL_X + PANEL_W - 10 - 1;

inline const platform::Color NAVY{0, 38, 76, 255};
inline const platform::Color GREEN{128, 168, 28, 255};

template <class T>
std::shared_ptr<T> plugin(App& app, const char* name) {
    return app.registry().get(name).template as<T>();
}

inline bool cjk(const std::string& language) {
    return language == "ja" || language == "zh" || language == "ko";
}

inline std::string numberText(double v) { return Value(v).toString(); }

inline double rightOf(const TextObject& t) { return t.getX() + picture::contentWidth(t); }

// Puts a text's anchor point at (x, y) after its content or size changed.
inline void place(TextObject& t, Anchor a, double x, double y) {
    t.setReferencePoint(a);
    t.setX(x);
    t.setY(y);
}

// Evenly smaller to fit a width; never larger than its own size.
inline void fitAtMost(platform::DisplayObject& o, double w) {
    o.xScale = o.yScale = 1;
    if (picture::contentWidth(o) > w) picture::fitWidth(o, w);
}

inline int rankOf(App& app) {
    if (auto obj = plugin<Objectives>(app, Objectives::GLOBAL_NAME)) return obj->currentSet();
    Value v = app.data().get(Objectives::SET_KEY);
    return v.isNumber() ? storedCount(v.asNumber(), 1, Objectives::MAX_SETS, 1) : 1;
}

inline double multiplierOf(App& app) {
    Value v = app.data().get(Rankings::MULTIPLIER_KEY);
    return v.isNumber() ? v.asNumber() : Rankings::FIRST_MULTIPLIER;
}

}  // namespace iq::pulldown
