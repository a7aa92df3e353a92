/*
 * Makes one edge of the field from a layout descriptor: a group holding a picture, with a static
 * physics body attached to it. The position text picks the body's shape, and the name decides
 * whether balls bounce off it or are only detected. `clean` takes away the body and then the
 * group.
 */
#include "controller/Wall.hpp"

#include "controller/BallContacts.hpp"
#include "framework/core/Platform.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "platform/Engine.hpp"
#include "platform/Physics.hpp"
#include "platform/Stage.hpp"

namespace iq {

std::shared_ptr<Wall> Wall::create(App& app, const Table& d) {
    Display& display = Display::of(app);
    const ScreenMetrics& m = display.metrics();
    auto wall = std::make_shared<Wall>();
    DisplayMethods::of(app).set(wall);
    const double h = d.get("height").asNumber(0);
    wall->name = d.get("name").textOr("wall");
    wall->position = d.get("position").textOr("");
    wall->alpha = d.get("alpha").asNumber(1);
    wall->x = d.get("x").asNumber(0);
    // The descriptor's y is the top edge, while the group's origin is half a height lower: y = 0
    // with height 480 puts it at 240.
    wall->y = d.get("y").asNumber(0) + h / 2;

    wall->picture_ = display.newImageRect(wall, "img/wall.png", {}, WIDTH, h, "c");
    const bool ipad = app.platform().record().isIpad();
    const bool side = wall->position == "left" || wall->position == "right";
    if (wall->picture_) {
        // Only the picture depends on the device; the body is made in either case, so a hidden
        // wall still stops balls.
        wall->picture_->isVisible = ipad && side;
        if (wall->position == "right") wall->picture_->xScale = -1;
    }

    platform::FixtureDef f;
    // A side wall reaches 2 units into the field and 200 outwards, a thickness that keeps a fast
    // ball from passing through in one step. Left and right mirror each other.
    if (wall->position == "left")
        f = platform::FixtureDef::polygon({{-200, -h / 2}, {2, -h / 2}, {2, h}, {-200, h}});
    else if (wall->position == "right")
        f = platform::FixtureDef::polygon({{-2, -h / 2}, {200, -h / 2}, {200, h}, {-2, h}});
    else
        f = platform::FixtureDef::rect(-m.screenWidth, -20, m.screenWidth, 100);
    f.bounce = BOUNCE;
    f.categoryBits = CATEGORY_WALL;
    f.maskBits = CATEGORY_BALL;
    // A sensor reports contacts without pushing back, so balls go through it and the bounce has no
    // effect there.
    f.isSensor = wall->name == "resetBlock";
    platform::BodyDef def;
    def.type = platform::BodyType::Static;
    def.fixtures = {f};
    wall->body_ = app.engine().physics().world().addBody(wall, def);

    app.engine().stage().root()->insertAt(1, wall);
    return wall;
}

platform::DisplayPtr Wall::fromLayout(App& app, const Table& descriptor) {
    return create(app, descriptor);
}

void Wall::clean() {
    if (body_) body_->remove();
    Display::remove(shared_from_this());
}

}  // namespace iq
