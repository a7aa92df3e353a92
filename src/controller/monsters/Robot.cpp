#include "controller/monsters/Robot.hpp"

#include "events.hpp"
#include "platform/Sprite.hpp"

namespace iq {

void Robot::damage(const BallTouch& ball) {
    Block::damage(ball);
    if (hits_ > 0) shock();  // a survived hit sounds through the shock
}

void Robot::explode(std::optional<std::string> source) {
    if (!alive()) return;
    sendBareEvent(BLOCK.shock);
    shock();
    // Each blow-up sets its own timer: the first to come finds it alive, the later ones not.
    after(DEATH_MS, [source](Block& b) {
        if (!b.alive()) return;
        auto& r = static_cast<Robot&>(b);
        r.explodeEffect();
        r.sendDead(source);
    });
}

void Robot::onPlace() {
    twitch_ = static_cast<int>(random(TWITCH_MIN, TWITCH_MAX));
    twitchOp_ = everyGameFrame([](Block& b) {
        auto& r = static_cast<Robot&>(b);
        if (--r.twitch_ > 0) return;
        if (auto c = r.picture_->clip("clip")) {
            c->setFrame(1);
            c->play();
        }
        r.twitch_ = static_cast<int>(r.random(TWITCH_MIN, TWITCH_MAX));
    });
}

void Robot::onReset() {
    twitchOp_ = nullptr;  // gone with the life's frame work
    alpha = 1;
    if (auto b = picture_->part("block")) b->alpha = 1;
    if (auto c = picture_->clip("clip")) {
        c->isVisible = true;
        c->setFrame(1);
    }
}

BlockPtr makeRobot(App& app, const std::string&) {
    BlockDef def;
    def.kind = "Robot";
    def.hits = 2;
    def.killSwitchesOff = true;
    def.ballIsAreaSource = true;
    return Block::create<Robot>(app, std::move(def));
}

}  // namespace iq
