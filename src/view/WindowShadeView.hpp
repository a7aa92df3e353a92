// The picture of a pull-down shade hanging from the top of the screen: a paper backdrop
// (one sprite and its mirror image), a metal bar along its lower edge and, optionally, a
// handle hanging below the bar. Only a picture: the owner places it, fills and slides it.
#pragma once

#include <memory>

#include "framework/u.hpp"
#include "platform/Group.hpp"
#include "platform/Image.hpp"

namespace iq {

class WindowShadeView : public platform::Group {
public:
    // The backdrop is screenHeight - 80 high; the bar overhangs each side by 5 points.
    static constexpr double BOTTOM_GAP = 80;
    static constexpr double BAR_OVERHANG = 10;
    static constexpr double HANDLE_WIDTH = 111;
    // The two copies of the paper overlap by this much.
    static constexpr double PAPER_OVERLAP = 2;

    // The group's anchor is left at the platform's default (its origin is the backdrop's
    // top-left corner); owners set their own.
    static std::shared_ptr<WindowShadeView> make(App& app, bool withHandle = false);

    const platform::GroupPtr& backdrop() const { return backdrop_; }
    const std::shared_ptr<platform::Image>& bar() const { return bar_; }
    // Null without a handle.
    const std::shared_ptr<platform::Image>& handle() const { return handle_; }

private:
    platform::GroupPtr backdrop_;
    std::shared_ptr<platform::Image> bar_, handle_;
};

using WindowShadeViewPtr = std::shared_ptr<WindowShadeView>;

}  // namespace iq
