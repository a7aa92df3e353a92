/*
 * Works out the shown frame from elapsed ticks instead of counting updates, so drawing and queries
 * agree at a given tick. Time runs through elapsed and stepAt into a step number that keeps
 * growing over the passes; totalSteps limits it, indexOf folds it into a frame index and passOf
 * into a pass number. play, pause and setFrame only shift origin_ and held_. SpriteDriver::advance
 * calls update to send events and to stop a finished sequence.
 */
#include "platform/Sprite.hpp"

#include <algorithm>

namespace iq::platform {

void SpriteDriver::add(const std::shared_ptr<Sprite>& s) {
    // Clears out dead entries now and then while adding, so the list stays in bounds even if many
    // sprites come and go between two calls of advance. The first sweep can come at 128 entries.
    if (sprites_.size() > 64 && sprites_.size() % 64 == 0)
        std::erase_if(sprites_, [](const std::weak_ptr<Sprite>& w) { return w.expired(); });
    sprites_.push_back(s);
}

void SpriteDriver::advance() {
    // Snapshot: a listener may make or drop sprites.
    auto list = sprites_;
    for (auto& w : list)
        if (auto s = w.lock()) s->update();
    std::erase_if(sprites_, [](const std::weak_ptr<Sprite>& w) { return w.expired(); });
}

std::shared_ptr<Sprite> Sprite::make(ImageSheetPtr sheet, std::vector<SpriteSequence> sequences,
                                     const std::shared_ptr<SpriteDriver>& driver) {
    if (!sheet) return nullptr;
    auto s = std::make_shared<Sprite>();
    // seq() indexes the list unchecked, so there must be at least one sequence.
    if (sequences.empty()) {
        SpriteSequence all;
        all.count = std::max(1, sheet->frameCount());
        sequences.push_back(all);
    }
    s->sheet_ = std::move(sheet);
    s->sequences_ = std::move(sequences);
    s->driver_ = driver;
    s->selectFrames();
    if (driver) driver->add(s);
    return s;
}

// Leaves frameList_ with at least one entry, which the divisions by its size rely on. Start 5 and
// count 3 give 5, 6, 7.
void Sprite::selectFrames() {
    const SpriteSequence& q = seq();
    frameList_.clear();
    if (!q.frames.empty()) {
        frameList_ = q.frames;
    } else {
        for (int i = 0; i < std::max(1, q.count); ++i) frameList_.push_back(q.start + i);
    }
    playing_ = false;
    held_ = 0;
    reportedPass_ = 0;
}

void Sprite::setSequence(const std::string& name) {
    for (std::size_t i = 0; i < sequences_.size(); ++i) {
        if (sequences_[i].name == name) {
            current_ = i;
            selectFrames();
            return;
        }
    }
}

Ticks Sprite::now() const {
    auto d = driver_.lock();
    // Once the driver is gone, elapsed() comes out as held_, so time stands still for the sprite.
    return d ? d->now() : origin_ + held_;
}

Ticks Sprite::elapsed() const { return playing_ ? now() - origin_ : held_; }

Ticks Sprite::passTicks() const {
    const double ms = seq().timeMs;
    Ticks t = ms > 0 ? msToTicks(ms) : TICKS_PER_FRAME * static_cast<Ticks>(frameList_.size());
    // At least one tick, because stepAt divides by this.
    return std::max<Ticks>(1, t);
}

std::int64_t Sprite::stepAt(Ticks e) const {
    if (e <= 0) return 0;
    // Multiplies before dividing to keep precision: with 4 frames in 100 ticks, tick 49 gives step
    // 1 and tick 50 gives step 2.
    return e * static_cast<std::int64_t>(frameList_.size()) / passTicks();
}

// A forward pass shows every frame; a bounce turns at each end without showing the end
// frame twice, so after the first pass each further pass shows one frame less.
std::int64_t Sprite::totalSteps() const {
    const std::int64_t loops = seq().loopCount;
    if (loops <= 0) return -1;
    const std::int64_t n = static_cast<std::int64_t>(frameList_.size());
    if (seq().loopDirection == LoopDirection::Forward || n == 1) return loops * n;
    // Four frames and two passes make 1 + 2 * 3 = 7 steps, shown as indices 0 1 2 3 2 1 0.
    return 1 + loops * (n - 1);
}

std::int64_t Sprite::passOf(std::int64_t step) const {
    const std::int64_t n = static_cast<std::int64_t>(frameList_.size());
    if (seq().loopDirection == LoopDirection::Forward || n == 1) return step / n;
    // With four frames, steps 0 to 3 are pass 0, 4 to 6 pass 1 and 7 to 9 pass 2. A single frame
    // is handled above, as n - 1 would be zero.
    return step < n ? 0 : 1 + (step - n) / (n - 1);
}

int Sprite::indexOf(std::int64_t step) const {
    const std::int64_t n = static_cast<std::int64_t>(frameList_.size());
    if (seq().loopDirection == LoopDirection::Forward || n == 1) return static_cast<int>(step % n);
    // A bounce repeats after 2n - 2 steps. With four frames that is 6, and step 4 folds back to
    // index 6 - 4 = 2.
    const std::int64_t p = step % (2 * n - 2);
    return static_cast<int>(p < n ? p : 2 * n - 2 - p);
}

std::int64_t Sprite::shownStep() const {
    std::int64_t s = stepAt(elapsed());
    std::int64_t total = totalSteps();
    // A finished sequence rests on its last step.
    return total >= 0 ? std::min(s, total - 1) : s;
}

void Sprite::play() {
    if (playing_) return;
    // A finished sequence starts again from its beginning.
    std::int64_t total = totalSteps();
    if (total >= 0 && stepAt(held_) >= total) {
        held_ = 0;
        reportedPass_ = 0;
    }
    // Dates the start back by the time already played, so the sequence goes on where it was held.
    origin_ = now() - held_;
    playing_ = true;
}

void Sprite::pause() {
    if (!playing_) return;
    held_ = now() - origin_;
    playing_ = false;
}

void Sprite::setFrame(int index1) {
    const std::int64_t n = static_cast<std::int64_t>(frameList_.size());
    // Rounded up, since stepAt rounds down: with 4 frames in 10 ticks, frame 2 starts at (10 + 3)
    // / 4 = tick 3, while tick 2 still gives step 0.
    const std::int64_t step = std::clamp<std::int64_t>(index1, 1, n) - 1;
    // The first tick at which that step shows.
    const Ticks e = (step * passTicks() + n - 1) / n;
    if (playing_)
        origin_ = now() - e;
    else
        held_ = e;
    reportedPass_ = 0;
}

int Sprite::currentFrame() const { return indexOf(shownStep()) + 1; }

int Sprite::sheetFrame() const {
    return frameList_[static_cast<std::size_t>(indexOf(shownStep()))];
}

bool Sprite::isPlaying() const {
    if (!playing_) return false;
    std::int64_t total = totalSteps();
    // Turns false as soon as the time is used up, even before update clears playing_.
    return total < 0 || stepAt(elapsed()) < total;
}

void Sprite::update() {
    if (!playing_) return;
    const std::int64_t total = totalSteps();
    const std::int64_t step = stepAt(elapsed());
    const bool done = total >= 0 && step >= total;
    // A finished sequence counts up to its last real step, so its final pass sends Ended and no
    // Loop. If several passes went by since the last update, each gets its own Loop event.
    const std::int64_t pass = passOf(done ? total - 1 : step);
    while (reportedPass_ < pass) {
        ++reportedPass_;
        fire(SpritePhase::Loop);
        if (!playing_) return;  // a listener paused or switched the sequence
    }
    if (done) {
        // The time must be taken before playing_ is cleared, as elapsed() then reads held_. Both
        // are settled before the event, so a listener can call play() to start over.
        held_ = elapsed();
        playing_ = false;
        fire(SpritePhase::Ended);
    }
}

void Sprite::fire(SpritePhase phase) {
    // The event holds its own copy of the name, which stays the same if a listener switches the
    // sequence.
    SpriteEvent e{phase, seq().name, this};
    listeners_.dispatch(ListenerList<Listener>::Order::Added, [&](const Listener& fn) {
        fn(e);
        return false;
    });
}

DisplayObject::ListenerId Sprite::addListener(Listener l) {
    return listeners_.add(std::move(l));
}

void Sprite::removeListener(ListenerId id) {
    listeners_.remove(id);
}

Rect Sprite::localBounds() const {
    int f = sheetFrame();
    // A frame the sheet lacks gives an empty rectangle; otherwise the frame is centred on the
    // origin.
    if (!sheet_->hasFrame(f)) return {};
    double w = sheet_->frameWidth(f), h = sheet_->frameHeight(f);
    return {-w / 2, -h / 2, w, h};
}

void Sprite::draw(Renderer& r, const Affine& parentTransform, double parentAlpha) {
    if (!isVisible || removed_) return;
    const double a = parentAlpha * alpha;
    if (a <= 0) return;
    sheet_->drawFrame(r, sheetFrame(), parentTransform * localTransform(), localBounds(), a,
                      blendMode);
}

}  // namespace iq::platform
