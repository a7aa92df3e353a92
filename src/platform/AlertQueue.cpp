/*
 * Alerts wait in a first-in, first-out queue whose front entry is the one shown, and answering or
 * cancelling it brings the next one up.
 */
#include "platform/AlertQueue.hpp"

namespace iq::platform {

AlertQueue::Id AlertQueue::show(Alert alert, Callback done) {
    if (alert.buttons.empty()) alert.buttons.push_back("OK");
    if (alert.buttons.size() > MAX_BUTTONS) alert.buttons.resize(MAX_BUTTONS);
    const Id id = nextId_++;
    queue_.push_back({id, std::move(alert), std::move(done)});
    return id;
}

bool AlertQueue::answer(int n) {
    if (queue_.empty() || n < 0 || n > static_cast<int>(queue_.front().alert.buttons.size()))
        return false;
    Callback done = std::move(queue_.front().done);
    queue_.pop_front();
    if (done) done(n);
    return true;
}

bool AlertQueue::cancel(Id id) {
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
        if (it->id == id) {
            queue_.erase(it);
            return true;
        }
    }
    return false;
}

bool AlertQueue::handleKey(const std::string& keyName) {
    if (queue_.empty()) return false;
    if (keyName == "back") return answer(DISMISSED);
    // Cutting the seven characters of the prefix turns "keypad 2" into "2". Digits up to 3 pass
    // here, but answer() still refuses one beyond the shown alert's buttons, so "3" on a
    // one-button alert returns false.
    std::string k = keyName;
    if (k.rfind("keypad ", 0) == 0) k = k.substr(7);
    if (k.size() == 1 && k[0] >= '1' && k[0] <= '3') return answer(k[0] - '0');
    return false;
}

}  // namespace iq::platform
