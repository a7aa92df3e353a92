// The counters of a run (episode, round, lives, score and the round's tallies); every change
// is announced on the bus as {name "inventory", target key, value "added"/"removed",
// quantity = the new value}.
#pragma once

#include <optional>
#include <string>

#include "framework/u.hpp"
#include "platform/Value.hpp"

namespace iq {

class Inventory : public Module {
public:
    using Module::Module;

    // A key with a truthy value: overwrite sets the quantity, a flag becomes true, a number
    // grows by the quantity. An absent or false key becomes the quantity (true without one).
    void add(const std::string& key, std::optional<double> quantity = std::nullopt,
             bool overwrite = false);
    // A flag becomes false; a number shrinks by the quantity, not below 0 (to 0 without a
    // quantity). An absent or false key stays; the event is sent in every case.
    void remove(const std::string& key, std::optional<double> quantity = std::nullopt);
    // The value, or 0 when the key is absent or false.
    Value get(const std::string& key) const;
    double number(const std::string& key) const { return get(key).asNumber(0); }
    const Table& all() const { return counters_; }

    // Without an amount adds 1 to `score`; else add("score", amount, overwrite).
    void score(std::optional<double> amount = std::nullopt, bool overwrite = false);
    void addLife(double count = 1) { add("lives", count); }
    void loseLife(double count = 1) { remove("lives", count); }
    double getLives() const { return number("lives"); }
    double getScore() const { return number("score"); }

private:
    void announce(const std::string& key, const char* what);
    Table counters_;
};

}  // namespace iq
