/*
 * Turns the name of a plain kind into a BlockDef and then into a block. Brick and FaceMask
 * override damage to handle hits_ themselves, while the other kinds use InfectableBlock as it is
 * and differ only in their definition. FaceMask::damage tells its two parts apart by fixture
 * number, so it depends on the fixture order set in plainBlockDef.
 */
#include "controller/PlainBlocks.hpp"

#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/display/Transition.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Shapes.hpp"
#include "platform/Sprite.hpp"
#include "platform/Stage.hpp"
#include "view/SparkView.hpp"

namespace iq {

using platform::Prop;

bool isPlainKind(std::string_view k) {
    return k == "Brick" || k == "Brown" || k == "FaceMask" || k == "Splitter" ||
           k == "SplitterSingle";
}

BlockDef plainBlockDef(std::string_view kind) {
    BlockDef d;
    // A name outside the five kinds still gets its own name and the default fields; isPlainKind is
    // the test for such names.
    d.kind = std::string(kind);
    d.upperLeftIsLeft = true;
    if (kind == "Brick") {
        d.hits = 4;
        d.fixtures = {BlockFixture{5, 5, 8, 6}};
        d.burnEndSound = "sfx/brickBurn.mp3";
    } else if (kind == "Brown") {
        d.hitSounds = "sfx/brown";
        d.burnEndSound = "sfx/brownBurn.mp3";
    } else if (kind == "FaceMask") {
        // The upper part first: a touch there kills; the bottom strip second.
        d.fixtures = {BlockFixture{2, 1, 5, 9}, BlockFixture{2, 13, 5, 2, true}};
    } else if (kind == "Splitter" || kind == "SplitterSingle") {
        d.hitSounds = "sfx/splitter";
        d.lastHitChannel = 28;
        d.clipWhilePlaced = true;
    }
    return d;
}

// --- Brick ----------------------------------------------------------------------------------

int Brick::crackFrame() const {
    auto c = picture_->clip("clip");
    return c ? c->currentFrame() : 1;
}

void Brick::damage(const BallTouch& ball) {
    if (hits_ > 0) --hits_;
    if (ball.special()) hits_ = 0;
    auto c = picture_->clip("clip");
    // The stage before the hit picks the sound: the first hit plays brick1.mp3 and shows frame 2.
    // Frame 4 is the last, so a fourth hit lowers hits_ to 0 without changing the picture. A
    // special ball jumps to frame 4 with no crack sound.
    const int frame = crackFrame();
    if (!c || frame >= 4) return;
    if (ball.special()) {
        c->setFrame(4);
    } else {
        playOnFreeChannel(app_, "sfx/brick" + std::to_string(frame) + ".mp3");
        c->setFrame(frame + 1);
    }
}

void Brick::onReset() {
    // The crack stage is kept only in the picture, so without this the next hit would carry on
    // from the old crack.
    if (auto c = picture_->clip("clip")) c->setFrame(1);
}

platform::Point Brick::burnAt() const { return {0.48 * width_, 0.34 * height_}; }

void Brick::placeWarnOverlay(platform::DisplayObject& o) const {
    o.x = 23;
    o.y = 23;
    // Multiplies the scale the overlay already has; a second call on the same overlay would leave
    // it at 0.81.
    o.xScale = o.yScale = 0.9 * o.xScale;
}

// --- FaceMask -------------------------------------------------------------------------------

void FaceMask::damage(const BallTouch& ball) {
    // An acid ball on the bottom strip neither kills it nor sparks: the acid dissolves it.
    const bool special = ball.special();
    // Fixture numbers start at 1, so 1 is the upper part, where any ball kills. A plain ball on
    // the strip leaves hits_ alone and only sparks.
    if (ball.fixture == 1 || (special && ball.kind->kill != BallKill::Acid)) {
        hits_ = 0;
        playOnFreeChannel(app_,
                          "sfx/facemask" + std::to_string(static_cast<int>(random(1, 3))) + ".mp3");
    } else if (ball.kind && !special) {
        sparkBurst(app_, *this, ball);
        playOnFreeChannel(app_, "sfx/bounceFacemask.mp3");
    }
}

platform::GroupPtr sparkBurst(App& app, const Block& block, const BallTouch& ball) {
    const platform::Rect onScreen = block.picture()->contentBounds();
    const double bx = ball.contentX, by = ball.contentY;
    // Picks the side by the ball's place and moves the rays 20 towards the block. For a picture at
    // x 100 with its bottom at 240, a ball at (90, 230) gives rays at (110, 230) with angle 180,
    // and one at (120, 245) gives (120, 225) with angle 90.
    if (by < onScreen.y + onScreen.h) {
        if (bx < onScreen.x) return sparkRays(app, bx + 20, by, 180);
        return sparkRays(app, bx - 20, by, 0);
    }
    return sparkRays(app, bx, by - 20, 90);
}

// --- making -----------------------------------------------------------------------------------

BlockPtr makePlainBlock(App& app, std::string_view kind) {
    BlockDef def = plainBlockDef(kind);
    if (kind == "Brick") return Block::create<Brick>(app, std::move(def));
    if (kind == "FaceMask") return Block::create<FaceMask>(app, std::move(def));
    return Block::create<InfectableBlock>(app, std::move(def));
}

}  // namespace iq
