// Packs the pictures of one sprite sheet into a single image and writes its frame table.
#pragma once

#include "Raster.hpp"

#include <string>
#include <vector>

namespace iq::art {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// One frame of a sheet: its name in the table ("ball.png") and where it ended up.
struct Frame {
    std::string name;
    Raster raster;
    Rect texture;   // where the frame lies in the sheet image
    Rect color;     // visible part inside the untrimmed picture (whole picture: no trimming)
};

// Frames are kept in byte order of their names so that numbered runs stand together and
// callers may address frames by number; this is the order of the frame table.
void sortFrames(std::vector<Frame>& frames);

// Places every frame in a sheet image with `padding` empty pixels between frames; returns
// the image size. The placement depends only on the frame sizes and their order.
struct SheetSize {
    int width = 0, height = 0;
};
SheetSize packFrames(std::vector<Frame>& frames, int padding);

// Composes the packed frames into one image and writes it as PNG.
void writeSheetImage(const std::vector<Frame>& frames, SheetSize size, const std::string& path);

// The frame table as JSON text (see docs/CONTENT.md, "Art").
std::string frameTableJson(const std::vector<Frame>& frames);

} // namespace iq::art
