// A sprite sheet's frame table (one JSON file per sheet and resolution) and the name map the
// atlas looks frames up in: plain frames by their lower-cased base name, numbered runs
// ("bombPowerup0001.png" ...) by their run name with a frame count.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Image.hpp"

namespace iq {

struct FrameRect {
    int x = 0, y = 0, width = 0, height = 0;
};

struct SpriteFrame {
    std::string name;
    FrameRect spriteColorRect;
    FrameRect textureRect;
    int sourceWidth = 0, sourceHeight = 0;  // spriteSourceSize
    bool spriteTrimmed = false;
    bool textureRotated = false;
};

struct SpriteSheetData {
    std::vector<SpriteFrame> frames;  // a frame's number is its position, from 1

    // Reads a table; throws AppError naming the file when it is not one.
    static SpriteSheetData parse(const std::string& json, const std::string& fileName);
    std::vector<platform::SheetFrame> sheetFrames() const;
};

// How a frame name reads: its lower-cased base (or run) name, and its run number when it is
// numbered (every digit of the base standing at its end).
struct FrameName {
    std::string key;
    std::optional<int> run;
    static FrameName of(std::string_view frameName);
};

class NameMap {
public:
    explicit NameMap(const SpriteSheetData& data);

    // The frame of a name (case ignored); nothing when the map lacks it.
    std::optional<int> find(std::string_view name) const;
    // The frame of the first name in table order that contains the lower-cased name.
    std::optional<int> findContaining(std::string_view name) const;
    // A run's frame count (1 for a plain frame); nothing when the name is not a run.
    std::optional<int> runLength(std::string_view name) const;
    // Names (lower-cased) in the order of their frames.
    std::vector<std::string> names() const;

private:
    std::map<std::string, int> frames_;
    std::map<std::string, int> counts_;
};

std::string lowerCase(std::string_view s);

}  // namespace iq
