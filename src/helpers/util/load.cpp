/*
 * Turns a resource path into a Value, either a decoded JSON tree or an open stream. `load`
 * resolves and opens the file, then passes JSON text to `decodeJson`, which parses it under a
 * depth limit before `toValue` copies the tree into tables. Failures along the way are thrown as
 * AppError.
 */
#include "helpers/util/load.hpp"

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "framework/core/AppError.hpp"
#include "platform/Engine.hpp"
#include "platform/Files.hpp"
#include "platform/JsonText.hpp"

namespace iq {

namespace {

// How deep a layout or content file may nest; the conversion below walks it recursively.
constexpr int MAX_JSON_DEPTH = 256;

// Calls itself once per nesting level, so the parser's depth limit also bounds the stack used
// here.
Value toValue(const nlohmann::ordered_json& j) {
    switch (j.type()) {
        case nlohmann::ordered_json::value_t::boolean: return Value(j.get<bool>());
        // Every number becomes a double, so integers beyond 2^53 may lose their last digits.
        case nlohmann::ordered_json::value_t::number_integer:
        case nlohmann::ordered_json::value_t::number_unsigned:
        case nlohmann::ordered_json::value_t::number_float: return Value(j.get<double>());
        case nlohmann::ordered_json::value_t::string: return Value(j.get<std::string>());
        case nlohmann::ordered_json::value_t::array: {
            TablePtr t = Table::make();
            double i = 0;
            // The counter rises before use, so ["a", "b"] fills keys 1 and 2. A null element still
            // uses up its position.
            for (const auto& e : j) t->set(++i, toValue(e));
            return Value(t);
        }
        case nlohmann::ordered_json::value_t::object: {
            TablePtr t = Table::make();
            for (const auto& [k, v] : j.items()) t->set(k, toValue(v));
            return Value(t);
        }
        default: return {};
    }
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

Value decodeJson(const std::string& text) {
    platform::ParsedJson j = platform::parseJson(text, MAX_JSON_DEPTH);
    // Tested ahead of the general failure so that excessive nesting gets its own message.
    if (j.status == platform::JsonStatus::TooDeep)
        throw AppError("Bad JSON file: the text nests deeper than " +
                       std::to_string(MAX_JSON_DEPTH) + " levels");
    if (!j.ok()) throw AppError("Bad JSON file: the text is not JSON");
    return toValue(j.value);
}

Value load(App& app, const std::string& path) {
    std::filesystem::path full = app.engine().files().pathFor(path, platform::BaseDir::Resource);
    if (full.empty()) throw AppError(path + ": not a file of the resource folder");
    auto file = std::make_shared<ResourceFile>(full.string());
    if (!file->stream) throw AppError(path + ": " + std::strerror(errno));
    // The match is case-sensitive and needs no dot. Other files are returned with the stream still
    // at its start.
    if (!endsWith(path, "json")) return Value(file);
    // The extra parentheses stop this line from being parsed as a function declaration.
    std::string text((std::istreambuf_iterator<char>(file->stream)),
                     std::istreambuf_iterator<char>());
    return decodeJson(text);
}

}  // namespace iq
