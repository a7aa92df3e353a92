// The ranked objective sets as read from "model/objectives.json": set N is rank N, and each
// objective describes, as patterns over the event bus, which events count towards it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Value.hpp"

namespace iq {

// A field of a pattern or condition with the value it is compared against.
using PatternField = std::pair<std::string, Value>;

// An event category and the fields an event of it must carry. A pattern with no field
// besides its name never matches.
struct EventPattern {
    std::string name;
    std::vector<PatternField> fields;
};

// A condition on one entry of the in-memory registry: every field compared by the operator.
struct StateCondition {
    std::string key;
    std::string op;  // "==", ">=", "<=", ">", "<"; any other compares nothing
    std::vector<PatternField> fields;
};

struct ObjectiveRecord {
    std::string key;   // the objective's key in the language table
    std::string name;  // its text in the current language (the key when it has none)
    std::vector<EventPattern> trigger;
    std::vector<EventPattern> start;
    std::vector<EventPattern> stop;
    bool chained = false;
    bool consecutive = false;
    bool persist = false;
    int goal = 1;
    std::vector<StateCondition> state;
};

using ObjectiveSet = std::vector<ObjectiveRecord>;
// Sets in rank order: element 0 is set 1.
using ObjectivesModel = std::vector<ObjectiveSet>;

struct ObjectivesRead {
    ObjectivesModel model;
    std::string error;  // empty when the text was a valid model
    std::vector<std::string> missingNames;  // keys the language table lacks
};

// The display name of an objective key, or nothing when the table has no text for it.
using ObjectiveNamer = std::function<std::optional<std::string>(const std::string& key)>;

// Reads a model. Any fault of the file (not JSON, set keys other than "1".."n", a record
// without triggers, a pattern without a name, fields of the wrong type) gives an empty model
// and the error; the message "Objectives: Bad JSON file" is kept for text that is not JSON.
ObjectivesRead readObjectivesModel(std::string_view json, const ObjectiveNamer& namer = {});

// Whether an event field equals a pattern's value: same type and same value.
bool patternValueEquals(const Value& eventValue, const Value& patternValue);

}  // namespace iq
