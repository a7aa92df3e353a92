// The look of a menu block: a small square glass block with an icon (some with two glints),
// or the bare question-mark block of the monster gallery.
#pragma once

#include <memory>
#include <string>

#include "framework/u.hpp"
#include "platform/Group.hpp"
#include "platform/Image.hpp"

namespace iq {

class MenuBlockView : public platform::Group {
public:
    static constexpr double GLASS_WIDTH = 61;
    static constexpr double BLOCK_SCALE = 0.85;  // the finished block is 0.85 x 61 wide
    static constexpr double QUESTION_WIDTH = 53;
    static constexpr double ICON_ALPHA = 0.85;

    // Throws AppError for a type the table lacks.
    static std::shared_ptr<MenuBlockView> make(App& app, const std::string& type);
    // Whether the type is one of the block kinds.
    static bool knows(const std::string& type);

    const std::string& type() const { return type_; }
    std::shared_ptr<platform::Image> item;
    std::shared_ptr<platform::Image> glass;     // absent for "Question"
    std::shared_ptr<platform::Image> shimmer1;  // Back, Next and Replay only
    std::shared_ptr<platform::Image> shimmer2;

protected:
    // Builds the look of the type into this group.
    void build(App& app, const std::string& type);

private:
    std::string type_;
};

}  // namespace iq
