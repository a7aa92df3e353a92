// Bitmap masks: a picture whose brightness says how much of the masked object shows
// (white shows, black hides), and the offscreen pass that applies one while drawing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/Geometry.hpp"

namespace iq::platform {

class DisplayObject;
class Renderer;

class Mask {
public:
    // From an image file (transparent pixels count as black); null when it cannot be read.
    static std::shared_ptr<Mask> load(const std::filesystem::path& path);
    // From brightness values 0..255, row by row (missing values are black).
    static std::shared_ptr<Mask> fromLevels(int width, int height,
                                            std::vector<std::uint8_t> levels);

    int width() const { return width_; }
    int height() const { return height_; }
    // Brightness at a point of the mask picture, in its pixels from its top left corner;
    // 0 outside the picture.
    std::uint8_t at(double mx, double my) const;
    // The brightness values of row y (0 <= y < height()), left to right.
    const std::uint8_t* row(int y) const {
        return levels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    }
    // A number no other mask of the run has had (a freed mask's address may return).
    std::uint64_t serial() const { return serial_; }

private:
    int width_ = 0, height_ = 0;
    std::uint64_t serial_ = 0;
    std::vector<std::uint8_t> levels_;
};

// Draws obj into an offscreen layer, hides what its mask hides and puts the result on the
// current target.
void drawMasked(Renderer& r, DisplayObject& obj, const Affine& parentTransform,
                double parentAlpha);

}  // namespace iq::platform
