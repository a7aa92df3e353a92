/*
 * Runs operations once per engine frame, first the global list and then each unpaused group whose
 * accumulator comes round to zero. Operations may add, remove, pause or kill while a pass is under
 * way, so removal only empties a slot, kill only records a name, and the real erasing is left to
 * points in the pass where it disturbs nothing. An operation that throws is reported and taken
 * out, and the rest of the pass goes on.
 */
#include "framework/util/Loop.hpp"

#include <algorithm>
#include <cmath>
#include <exception>

#include "framework/core/Comm.hpp"
#include "framework/events/Manager.hpp"

namespace iq {

Loop::Loop(App& app, std::string key) : Module(app, std::move(key)) {
    app.depends("Manager");
    app.depends("Comm");
    frameListener_ =
        app.engine().addFrameListener([this](const platform::FrameEvent& e) { frame(e); });
}

Loop::~Loop() {
    // The listener captures a bare `this`, so it must be gone from the engine before the object
    // is.
    app().engine().removeFrameListener(frameListener_);
}

LoopOp Loop::operation(std::function<void(const platform::FrameEvent&)> fn,
                       std::source_location where) {
    return std::make_shared<LoopOperation>(
        LoopOperation{std::move(fn), where.file_name(), static_cast<unsigned>(where.line())});
}

Loop::Group* Loop::find(const std::string& name) {
    for (auto& g : groups_)
        if (g->name == name) return g.get();
    return nullptr;
}

const Loop::Group* Loop::find(const std::string& name) const {
    for (const auto& g : groups_)
        if (g->name == name) return g.get();
    return nullptr;
}

Loop::Group& Loop::make(const std::string& name) {
    if (Group* g = find(name)) return *g;
    // Groups are held by pointer so that their addresses stay put when the vector grows; frame
    // keeps a reference to a group while its operations may create others.
    groups_.push_back(std::make_unique<Group>());
    groups_.back()->name = name;
    return *groups_.back();
}

void Loop::add(const LoopOp& op, const std::string& group) {
    if (!op) return;
    if (group.empty())
        global_.push_back(op);
    else
        make(group).ops.push_back(op);
}

LoopOp Loop::add(std::function<void(const platform::FrameEvent&)> fn, const std::string& group,
                 std::source_location where) {
    LoopOp op = operation(std::move(fn), where);
    add(op, group);
    return op;
}

LoopOp Loop::add(Scope& scope, std::function<void(const platform::FrameEvent&)> fn,
                 const std::string& group, std::source_location where) {
    LoopOp op = add(std::move(fn), group, where);
    // The scope can outlive the loop, so its cleanup holds a weak pointer and does nothing once
    // the loop is gone.
    std::weak_ptr<Module> self = weak_from_this();
    scope.defer([self, op, group] {
        if (auto m = self.lock()) std::static_pointer_cast<Loop>(m)->remove(op, group);
    });
    return op;
}

void Loop::remove(const LoopOp& op, const std::string& group) {
    if (!op) return;
    Group* g = group.empty() ? nullptr : find(group);
    auto& list = g ? g->ops : global_;
    // The slot is emptied, not erased: a pass walking the list meets it and drops it.
    if (auto it = std::find(list.begin(), list.end(), op); it != list.end()) *it = nullptr;
}

void Loop::pause(const std::string& group) {
    // A missing group is created here, so pausing before the first add already holds back what is
    // added later.
    make(group).paused = true;
}

void Loop::resume(const std::string& group) {
    make(group).paused = false;
}

void Loop::timescale(const std::string& group, double scale) {
    Group* g = find(group);
    if (!g) {
        make(group).scale = scale;
        return;
    }
    if (g->scale != scale) {
        g->scale = scale;
        g->accumulator = 1;  // a new cycle at the new rate
    }
}

void Loop::kill(const std::string& group) {
    // Erasing at once could destroy the group whose list is being walked, so the name waits until
    // frame has finished with all groups.
    pendingKill_ = group;
}

void Loop::runList(std::vector<LoopOp>& list, const platform::FrameEvent& e, int times) {
    // Newest first; the count is taken once, so what is added now runs from the next frame.
    for (std::size_t i = list.size(); i-- > 0;) {
        // The list can be shorter than at the start if an operation called frame itself and that
        // inner pass erased emptied slots.
        if (i >= list.size()) continue;
        // This copy of the handle keeps the operation alive while it runs, even if it removes
        // itself and its slot was the last owner.
        LoopOp op = list[i];
        if (!op) {
            // Walking backwards makes this erase harmless: the entries that move down one place
            // have already been visited.
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        for (int n = 0; n < times; ++n) {
            std::string failure;
            try {
                if (op->run) op->run(e);
                // Goes on to the next repeat; only a failure gets past the try block to the
                // removal below.
                continue;
            } catch (const std::exception& ex) {
                failure = ex.what();
            } catch (...) {
                failure = "unknown error";
            }
            // Taken out of its own list at once, so it never runs again.
            if (i < list.size() && list[i] == op)
                list[i] = nullptr;
            else if (auto it = std::find(list.begin(), list.end(), op); it != list.end())
                *it = nullptr;
            reportFailure(*op, failure);
            break;
        }
    }
}

void Loop::frame(const platform::FrameEvent& e) {
    runList(global_, e, 1);
    // Counted after the global list has run, so a group made there still runs this frame, while
    // one made by a group's operation waits for the next.
    const std::size_t count = groups_.size();
    for (std::size_t gi = 0; gi < count && gi < groups_.size(); ++gi) {
        Group& g = *groups_[gi];
        // A paused group's accumulator stands still, so after resume it carries on from the same
        // phase.
        if (g.paused) continue;
        // A fresh group at scale 0.25 goes from 1 to 0.25, 0.5, 0.75 and 0, running on every
        // fourth frame. At scale 2 it reaches fmod(3, 1) = 0 each frame and runs its list with two
        // repeats.
        g.accumulator = std::fmod(g.accumulator + g.scale, 1.0);
        if (g.accumulator == 0)
            runList(g.ops, e, g.scale == 2 ? 2 : 1);
        else if (g.scale == 2)
            runList(g.ops, e, 1);
    }
    if (pendingKill_) {
        const std::string name = *pendingKill_;
        // Cleared before the event goes out, so a kill requested by a listener is kept for the
        // next pass. The name is copied first because the reset destroys the stored string.
        pendingKill_.reset();
        std::erase_if(groups_, [&](const std::unique_ptr<Group>& g) { return g->name == name; });
        app().manager().dispatchEvent(AppEvent("loop", "", Value(name)).with("ns", "kill"));
    }
}

void Loop::reportFailure(const LoopOperation& op, const std::string& message) {
    Comm& c = app().comm();
    c.banner("Failure in looping method");
    c.alert("Message: " + message);
    c.alert("Source: " + (op.source.empty() ? std::string("unknown") : op.source));
    // An operation records only the line where it was made, so that line serves as both start and
    // end.
    const std::string line = std::to_string(op.line);
    c.alert("Method starting on line: " + line + ", ending on line: " + line);
    c.alert("Up values\n");
    c.banner();
}

bool Loop::hasGroup(const std::string& group) const {
    return find(group) != nullptr;
}

bool Loop::isPaused(const std::string& group) const {
    const Group* g = find(group);
    return g && g->paused;
}

double Loop::scaleOf(const std::string& group) const {
    const Group* g = find(group);
    return g ? g->scale : 1;
}

std::size_t Loop::size(const std::string& group) const {
    const std::vector<LoopOp>* list = &global_;
    if (!group.empty()) {
        const Group* g = find(group);
        if (!g) return 0;
        list = &g->ops;
    }
    // Emptied slots stay in the list until a pass reaches them, so the vector's own size would
    // count removed operations.
    return static_cast<std::size_t>(
        std::count_if(list->begin(), list->end(), [](const LoopOp& o) { return o != nullptr; }));
}

}  // namespace iq
