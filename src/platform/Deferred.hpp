// Calls held back to a later frame, the way an outside SDK answers: post() now, run at the
// next update(). Calls posted while running wait for the update after.
#pragma once

#include <functional>
#include <vector>

namespace iq::platform {

class Deferred {
public:
    void post(std::function<void()> fn) { queue_.push_back(std::move(fn)); }
    void run() {
        auto due = std::move(queue_);
        queue_.clear();
        for (auto& fn : due)
            if (fn) fn();
    }
    bool empty() const { return queue_.empty(); }
    void clear() { queue_.clear(); }

private:
    std::vector<std::function<void()>> queue_;
};

}  // namespace iq::platform
