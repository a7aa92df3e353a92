// The record that travels on the game's event bus: a category `name`, usually a `phase`, a
// `target` and the payload fields the sender adds. Ready records of a category (GAME.pause)
// are constexpr `EventRecord`s that convert to an AppEvent when sent.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/Value.hpp"

namespace iq {

// A ready record {name, phase} of an event category.
struct EventRecord {
    std::string_view name;
    std::string_view phase;
};

// Base of the category constants (GAME, DATA ...): holds the category name, so a constant
// can be given wherever a category is expected.
struct EventCategory {
    std::string_view name;
    constexpr operator std::string_view() const { return name; }  // NOLINT: on purpose
};

struct AppEvent {
    std::string name;
    std::string phase;  // empty: the event has no phase
    Value target;
    Table fields;  // further payload: value, quantity, collection, source, blockType ...

    AppEvent() = default;
    explicit AppEvent(std::string n, std::string p = {}, Value t = {})
        : name(std::move(n)), phase(std::move(p)), target(std::move(t)) {}
    AppEvent(const EventRecord& r)  // NOLINT: a ready record is sent as it is
        : name(r.name), phase(r.phase) {}
    AppEvent(const EventRecord& r, Value t) : name(r.name), phase(r.phase), target(std::move(t)) {}
    // A record of the category without a phase (the combo and power-up records).
    AppEvent(const EventCategory& c) : name(c.name) {}  // NOLINT: on purpose

    bool hasPhase() const { return !phase.empty(); }
    bool is(const EventRecord& r) const { return name == r.name && phase == r.phase; }

    // Adds a payload field; returns the event so that fields chain.
    AppEvent& with(const std::string& key, Value v) {
        if (key == "target")
            target = std::move(v);
        else
            fields.set(key, std::move(v));
        return *this;
    }
    // "name", "phase" (nil when none), "target" or a payload field.
    Value get(const std::string& key) const {
        if (key == "name") return Value(name);
        if (key == "phase") return phase.empty() ? Value() : Value(phase);
        if (key == "target") return target;
        return fields.get(key);
    }
    Value operator[](const std::string& key) const { return get(key); }
};

}  // namespace iq
