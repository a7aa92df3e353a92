// The look of a menu option: a rectangular glass with a label (Resume, Options, Menu ...),
// the wide Reset Game glass, and the Music and Sfx toggles with their tick and cross.
#pragma once

#include <memory>
#include <string>

#include "framework/display/TextObject.hpp"
#include "framework/u.hpp"
#include "platform/Group.hpp"
#include "platform/Image.hpp"
#include "platform/Value.hpp"

namespace iq {

class DropShadowText;

class MenuOptionView : public platform::Group {
public:
    static constexpr double GLASS_WIDTH = 120;
    static constexpr double WIDE_GLASS_WIDTH = 250;  // Reset Game
    static constexpr double LABEL_SIZE = 22;
    static constexpr double LABEL_MAX = 0.75;  // of the glass width
    static constexpr double TOGGLE_LABEL_MAX = 70;
    static constexpr double TOGGLE_SHIFT = 16;
    static constexpr double TICK_WIDTH = 0.6 * 37;
    static constexpr double CROSS_WIDTH = 0.6 * 35;

    explicit MenuOptionView(App& app) : app_(app) {}
    // The look of the descriptor's type. Throws AppError for a type the table lacks.
    static std::shared_ptr<MenuOptionView> make(App& app, const Table& descriptor);
    static bool knows(const std::string& type);

    const std::string& type() const { return type_; }
    bool isToggle() const { return type_ == "Music" || type_ == "Sfx"; }

    // Music and Sfx: the tick while the store's setting (the type in lower case) is on, the
    // cross otherwise.
    void refresh();
    // The label again in the store's language; toggles shrink back to fit.
    void reflowText();
    // Drops the references to the parts.
    void cleanup();

    std::shared_ptr<platform::Image> glass;
    platform::DisplayPtr text;  // a text, or a drop-shadow text in episode 2 over play
    std::shared_ptr<platform::Image> tick, cross;
    double textXs = 1;

protected:
    App& app_;
    void build(const Table& descriptor);

private:
    void setLabel(const std::string& s);
    std::string type_;
};

}  // namespace iq
