// Developer helper: a two-state switch. It shows one of two faces (pictures or texts),
// flips on a touch (which it lets through to what lies below) and reports every change.
//
//   auto t = newToggle(app, Table::record({{"onText", "Sound on"}, {"offText", "Sound off"},
//                                          {"font", font}, {"textSize", 14}, ...}));
//   t->callback = [](Toggle& t) { ... t.state ... };
#pragma once

#include <functional>
#include <memory>

#include "framework/u.hpp"
#include "platform/Group.hpp"
#include "platform/Value.hpp"

namespace iq {

class Toggle : public platform::Group {
public:
    bool state = true;
    platform::DisplayPtr onFace, offFace;
    // The object that takes the touches (the toggle itself, or a hit area for text faces);
    // held weakly, since it may be the toggle itself.
    platform::WeakDisplay touchArea;
    std::function<void(Toggle&)> callback;

    // On unless the value is false or the text "false"; the callback runs when notify.
    void setState(const Value& state, bool notify = false);
    // What a touch does: flips, shows the face, reports.
    void flip();

    // The reading of a state value.
    static bool readState(const Value& v);

private:
    void showFace();
};

// params: on, off (image paths), onWidth, onHeight, offWidth, offHeight, onText, offText,
// font, textSize, textColorOn, textColorOff ({r, g, b}), referencePoint (anchor code of the
// faces, default "tl"), state; the callback is set on the toggle. Throws AppError "You must
// supply parameters to make a new Toggle" without params.
std::shared_ptr<Toggle> newToggle(App& app, const TablePtr& params);

}  // namespace iq
