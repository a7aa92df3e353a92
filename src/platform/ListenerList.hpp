// The one list of listeners that every dispatcher uses (frame, touch, key, lifecycle and
// sprite listeners). A listener is known by the id `add` returns. The rules, the same
// everywhere:
//   - a listener added during a dispatch waits for the next one;
//   - a listener removed during a dispatch is not called again, not even later in that
//     dispatch, and one that removes itself finishes its call safely;
//   - dispatches may nest (a listener may dispatch on the same list).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace iq::platform {

using ListenerId = std::uint64_t;

template <class Fn>
class ListenerList {
public:
    enum class Order {
        Added,   // in the order they were added
        Newest,  // the highest priority first, then the latest added
    };

    ListenerList() = default;
    ListenerList(const ListenerList&) = delete;
    ListenerList& operator=(const ListenerList&) = delete;

    ListenerId add(Fn fn, int priority = 0) {
        const ListenerId id = next_++;
        nodes_.push_back(std::make_shared<Node>(Node{id, priority, std::move(fn), true}));
        return id;
    }

    // Harmless for an id that is not (or no longer) in the list.
    void remove(ListenerId id) {
        for (auto& n : nodes_)
            if (n->id == id) n->live = false;
        if (depth_ == 0) sweep();
    }

    void clear() {
        for (auto& n : nodes_) n->live = false;
        if (depth_ == 0) sweep();
    }

    bool empty() const {
        return std::none_of(nodes_.begin(), nodes_.end(), [](const auto& n) { return n->live; });
    }

    // Calls visit(fn) for each listener in the list when the dispatch began that is still
    // present, in the given order, until visit answers true (it was taken); answers
    // whether one did.
    template <class Visit>
    bool dispatch(Order order, Visit&& visit) {
        Depth guard(*this);
        const std::size_t count = nodes_.size();
        if (order == Order::Added) {
            for (std::size_t i = 0; i < count; ++i)
                if (call(nodes_[i], visit)) return true;
            return false;
        }
        std::vector<std::shared_ptr<Node>> sorted(nodes_.begin(), nodes_.begin() + count);
        std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
            return a->priority != b->priority ? a->priority > b->priority : a->id > b->id;
        });
        for (const auto& n : sorted)
            if (call(n, visit)) return true;
        return false;
    }

private:
    struct Node {
        ListenerId id;
        int priority;
        Fn fn;
        bool live;
    };

    struct Depth {
        ListenerList& list;
        explicit Depth(ListenerList& l) : list(l) { ++list.depth_; }
        ~Depth() {
            if (--list.depth_ == 0) list.sweep();
        }
        Depth(const Depth&) = delete;
        Depth& operator=(const Depth&) = delete;
    };

    // The node is held for the call, so a listener that removes itself (or adds others,
    // which may move the list) keeps running on its own storage.
    template <class Visit>
    static bool call(std::shared_ptr<Node> n, Visit& visit) {
        return n->live && n->fn && visit(n->fn);
    }

    void sweep() {
        std::erase_if(nodes_, [](const auto& n) { return !n->live; });
    }

    std::vector<std::shared_ptr<Node>> nodes_;
    ListenerId next_ = 1;
    int depth_ = 0;
};

}  // namespace iq::platform
