// The synchronous event bus. Listeners register per category and run in registration order
// on a snapshot of the list taken when the dispatch begins; dispatch is re-entrant. A
// listener's identity is the handle returned when it was made: registering the same handle
// twice under one category changes nothing.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/core/Scope.hpp"
#include "framework/events/AppEvent.hpp"
#include "framework/u.hpp"

namespace iq::platform {
class EventLog;
}

namespace iq {

using Listener = std::function<void(const AppEvent&)>;
using ListenerRef = std::shared_ptr<const Listener>;

class Manager : public Module {
public:
    using Module::Module;

    // Makes a listener identity without registering it (to register one function under
    // several categories, or to remove it later).
    static ListenerRef listener(Listener fn);

    // Registers a new listener under the category (a name or a category constant) and
    // returns its handle; an empty function is ignored (null handle).
    ListenerRef addEventListener(std::string_view category, Listener fn);
    // Appends the handle unless that very handle is in the category's list already.
    void addEventListener(std::string_view category, const ListenerRef& l);
    // Removes the handle from the category's list; nothing when it is not there.
    void removeEventListener(std::string_view category, const ListenerRef& l);
    // Registers and puts the removal into the scope (safe after the bus is gone).
    ListenerRef listen(Scope& scope, std::string_view category, Listener fn);

    // Sends the event to the listeners of its name. An exception of a listener leaves the
    // dispatch: the later listeners of that dispatch do not run.
    void dispatchEvent(const AppEvent& e);

    bool hasListeners(std::string_view category) const;
    std::size_t listenerCount(std::string_view category) const;

    // A touch listener that swallows every touch: reports it handled, does nothing else.
    template <class... A>
    static bool killTouch(A&&...) {
        return true;
    }

    // Called once per dispatched event, before its listeners (the --events log).
    void setEventLog(std::function<void(const AppEvent&)> hook) { log_ = std::move(hook); }
    // Writes each event to the log as "frame name phase target fields", with the engine's
    // frame number; null detaches.
    void attachEventLog(std::shared_ptr<platform::EventLog> log);
    // A value as the log shows it: the same run gives the same text (tables and objects are
    // named by kind, never by address).
    static std::string describe(const Value& v);
    // The payload fields as "key=value" pairs separated by spaces, in table order.
    static std::string describeFields(const Table& fields);

private:
    // One category's listeners in registration order. A removed listener leaves a hole that
    // a later compaction closes, and `at` finds a listener's place, so that adding and
    // removing cost the same however many listeners a category has.
    struct Listeners {
        std::vector<ListenerRef> order;
        std::unordered_map<const Listener*, std::size_t> at;
        std::size_t holes = 0;
    };
    std::map<std::string, Listeners, std::less<>> lists_;
    std::function<void(const AppEvent&)> log_;
};

}  // namespace iq
