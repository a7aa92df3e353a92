// Input files for headless runs: one event a line in content coordinates,
//   <frame> touch <began|moved|ended|cancelled> <x> <y>
//   <frame> key <name>                (down, then up, in that frame)
//   <frame> app <suspend|resume|exit>
// with blank lines and "#" comments allowed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Input.hpp"

namespace iq::platform {

struct ScriptedInput {
    enum class Kind { Touch, Key, App };
    std::int64_t frame = 0;
    Kind kind = Kind::Touch;
    TouchPhase phase = TouchPhase::Began;
    double x = 0, y = 0;
    std::string keyName{};
    Lifecycle life = Lifecycle::Suspend;
    int line = 0;  // where it stood in the file
};

struct InputScript {
    std::vector<ScriptedInput> events{};
    std::string error{};  // "<source>:<line>: <what is wrong>"; empty when it read well
    bool ok() const { return error.empty(); }
};

InputScript parseInputScript(std::string_view text, const std::string& sourceName);

// Hands every event to the input queue, each for its frame.
void scheduleInputScript(Input& input, const std::vector<ScriptedInput>& events);

}  // namespace iq::platform
