// Developer helper: opens a file of the resource folder, decoding it when it is JSON.
#pragma once

#include <fstream>
#include <memory>
#include <string>

#include "framework/u.hpp"
#include "platform/Value.hpp"

namespace iq {

// An open resource file, for the files `load` does not decode.
class ResourceFile : public Object {
public:
    explicit ResourceFile(const std::string& path) : stream(path, std::ios::binary) {}
    std::ifstream stream;
};

// A JSON text as a Value: objects become tables (keys in file order), arrays lists from 1,
// null nil. Throws AppError "Bad JSON file: <reason>" when it does not parse.
Value decodeJson(const std::string& text);

// The file at a path of the resource folder: decoded when the path ends in "json",
// otherwise a ResourceFile open for reading. Throws AppError naming the path and the
// system's reason when it cannot be opened; paths that leave the resource folder are refused.
Value load(App& app, const std::string& path);

}  // namespace iq
