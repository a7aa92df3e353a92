// The look of a menu button: a long glass button with an upper-case label and a monster face
// overhanging its left end (Play, Monsters, More, Story, and the sleeping Endless).
#pragma once

#include <memory>
#include <string>

#include "framework/display/TextObject.hpp"
#include "framework/u.hpp"
#include "platform/Group.hpp"
#include "platform/Image.hpp"

namespace iq {

class MenuButtonView : public platform::Group {
public:
    static constexpr double GLASS_WIDTH = 185;
    static constexpr double FACE_WIDTH = 62;
    static constexpr double FACE_LEFT = 0.6;  // of the glass width, left of its centre
    static constexpr double FACE_DROP = 2;
    static constexpr double LABEL_SHIFT = 18;
    static constexpr double LABEL_MAX = 0.6;  // of the glass width
    static constexpr double LABEL_ALPHA = 0.9;

    // Throws AppError for a type the table lacks.
    static std::shared_ptr<MenuButtonView> make(App& app, const std::string& type);
    static bool knows(const std::string& type);

    const std::string& type() const { return type_; }

    std::shared_ptr<platform::Image> glass;
    TextObjectPtr text;
    platform::GroupPtr monster;  // the face
    // Parts of the face (absent where the type has none).
    std::shared_ptr<platform::Image> block, pupil, eyelid, blink, leftEye, rightEye, eye;
    // Rest scales of the glass, the label and the eyes.
    double glassXs = 1, textXs = 1, eyeXs = 1;

protected:
    void build(App& app, const std::string& type);

private:
    std::string type_;
};

}  // namespace iq
