// The one per-frame driver: a global list that runs every frame and named groups that can be
// paused, resumed, slowed, sped up and dropped. A group runs when its accumulator, advanced
// by its time scale each frame, wraps to zero. Driven by one engine frame listener.
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <vector>

#include "framework/core/Scope.hpp"
#include "framework/u.hpp"
#include "platform/Engine.hpp"

namespace iq {

// A per-frame operation. Its identity is the handle; `source` and the line tell a failure
// report where it was made.
struct LoopOperation {
    std::function<void(const platform::FrameEvent&)> run;
    std::string source;
    unsigned line = 0;
};
using LoopOp = std::shared_ptr<LoopOperation>;

// Anything with a field `onFrame` holding an operation may be given instead of one.
template <class T>
concept HasOnFrame = requires(const T& t) {
    { t.onFrame } -> std::convertible_to<LoopOp>;
};

class Loop : public Module {
public:
    // Registers the frame handler on the engine's frame event for the whole run.
    Loop(App& app, std::string key);
    ~Loop() override;

    // Makes an operation, noting where it was made.
    static LoopOp operation(std::function<void(const platform::FrameEvent&)> fn,
                            std::source_location where = std::source_location::current());

    // Without a group: appends to the global list. With one: appends to it, making it
    // (running, scale 1, accumulator 1) when it does not exist. No duplicate check.
    void add(const LoopOp& op, const std::string& group = {});
    LoopOp add(std::function<void(const platform::FrameEvent&)> fn, const std::string& group = {},
               std::source_location where = std::source_location::current());
    template <HasOnFrame T>
    void add(const T& object, const std::string& group = {}) {
        add(LoopOp(object.onFrame), group);
    }
    // Removes the first occurrence from the named group when it exists, else from the
    // global list; nothing when it is not found.
    void remove(const LoopOp& op, const std::string& group = {});
    template <HasOnFrame T>
    void remove(const T& object, const std::string& group = {}) {
        remove(LoopOp(object.onFrame), group);
    }
    // Adds and puts the removal into the scope.
    LoopOp add(Scope& scope, std::function<void(const platform::FrameEvent&)> fn,
               const std::string& group = {},
               std::source_location where = std::source_location::current());

    void pause(const std::string& group);
    void resume(const std::string& group);
    // A change of scale restarts the group's cycle, so it runs at the new rate from the
    // next frame whatever phase the old scale had reached.
    void timescale(const std::string& group, double scale);
    // Drops the group at the end of the frame pass; one pending kill (a later call replaces
    // the name).
    void kill(const std::string& group);

    // One frame pass (called by the engine's frame event).
    void frame(const platform::FrameEvent& e);

    bool hasGroup(const std::string& group) const;
    bool isPaused(const std::string& group) const;
    double scaleOf(const std::string& group) const;         // 1 for a missing group
    std::size_t size(const std::string& group = {}) const;  // live operations
    std::optional<std::string> pendingKill() const { return pendingKill_; }

private:
    struct Group {
        std::string name;
        std::vector<LoopOp> ops;
        bool paused = false;
        double accumulator = 1;
        double scale = 1;
    };
    Group* find(const std::string& name);
    const Group* find(const std::string& name) const;
    Group& make(const std::string& name);
    void runList(std::vector<LoopOp>& list, const platform::FrameEvent& e, int times);
    void reportFailure(const LoopOperation& op, const std::string& message);

    std::vector<LoopOp> global_;
    std::vector<std::unique_ptr<Group>> groups_;
    std::optional<std::string> pendingKill_;
    platform::Engine::ListenerId frameListener_ = 0;
};

}  // namespace iq
