// One block of the grid: its picture, a kinematic body over it, its state fields and the
// operations the grid and the balls act on it through. Every block kind (the plain kinds,
// the monsters, the power-up) is a Block: the shared contact rule, hit timer, bump, deaths,
// reactions, warning and drop live here once; a kind only overrides what differs.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/core/Scope.hpp"
#include "framework/events/AppEvent.hpp"
#include "framework/u.hpp"
#include "framework/util/Loop.hpp"
#include "model/BallKinds.hpp"
#include "model/Powerups.hpp"
#include "platform/Group.hpp"
#include "platform/PhysicsBody.hpp"
#include "platform/Timers.hpp"
#include "platform/Tweens.hpp"
#include "view/Picture.hpp"

namespace iq {

// Collision categories of round play: balls collide with lines, walls and blocks; the
// other three collide with balls only.
inline constexpr std::uint16_t CATEGORY_BALL = 1;
inline constexpr std::uint16_t CATEGORY_LINE = 2;
inline constexpr std::uint16_t CATEGORY_WALL = 4;
inline constexpr std::uint16_t CATEGORY_BLOCK = 8;

// A rectangle of a block's body, in the picture's own terms: insets from its left, top,
// right and bottom edges (the top measured up from the bottom edge when `topFromBottom`).
struct BlockFixture {
    double left = 2, top = 1, right = 5, bottom = 2;
    bool topFromBottom = false;
};

// Frames between two blinks of a kind with eyes, unless its definition says otherwise.
inline constexpr int DEFAULT_BLINK_MIN = 120, DEFAULT_BLINK_MAX = 360;

// What a kind is made of.
struct BlockDef {
    std::string kind;       // the level-data name; also the picture's name unless `picture`
    std::string picture{};  // the BlockView name when it differs ("ghost")
    std::string eventType{};  // `blockType` of its events when it differs from `kind`
    int hits = 1;             // hits from plain balls that kill it
    std::vector<BlockFixture> fixtures{BlockFixture{}};
    // Convex polygons from the picture's width and height, in its top-left terms (x from its
    // left edge, y down from its top); when given they make the body instead of `fixtures`.
    std::function<std::vector<std::vector<platform::Point>>(double w, double h)> polygons{};
    double bounce = 0.3;
    std::string burnEndSound{};  // played when a burn ends (650 ms)
    std::string hitSounds{};  // a hit plays this followed by 1 .. hitSoundCount and ".mp3"
    int hitSoundCount = 3;
    bool clipWhilePlaced = false;  // the picture's `clip` loops while the block is in play
    int lastHitChannel = 29;       // hit sounds take channels `channels.sfx` .. this one
    bool silentKill = false;  // a plain or strong ball's kill plays no sound of its own
    bool killSwitchesOff = false;  // the kill's 1 ms step first takes the body and contacts off
    // A fire or bomb ball's kill names that ball as the `source` of its area event, so the
    // neighbours die of it (the monster kinds; the plain kinds name none).
    bool ballIsAreaSource = false;
    // An acid ball's kill dissolves the block (`acidify`) instead of blowing it up.
    bool acidDissolves = false;
    // Frames between two blinks of a kind with eyes, drawn anew after every blink.
    int blinkMin = DEFAULT_BLINK_MIN, blinkMax = DEFAULT_BLINK_MAX;
    // A ball above the left side, past the diagonal, counts as left of the block and bumps it
    // right (the plain kinds); the monster kinds have no side there and do not move.
    bool upperLeftIsLeft = false;
};

// The side of the block a ball at (x, y) is on, from the bearing the display methods give (0
// straight up, clockwise, in (-90, 270]): 0 above, 1 right, 2 below, 3 left; -1 above the
// left side past the diagonal (a bearing below -45), unless `upperLeftIsLeft` makes it 3.
int sideOfBall(const platform::DisplayObject& block, double x, double y, bool upperLeftIsLeft);

// The ball as a block sees it in one contact.
struct BallTouch {
    const BallKind* kind = nullptr;  // nullptr for something that is no ball
    double x = 0, y = 0;  // centre, in the block's parent coordinates
    double contentX = 0, contentY = 0;  // centre, in content coordinates
    int fixture = 1;  // the block's fixture that was touched

    // Whether it takes all of a block's hits at once (every kind but the plain ones).
    bool special() const { return kind && kind->special(); }
};

// Where a block is in its life. The warning, the slide, a ball's touch, a pending zombie
// conversion and a split's jump go with several of these and stay flags of their own.
enum class BlockState {
    Parked,   // off the field, handed out again for its kind's next cell
    Retired,  // off the field for good: a kind the pool never hands back (power-ups, Bouncers)
    Alive,    // in play
    Killing,  // in play, a ball's kill on its way
    Dying,    // its death under way: out of play, not yet parked
    Falling,  // the penalty fall: out of play, not yet parked
};

class Block : public platform::Group {
public:
    static constexpr double HIT_MS = 100;
    static constexpr double KILL_DELAY_MS = 1;
    static constexpr double BUMP = 5;
    static constexpr double BUMP_MS = 70;
    static constexpr double BUMP_RETURN = 0.166;
    static constexpr double FADE_MS = 75;
    static constexpr double EXPLOSION_RESET_MS = 300;
    static constexpr double BURN_DEAD_MS = 650;
    static constexpr double BURN_FADE_MS = 600;
    static constexpr double ACID_MS = 100;
    static constexpr double SHOCK_MS = 500;
    static constexpr int WARNING_FRAMES = 300;
    static constexpr double WARN_FADE_MS = 3000;
    static constexpr double HOP = 20;
    static constexpr double HOP_MS = 125;
    static constexpr double DROP_MS = 3000;
    static constexpr double ZOMBIFY_FADE_MS = 200;
    static constexpr int BLINK_MIN = DEFAULT_BLINK_MIN, BLINK_MAX = DEFAULT_BLINK_MAX, BLINK_SHUT = 4;

    // Makes a kind (T derives from Block and takes (App&, BlockDef) or more), builds its
    // picture and body, and parks it.
    template <class T, class... A>
    static std::shared_ptr<T> create(App& app, A&&... args) {
        auto b = std::make_shared<T>(app, std::forward<A>(args)...);
        b->build();
        return b;
    }

    Block(App& app, BlockDef def);
    ~Block() override;

    // --- the contract ----------------------------------------------------------------
    // Brings the block into play at (x, y): a new life.
    virtual void place(double x, double y);
    // Blows the block up; nothing when it is not alive.
    virtual void explode(std::optional<std::string> source = {});
    // Kills it by fire (dead 650 ms later); nothing when not alive.
    virtual void burn(std::optional<std::string> source = {});
    // Dissolves it; it blows up 100 ms later. Called by the acid ball; nothing when not alive.
    virtual void acidify();
    // 500 ms of electric overlay; the block survives. Nothing when not alive.
    virtual void shock();
    // The bottom-row warning: 300 counted frames of shaking, a hop, then `drop`.
    virtual void warning();
    // The penalty fall; nothing when not alive.
    virtual void drop();
    // Parks the block (also called `sleep`). Returns it.
    virtual Block& reset();
    Block& sleep() { return reset(); }
    // Reset, then removes the picture and lets go of everything; the block is gone.
    virtual void clean();
    // Kinds that swallow balls let one go (called before an infection); others do nothing.
    virtual void spit() {}
    // Power-ups with a countdown start it when their row is built; others do nothing.
    virtual void startTimer() {}

    // --- state the grid and the balls share ------------------------------------------
    BlockState state() const { return state_; }
    bool alive() const { return state_ == BlockState::Alive || state_ == BlockState::Killing; }
    bool sleeping() const { return state_ == BlockState::Parked; }
    bool falling() const { return state_ == BlockState::Falling; }
    bool warned = false;
    bool advancing = false;
    bool touched = false;
    double cx = 0, cy = 0;  // home position
    double gx = 0, gy = 0;  // where a bump took it
    double ox = 0;          // centre of the warning shake
    platform::DisplayPtr overlay;
    LoopOp warnParticle;
    bool transforming = false;  // a zombie conversion is pending (grid)
    bool jumping = false;       // a split single in its jump (grid)
    std::string blockType;      // the grid's kind name ("Powerup" for power-ups)
    std::function<void()> cancelZombie;  // installed by the grid while a conversion is pending
    // Installed by the grid on the victim of a pending conversion; run (once) when the block
    // is parked, which gives the conversion up.
    std::function<void()> parkedHook;
    std::optional<PowerupType> powerupType;  // a power-up block's power-up; none for other kinds
    std::string direction;    // where a cloud-shedding kind's cloud drifts ("left", "right")

    // --- reading ---------------------------------------------------------------------
    const BlockDef& def() const { return def_; }
    const std::string& kind() const { return def_.kind; }
    // `blockType` of the events this block sends.
    const std::string& eventType() const { return def_.eventType; }
    const PicturePtr& picture() const { return picture_; }
    const platform::BodyPtr& body() const { return body_; }
    int hitsLeft() const { return hits_; }
    // Raised by every `place`: a deferred step armed in an earlier life does nothing.
    std::uint64_t life() const { return life_; }
    bool cleaned() const { return cleaned_; }
    bool listening() const { return listening_; }
    // Whether anything of the present life is still pending (timers, tweens, frame work).
    bool hasPendingWork() const { return !lifeScope_.empty(); }
    int shakeLeft() const { return shake_; }
    const std::string& overlayKind() const { return overlayKind_; }
    App& app() const { return app_; }

    // Removes the overlay when it shows that kind ("zombify", "shock", ...).
    void removeOverlayOf(const std::string& kind) {
        if (overlay && overlayKind_ == kind) removeOverlay();
    }

    // A block sound: on the first idle channel from `channels.sfx` up to `last`; skipped when
    // none is idle.
    static void playOnFreeChannel(App& app, const std::string& path, int last = 29);
    // A sound on a fixed channel, only while that channel is idle.
    static void playOnChannel(App& app, const std::string& path, int channel);

    // The contact handler (installed by `place`, removed by `acidify` and `reset`).
    virtual void collision(const platform::Collision& c);
    // No more contacts and no more hit timers until the next `place`.
    void stopContacts();

protected:
    // Finishes construction: picture, body, parked state. Called by `create`.
    virtual void build();

    // Per kind: one hit of a ball (the hit's step before the common kill test). The default
    // takes one hit away and plays the kind's hit sound; a special ball takes all.
    virtual void damage(const BallTouch& ball);
    virtual void hitSound(const BallTouch& ball);
    // Per kind: what the picture does on every hit (the killing one and a special ball's
    // included), after the hit is counted.
    virtual void hitReaction(const BallTouch&) {}
    // Per kind: extra work of `place` and of `reset`.
    virtual void onPlace() {}
    virtual void onReset() {}
    // Where the burnt overlay sits, in the picture's coordinates; its name.
    virtual platform::Point burnAt() const;
    virtual std::string burntName() const { return def_.kind + "Burnt"; }
    // The warn overlay's place and scale.
    virtual void placeWarnOverlay(platform::DisplayObject& o) const;
    // Whether `warning` starts the ember stream (the power-up's does not).
    virtual bool warnParticles() const { return true; }
    // Per kind: what a hit the block survives does at the end of a contact, while the rows
    // stand still (default: the bump).
    virtual void recoil(const BallTouch& ball) { bump(ball); }
    // The ball of a contact as the block sees it: its kind, where it is, the fixture touched.
    static BallTouch touchOf(const platform::Collision& c, const Block& block);
    // The same ball where it is now (as it was first seen when it is gone).
    static BallTouch touchNow(const std::weak_ptr<platform::DisplayObject>& ball,
                              const BallTouch& first, const Block& block);

    // The three steps of a hit: the timer tick, the kill by a ball, the bump.
    // One hit; reports whether the block dies of it (the kill follows 1 ms later).
    bool hit(const BallTouch& ball);
    // The kill by a ball, 1 ms after the killing hit: what its kind's `kill` does, told by
    // the block's definition (kinds may do a step of their own first). Every kind's kill by
    // a ball comes here; `ball` is nullptr for something that is no ball (a plain kill).
    virtual void finishKill(const BallKind* ball);
    void bump(const BallTouch& ball);

    // The state changes the kinds make themselves: out of play (a death under way; nothing
    // when already out), back in play for a death of the template's to follow, and a parked
    // block parked for good.
    void leavePlay() {
        if (alive()) state_ = BlockState::Dying;
    }
    void backInPlay() { state_ = BlockState::Alive; }
    void retire() {
        if (state_ == BlockState::Parked) state_ = BlockState::Retired;
    }

    // Common parts of the deaths, for kinds that tell their own.
    void stopMotion();       // the warning shake and the hop-and-fall tween
    // The blow-up itself, without the death event and whether or not the block is alive:
    // eyes shut, not alive, no motion, no overlay, the picture fades, no contacts, body off;
    // the explosion shows after `delayMs` (with "sfx/explode.mp3" on a free channel when
    // `sound`), and the block is parked 300 ms after that.
    void explodeEffect(double delayMs = KILL_DELAY_MS, bool sound = false);
    void sendDead(std::optional<std::string> source, std::optional<std::string> type = {});
    void sendBlockEvent(const EventRecord& record, const std::string& source = {});
    // A `block` event of that record with the block as its target and no other field.
    void sendBareEvent(const EventRecord& record);

    // Overlay slot.
    void showOverlay(const platform::DisplayPtr& o, double x = 20, double y = 20);
    void removeOverlay();
    void toFront();

    // Deferred work of the present life: cancelled by `reset`, and a step armed in an
    // earlier life never runs.
    platform::TimerHandle after(double ms, std::function<void(Block&)> fn);
    platform::TweenHandle tween(const platform::DisplayPtr& obj, platform::TweenParams p,
                                std::function<void(Block&)> onComplete = {});
    LoopOp everyGameFrame(std::function<void(Block&)> fn);
    // A bus listener of the present life: removed by `reset`, and it never reaches a block
    // that was reset or cleaned since.
    void listenBus(std::string_view category, std::function<void(Block&, const AppEvent&)> fn);
    void stopFrameWork(LoopOp& op);
    // A callable that runs `fn` only while the block is in the life it was made in.
    std::function<void()> guard(std::function<void(Block&)> fn);

    // Kinds with eyes shut them now and then (every blinkMin .. blinkMax frames, for 4).
    void startBlink();
    virtual void shutEyes(bool shut);

    // Infection steps, offered publicly by kinds that can be infected.
    void showInfection();
    void playZombify();

    std::shared_ptr<Block> self();
    double random(double lo, double hi) const;  // a whole number in [lo, hi]

    App& app_;
    BlockDef def_;
    PicturePtr picture_;
    platform::BodyPtr body_;
    int hits_ = 1;
    std::uint64_t life_ = 0;
    bool cleaned_ = false;
    bool listening_ = false;
    double width_ = 40, height_ = 40;  // content size of the picture at build
    Scope lifeScope_;  // everything deferred in the present life
    std::map<std::pair<const platform::DisplayObject*, int>, platform::TimerHandle> hitTimers_;
    LoopOp shakeOp_, blinkOp_, returnOp_;
    platform::TweenHandle bumpTween_, hopTween_;
    int shake_ = 0;
    int blink_ = 0;
    BlockState state_ = BlockState::Parked;
    std::string overlayKind_;  // what the overlay slot shows ("burn", "acidify", ...)
    // Raised by `place` and `reset`: deferred steps armed before it do nothing.
    std::uint64_t epoch_ = 0;
};

using BlockPtr = std::shared_ptr<Block>;

// A kind that a zombie can infect: the two infection steps.
class InfectableBlock : public Block {
public:
    using Block::Block;
    // Shows the infection overlay; nothing when not alive or when warned.
    virtual void beginZombie();
    // Plays the infection cloud and fades the picture; nothing when not alive or warned.
    virtual void zombify();
};

}  // namespace iq
