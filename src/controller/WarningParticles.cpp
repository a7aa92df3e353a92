/*
 * Feeds a stream of embers from a frame operation that checks the block, picks a random point near
 * it and calls `emit`. Each ember is an independent circle with its own tween, so embers already
 * in flight finish even after the stream has stopped.
 */
#include "controller/WarningParticles.hpp"

#include "framework/core/Data.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/display/Transition.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Stage.hpp"

namespace iq {

namespace {

// The block's reference point in content coordinates.
platform::Point positionOf(const platform::DisplayObject& block) {
    // Blocks may sit inside groups, while embers are placed on the stage's root, so the point has
    // to be converted.
    return block.localToContent(block.xReference, block.yReference);
}

}  // namespace

platform::DisplayPtr WarningParticles::emit(App& app, double x, double y, double toX, double toY) {
    platform::Random& rnd = app.engine().random();
    Display& d = app.get<Display>();
    auto dot = d.newCircle(d.stage().root(), x, y, static_cast<double>(rnd.range(1, 5)));
    // Separate statements fix the order of the random draws; as call arguments their order would
    // be unspecified. The ranges give red to orange tones.
    const double r = static_cast<double>(rnd.range(200, 255));
    const double g = static_cast<double>(rnd.range(20, 150));
    const double b = static_cast<double>(rnd.range(0, 20));
    DisplayMethods::setFillColor(dot, r, g, b, 255);
    dot->alpha = PARTICLE_ALPHA;
    platform::TweenParams p;
    p.set(platform::Prop::X, toX).set(platform::Prop::Y, toY).set(platform::Prop::Alpha, 0);
    p.time = PARTICLE_MS;
    p.easing = platform::easing::outQuad;
    p.onComplete = [](const platform::DisplayPtr& o) { Display::remove(o); };
    app.get<Transition>().to(dot, std::move(p));
    return dot;
}

LoopOp WarningParticles::begin(App& app, const platform::DisplayPtr& block,
                               std::function<bool()> alive) {
    // The operation must be able to remove itself but does not exist yet when its function is
    // made, so this holder is filled in afterwards. It is weak because the operation owns the
    // function, and a strong pointer back would keep both alive forever.
    auto self = std::make_shared<std::weak_ptr<LoopOperation>>();
    std::weak_ptr<platform::DisplayObject> weakBlock = block;
    App* a = &app;
    auto op = Loop::operation([a, self, weakBlock,
                               alive = std::move(alive)](const platform::FrameEvent&) {
        // Tested before the block is, so a stream whose block dies during a pause leaves the list
        // on the first frame after it.
        if (a->data().get("paused").asBool()) return;
        auto blk = weakBlock.lock();
        // An empty `alive` function counts as not alive and ends the stream on its first running
        // frame.
        if (!blk || blk->removed() || !blk->isVisible || !blk->onStage() || !alive || !alive()) {
            if (auto me = self->lock()) a->loop().remove(me);
            return;
        }
        platform::Random& rnd = a->engine().random();
        const platform::Point at = positionOf(*blk);
        // For a block at (100, 200), offsets of -10 and 25 start the ember at (90, 225) and draw
        // it to (100, 200).
        const double dx = static_cast<double>(rnd.range(-SPREAD, SPREAD));
        const double dy = static_cast<double>(rnd.range(-SPREAD, SPREAD));
        emit(*a, at.x + dx, at.y + dy, at.x, at.y);
    });
    *self = op;
    app.loop().add(op);
    return op;
}

}  // namespace iq
