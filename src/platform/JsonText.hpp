// Reading the JSON texts the game keeps: in one pass over the text, in time linear in its
// size (an object's keys are found through an index while it is built, never by a search
// of the object), and with a bound on how deep arrays and objects may nest, so that no
// later walk of the value (writing it, copying it) can run out of stack.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace iq::platform {

class Files;

// The limits of every JSON file the game keeps in its documents folder.
inline constexpr std::uint64_t MAX_KEPT_JSON_BYTES = 1024 * 1024;
inline constexpr int MAX_KEPT_JSON_DEPTH = 64;

enum class JsonStatus { Ok, NotJson, TooDeep };

struct ParsedJson {
    nlohmann::ordered_json value{};  // null unless Ok
    JsonStatus status = JsonStatus::NotJson;
    bool ok() const { return status == JsonStatus::Ok; }
};

// Parses a whole text. Objects keep their keys in file order; a key written twice keeps
// its first place and its last value. More than maxDepth nested arrays and objects give
// TooDeep, anything that is not one JSON value NotJson.
ParsedJson parseJson(std::string_view text, int maxDepth);

// Merges `over` into `base`: objects member by member, any other value of `over` replacing
// the base's. The values of `over` are moved; linear in the sizes of both.
void overlayJson(nlohmann::ordered_json& base, nlohmann::ordered_json& over);

// A JSON object the game keeps in the documents folder, read with the limits above.
struct KeptJson {
    nlohmann::ordered_json value = nlohmann::ordered_json::object();
    // False when a file that could not be read is still in the way: nothing may be saved
    // over it this run.
    bool writable = true;
};

// Reads the file `name`; a missing file gives an empty object. A file that is there but
// cannot be used (not a plain file, too large, no JSON object, nested too deep) is moved
// aside as "<name>.unreadable" and the game goes on with an empty object; `who` names the
// reader in the console line.
KeptJson readKeptJson(const Files& files, const std::string& name, const char* who);

}  // namespace iq::platform
