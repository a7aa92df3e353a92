// The alert dialogs waiting to be answered, the first one shown: a title, a message and one
// to three buttons; the answer is the 1-based button number, or 0 when dismissed with the
// back key. Keys 1 to 3 choose a button.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace iq::platform {

struct Alert {
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
};

class AlertQueue {
public:
    using Id = std::uint64_t;
    using Callback = std::function<void(int button)>;  // 1-based; 0: dismissed
    static constexpr int DISMISSED = 0;
    static constexpr std::size_t MAX_BUTTONS = 3;

    // Queues an alert; without buttons it gets one "OK", more than three are cut to three.
    Id show(Alert alert, Callback done);
    const Alert* active() const { return queue_.empty() ? nullptr : &queue_.front().alert; }
    Id activeId() const { return queue_.empty() ? 0 : queue_.front().id; }
    std::size_t size() const { return queue_.size(); }

    // Answers the shown alert (0 dismisses it); false when none is shown or n names no
    // button. The alert is gone before its callback runs, so the callback may show another.
    bool answer(int n);
    // Drops an alert without calling it back.
    bool cancel(Id id);
    // "1", "2", "3" (also on the keypad) choose, "back" dismisses; true when the key acted.
    bool handleKey(const std::string& keyName);

private:
    struct Entry {
        Id id;
        Alert alert;
        Callback done;
    };
    std::deque<Entry> queue_;
    Id nextId_ = 1;
};

}  // namespace iq::platform
