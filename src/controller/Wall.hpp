// The fixed edges of the play field: the side walls, the ceiling and the sensor below the
// bottom edge where balls die ("resetBlock"). A layout class: built from a descriptor with
// `x`, `y`, `height`, `position`, `name` and `alpha`.
#pragma once

#include <memory>
#include <string>

#include "controller/Ball.hpp"
#include "framework/u.hpp"
#include "helpers/LayoutClass.hpp"
#include "platform/Group.hpp"
#include "platform/Image.hpp"
#include "platform/PhysicsBody.hpp"

namespace iq {

class Wall : public platform::Group, public BallTarget, public Cleanable {
public:
    static constexpr double WIDTH = 35;
    static constexpr double BOUNCE = 0.5;
    static constexpr const char* CLASS_NAME = "Wall";

    // The wall's origin is the picture's centre; the picture hangs from (x, y) by its top
    // centre. It goes to the back of the stage's root (the renderer leaves it there).
    static std::shared_ptr<Wall> create(App& app, const Table& descriptor);
    // The layout class factory.
    static platform::DisplayPtr fromLayout(App& app, const Table& descriptor);

    void clean() override;

    const std::shared_ptr<platform::Image>& picture() const { return picture_; }
    const platform::BodyPtr& body() const { return body_; }

private:
    std::shared_ptr<platform::Image> picture_;
    platform::BodyPtr body_;
};

}  // namespace iq
