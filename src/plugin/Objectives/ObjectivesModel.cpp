/*
 * Turns the objectives' JSON text into sets of records, and accepts the file whole or not at all.
 * readObjectivesModel parses the text, puts the sets in numeric order and has readRecord build
 * each record, which leaves pattern lists, conditions and flags to the smaller readers. These
 * throw BadModel with the place of the fault, and the catch at the end empties the result and
 * keeps the message. Alongside the reader stands the strict comparison of an event's value with a
 * pattern's.
 */
#include "plugin/Objectives/ObjectivesModel.hpp"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "events.hpp"
#include "framework/events/Events.hpp"
#include "platform/JsonText.hpp"
#include "plugin/Objectives/Objectives.hpp"

namespace iq {

namespace {

using Json = nlohmann::ordered_json;

// A fault of the file; caught once at the top and turned into the read's error.
struct BadModel : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// How deep a model may nest: sets, records, lists of patterns and their fields.
constexpr int MAX_DEPTH = 64;

// The event categories the game sends on its bus: the framework's, the application's with
// and without a table, and the objectives' own.
bool isGameEvent(const std::string& name) {
    // Built once, at the first call, and kept for the later ones.
    static const std::set<std::string, std::less<>> names = [] {
        std::set<std::string, std::less<>> n;
        for (const EventNameTable* t :
             {&builtInEventTable(), &applicationEventTable(), &Objectives::eventTable()})
            for (const auto& row : *t) n.insert(row.category);
// Takes just the category out of each row of the untabled list, so events without a table pass the
// check too.
#define IQ_OBJECTIVES_CATEGORY(constant, type, category, listed, unlisted) n.insert(category);
        IQ_UNTABLED_EVENTS(IQ_OBJECTIVES_CATEGORY)
#undef IQ_OBJECTIVES_CATEGORY
        return n;
    }();
    return names.count(name) != 0;
}

// "1", "2", ... as a positive number; nothing for any other text.
std::optional<int> positionKey(const std::string& k) {
    // Six digits at most keep std::stoi in range, and refusing a leading zero gives each position
    // a single spelling: "12" is 12, while "0", "01" and "1234567" give nothing.
    if (k.empty() || k.size() > 6 || k[0] == '0') return std::nullopt;
    if (!std::all_of(k.begin(), k.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoi(k);
}

// Whole numbers become doubles like the others. Null, arrays and objects are refused, so a field
// holds a plain value.
Value scalar(const Json& j, const std::string& where) {
    if (j.is_string()) return Value(j.get<std::string>());
    if (j.is_boolean()) return Value(j.get<bool>());
    if (j.is_number()) return Value(j.get<double>());
    throw BadModel(where + " must be a text, a number or a boolean");
}

// A list written as an array, or as an object keyed "1", "2", ... (read in that order).
std::vector<const Json*> listItems(const Json& j, const std::string& where) {
    // The items point into j and are valid only as long as it lives.
    std::vector<const Json*> items;
    if (j.is_array()) {
        for (const auto& item : j) items.push_back(&item);
        return items;
    }
    if (!j.is_object()) throw BadModel(where + " must be a list");
    // The map sorts by number, so "10" comes after "9", which text order would not give. Gaps are
    // allowed here: the keys "1" and "3" yield two items.
    std::map<int, const Json*> byPosition;
    for (auto it = j.begin(); it != j.end(); ++it) {
        auto p = positionKey(it.key());
        if (!p) throw BadModel(where + " has the key \"" + it.key() + "\", not a position");
        byPosition[*p] = &it.value();
    }
    for (const auto& [p, item] : byPosition) items.push_back(item);
    return items;
}

// Reads each pattern's "name" as the event and its other keys as fields to match, in the order of
// the file. An empty list gives an empty result, and the caller decides whether that will do.
std::vector<EventPattern> patterns(const Json& j, const std::string& where) {
    std::vector<EventPattern> out;
    for (const Json* item : listItems(j, where)) {
        if (!item->is_object()) throw BadModel(where + " holds a pattern that is no object");
        EventPattern p;
        for (auto it = item->begin(); it != item->end(); ++it) {
            if (it.key() == "name") {
                if (!it.value().is_string()) throw BadModel(where + ": a name must be a text");
                p.name = it.value().get<std::string>();
            } else {
                p.fields.emplace_back(it.key(), scalar(it.value(), where + "." + it.key()));
            }
        }
        // Catches both a missing name and an empty one.
        if (p.name.empty()) throw BadModel(where + " holds a pattern without a name");
        // A misspelt event would otherwise load without complaint and leave the objective waiting
        // for something that cannot come.
        if (!isGameEvent(p.name))
            throw BadModel(where + " names the event \"" + p.name + "\", which the game never sends");
        out.push_back(std::move(p));
    }
    return out;
}

// Makes one condition per key. "operator" is set apart from the compared fields; when it is
// absent, c.op keeps its default.
std::vector<StateCondition> conditions(const Json& j, const std::string& where) {
    if (!j.is_object()) throw BadModel(where + " must be an object");
    std::vector<StateCondition> out;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!it.value().is_object()) throw BadModel(where + "." + it.key() + " must be an object");
        StateCondition c;
        c.key = it.key();
        for (auto f = it.value().begin(); f != it.value().end(); ++f) {
            if (f.key() == "operator") {
                if (!f.value().is_string()) throw BadModel(where + ": an operator must be a text");
                c.op = f.value().get<std::string>();
            } else {
                c.fields.emplace_back(f.key(), scalar(f.value(), where + "." + f.key()));
            }
        }
        out.push_back(std::move(c));
    }
    return out;
}

// An absent or null field counts as false. Other types are refused, so the text "true" is an error
// rather than a silent false.
bool flag(const Json& record, const char* field, const std::string& where) {
    auto it = record.find(field);
    if (it == record.end() || it->is_null()) return false;
    if (!it->is_boolean()) throw BadModel(where + "." + field + " must be true or false");
    return it->get<bool>();
}

ObjectiveRecord readRecord(const std::string& key, const Json& j, const std::string& where) {
    if (!j.is_object()) throw BadModel(where + " must be an object");
    ObjectiveRecord r;
    r.key = key;
    auto trigger = j.find("trigger");
    if (trigger == j.end()) throw BadModel("Objective " + key + " is missing a table of trigger events!");
    r.trigger = patterns(*trigger, where + ".trigger");
    // An empty trigger list is refused with the same message as an absent one, since nothing could
    // ever count towards the goal.
    if (r.trigger.empty()) throw BadModel("Objective " + key + " is missing a table of trigger events!");
    // Without these keys the lists stay empty. A key that is present must hold a list, so null is
    // an error here, unlike for the flags below.
    if (auto s = j.find("start"); s != j.end()) r.start = patterns(*s, where + ".start");
    if (auto s = j.find("stop"); s != j.end()) r.stop = patterns(*s, where + ".stop");
    r.chained = flag(j, "chained", where);
    r.consecutive = flag(j, "consecutive", where);
    r.persist = flag(j, "persist", where);
    if (auto g = j.find("goal"); g != j.end()) {
        if (!g->is_number()) throw BadModel(where + ".goal must be a number");
        double goal = g->get<double>();
        // The range is tested first, so the cast to int sees only values that fit. 2.5 fails
        // because the cast gives 2; 3.0 passes as 3; the upper limit is a million.
        if (goal < 1 || goal > 1e6 || goal != static_cast<int>(goal))
            throw BadModel(where + ".goal must be a whole number of at least 1");
        r.goal = static_cast<int>(goal);
    }
    if (auto s = j.find("state"); s != j.end()) r.state = conditions(*s, where + ".state");
    return r;
}

}  // namespace

// The kinds must agree before the values are compared, so the number 1 does not match the text
// "1".
bool patternValueEquals(const Value& eventValue, const Value& patternValue) {
    if (eventValue.kind() != patternValue.kind()) return false;
    return eventValue == patternValue;
}

// Returns either a model with an empty error or an error with an empty model. Without a namer the
// keys serve as names.
ObjectivesRead readObjectivesModel(std::string_view json, const ObjectiveNamer& namer) {
    ObjectivesRead out;
    platform::ParsedJson parsed = platform::parseJson(json, MAX_DEPTH);
    const Json& root = parsed.value;
    if (!parsed.ok() || !root.is_object()) {
        out.error = "Objectives: Bad JSON file";
        return out;
    }
    try {
        // Sorts the sets by number whatever their order in the file. The pointers lead into
        // parsed, which outlives the loop.
        std::map<int, const Json*> sets;
        for (auto it = root.begin(); it != root.end(); ++it) {
            auto n = positionKey(it.key());
            if (!n) throw BadModel("the set key \"" + it.key() + "\" is not a number from 1");
            sets[*n] = &it.value();
        }
        int expected = 1;
        for (const auto& [n, set] : sets) {
            // Sets must run from 1 without a gap, because set n is later found at index n - 1.
            // With the keys 1, 2 and 4, the third round expects 3 and reports it missing.
            if (n != expected) throw BadModel("set " + std::to_string(expected) + " is missing");
            ++expected;
            if (!set->is_object()) throw BadModel("set " + std::to_string(n) + " must be an object");
            ObjectiveSet records;
            for (auto it = set->begin(); it != set->end(); ++it) {
                std::string where = "set " + std::to_string(n) + " \"" + it.key() + "\"";
                ObjectiveRecord r = readRecord(it.key(), it.value(), where);
                // The key stands in as the name until the namer supplies a text; keys it has none
                // for are also listed in missingNames.
                r.name = r.key;
                if (namer) {
                    if (auto text = namer(r.key))
                        r.name = *text;
                    else
                        out.missingNames.push_back(r.key);
                }
                // Records keep the file's order, which ordered_json preserves, so an objective's
                // position is its place in the file. Moving one there changes which stored flag
                // belongs to it.
                records.push_back(std::move(r));
            }
            out.model.push_back(std::move(records));
        }
    } catch (const BadModel& e) {
        // Sets read before the fault are dropped too, so that no caller gets half a model.
        out.model.clear();
        out.missingNames.clear();
        out.error = std::string("Objectives: ") + e.what();
    } catch (const nlohmann::json::exception& e) {
        // Faults raised by the JSON library itself end the same way, under the general message.
        out.model.clear();
        out.missingNames.clear();
        out.error = "Objectives: Bad JSON file";
    }
    return out;
}

}  // namespace iq
