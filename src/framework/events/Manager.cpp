/*
 * Keeps listeners by category and calls those of an event's name one after another before
 * dispatchEvent returns. Each category pairs an ordered vector with a map from listener address to
 * position, and adding, removing and compacting must keep the two in step. A dispatch works on a
 * copy of the vector, so a listener may add, remove or dispatch while it runs.
 */
#include "framework/events/Manager.hpp"

#include <algorithm>

#include "platform/Engine.hpp"
#include "platform/EventLog.hpp"

namespace iq {

ListenerRef Manager::listener(Listener fn) {
    if (!fn) return nullptr;
    return std::make_shared<const Listener>(std::move(fn));
}

ListenerRef Manager::addEventListener(std::string_view category, Listener fn) {
    ListenerRef ref = listener(std::move(fn));
    addEventListener(category, ref);
    return ref;
}

void Manager::addEventListener(std::string_view category, const ListenerRef& l) {
    if (!l) return;
    auto it = lists_.find(category);
    if (it == lists_.end()) it = lists_.emplace(std::string(category), Listeners{}).first;
    Listeners& list = it->second;
    // The new position is the current size, taken before the push. A handle already present is not
    // inserted and keeps its place. The pointer held in `order` keeps the listener alive, so the
    // address used as key cannot be reused meanwhile.
    if (list.at.try_emplace(l.get(), list.order.size()).second) list.order.push_back(l);
}

void Manager::removeEventListener(std::string_view category, const ListenerRef& l) {
    auto it = lists_.find(category);
    if (it == lists_.end() || !l) return;
    Listeners& list = it->second;
    auto found = list.at.find(l.get());
    if (found == list.at.end()) return;
    // Emptying the slot instead of erasing it leaves the other positions in `at` valid.
    list.order[found->second] = nullptr;
    list.at.erase(found);
    // With four slots the first two removals return here; the third (3 > 2) compacts the list to
    // one slot.
    if (++list.holes <= list.order.size() / 2) return;
    // More holes than listeners: close them, keeping the order.
    std::size_t next = 0;
    for (std::size_t i = 0; i < list.order.size(); ++i) {
        if (!list.order[i]) continue;
        // Must come before the move below, which empties the slot the address is read from.
        list.at[list.order[i].get()] = next;
        if (i != next) list.order[next] = std::move(list.order[i]);
        ++next;
    }
    list.order.resize(next);
    list.holes = 0;
}

ListenerRef Manager::listen(Scope& scope, std::string_view category, Listener fn) {
    ListenerRef ref = addEventListener(category, std::move(fn));
    if (ref) {
        // The scope holds the bus weakly, so it does not keep it alive, and the removal is skipped
        // once it is gone.
        std::weak_ptr<Module> bus = weak_from_this();
        scope.defer([bus, cat = std::string(category), ref] {
            if (auto m = bus.lock())
                std::static_pointer_cast<Manager>(m)->removeEventListener(cat, ref);
        });
    }
    return ref;
}

void Manager::dispatchEvent(const AppEvent& e) {
    if (log_) log_(e);
    auto it = lists_.find(e.name);
    if (it == lists_.end()) return;
    // The snapshot decides who hears this event: later additions wait for the next one,
    // removals made meanwhile still hear it.
    const std::vector<ListenerRef> snapshot = it->second.order;
    for (const auto& l : snapshot)
        if (l) (*l)(e);
}

void Manager::attachEventLog(std::shared_ptr<platform::EventLog> log) {
    if (!log) {
        log_ = nullptr;
        return;
    }
    platform::Engine& engine = app().engine();
    // The hook shares ownership of the log but refers to the engine, which must outlive the App.
    log_ = [log, &engine](const AppEvent& e) {
        log->write(engine.clock().frame(), e.name, e.phase, describe(e.target),
                   describeFields(e.fields));
    };
}

std::string Manager::describe(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Nil:
            return "";
        case Value::Kind::Table:
            return "table";
        case Value::Kind::Object:
            return "object";
        default:
            return v.toString();
    }
}

std::string Manager::describeFields(const Table& fields) {
    std::string out;
    fields.forEach([&](const Table::Key& k, const Value& v) {
        if (!out.empty()) out += ' ';
        out += Table::keyText(k) + "=" + describe(v);
    });
    return out;
}

bool Manager::hasListeners(std::string_view category) const {
    return listenerCount(category) != 0;
}

std::size_t Manager::listenerCount(std::string_view category) const {
    auto it = lists_.find(category);
    // Counts `at`, since `order` may contain holes.
    return it == lists_.end() ? 0 : it->second.at.size();
}

}  // namespace iq
