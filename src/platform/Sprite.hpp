// Animated sprites: sequences over the frames of an image sheet, timed by the engine's
// virtual clock so that the frame shown at any tick is the same on every run.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.hpp"
#include "platform/Image.hpp"

namespace iq::platform {

enum class LoopDirection { Forward, Bounce };

struct SpriteSequence {
    std::string name;
    int start = 1, count = 1;  // sheet frames start .. start + count - 1
    std::vector<int> frames;   // explicit sheet frames; used instead of start/count when set
    double timeMs = 0;         // one pass; 0: one frame of the sequence per game frame
    int loopCount = 0;         // passes to play; 0 plays without end
    LoopDirection loopDirection = LoopDirection::Forward;  // Bounce: forwards, then backwards
};

enum class SpritePhase { Loop, Ended };

class Sprite;

struct SpriteEvent {
    SpritePhase phase;
    std::string sequence;
    Sprite* target;
};

// Keeps the time for the sprites and tells the playing ones, once a frame, to send their
// loop and end events. Owned by the stage; sprites hold it weakly.
class SpriteDriver {
public:
    explicit SpriteDriver(const Clock& c) : clock_(c) {}
    Ticks now() const { return clock_.now(); }
    void add(const std::shared_ptr<Sprite>& s);
    void advance();

private:
    const Clock& clock_;
    std::vector<std::weak_ptr<Sprite>> sprites_;
};

class Sprite : public DisplayObject {
public:
    using Listener = std::function<void(const SpriteEvent&)>;

    // The first sequence is current; an empty list plays every frame of the sheet.
    static std::shared_ptr<Sprite> make(ImageSheetPtr sheet, std::vector<SpriteSequence> sequences,
                                        const std::shared_ptr<SpriteDriver>& driver);

    // Switches to a named sequence (unknown names are ignored), at its first frame, paused.
    void setSequence(const std::string& name);
    const std::string& sequence() const { return seq().name; }
    void play();
    void pause();
    // Shows a frame of the current sequence (1-based); playing goes on from there.
    void setFrame(int index1);
    int currentFrame() const;  // index in the sequence, 1-based
    int sheetFrame() const;    // the sheet frame shown
    bool isPlaying() const;
    int frameCount() const { return static_cast<int>(frameList_.size()); }

    ListenerId addListener(Listener l);
    void removeListener(ListenerId id);

    Rect localBounds() const override;
    void draw(Renderer& r, const Affine& parentTransform, double parentAlpha) override;

    // Called by the driver: sends the events due by now.
    void update();

private:
    const SpriteSequence& seq() const { return sequences_[current_]; }
    Ticks now() const;
    Ticks elapsed() const;
    Ticks passTicks() const;
    std::int64_t stepAt(Ticks elapsed) const;
    std::int64_t totalSteps() const;  // -1: endless
    std::int64_t passOf(std::int64_t step) const;
    int indexOf(std::int64_t step) const;  // 0-based index into the frame list
    std::int64_t shownStep() const;
    void fire(SpritePhase phase);
    void selectFrames();

    ImageSheetPtr sheet_;
    std::vector<SpriteSequence> sequences_;
    std::size_t current_ = 0;
    std::vector<int> frameList_;
    std::weak_ptr<SpriteDriver> driver_;
    bool playing_ = false;
    Ticks origin_ = 0;   // while playing: the tick the sequence would have started at
    Ticks held_ = 0;     // while paused: time into the sequence
    std::int64_t reportedPass_ = 0;
    ListenerList<Listener> listeners_;
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace iq::platform
