// Input files for headless runs: one event a line in content coordinates,
//   <frame> touch <began|moved|ended|cancelled> <x> <y>
//   <frame> key <name>                (down, then up, in that frame)
//   <frame> app <suspend|resume|exit>
// with blank lines and "#" comments allowed. Touches lie within the content area or the
// margins a letterboxed screen adds to it (its own size each side).
#pragma once

#include <cstdint>
#include <filesystem>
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

// The largest input file read.
inline constexpr std::uint64_t MAX_INPUT_SCRIPT_BYTES = 16 * 1024 * 1024;

// Error messages show the file's words and name with control bytes escaped.
InputScript parseInputScript(std::string_view text, const std::string& sourceName);
// Reads (at most maxBytes) and parses a file; a missing, unreadable or too large file, or a
// folder, is an error.
InputScript readInputScript(const std::filesystem::path& file,
                            std::uint64_t maxBytes = MAX_INPUT_SCRIPT_BYTES);

// Hands every event to the input queue, each for its frame.
void scheduleInputScript(Input& input, const std::vector<ScriptedInput>& events);

}  // namespace iq::platform
