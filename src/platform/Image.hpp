// Pictures: image sheets (one texture and a list of frames in sheet pixels, optionally drawn
// at a content size other than their pixel size) and the image object, which shows a whole
// image file or one frame of a sheet.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/DisplayObject.hpp"
#include "platform/Renderer.hpp"

namespace iq::platform {

struct SheetFrame {
    int x = 0, y = 0, width = 0, height = 0;  // sheet pixels
};

class ImageSheet {
public:
    // From an image file; null when the file cannot be read. A content size of 0 means the
    // sheet's pixel size: a 2x sheet given half its pixel size draws its frames at half size.
    static std::shared_ptr<ImageSheet> load(Renderer& r, const std::filesystem::path& path,
                                            std::vector<SheetFrame> frames,
                                            double contentWidth = 0, double contentHeight = 0);
    // From a texture made in code (it cannot be reloaded by another renderer).
    static std::shared_ptr<ImageSheet> fromTexture(TexturePtr tex, std::vector<SheetFrame> frames,
                                                   double contentWidth = 0,
                                                   double contentHeight = 0);

    int frameCount() const { return static_cast<int>(frames_.size()); }
    const SheetFrame& frame(int index1) const {
        return frames_[static_cast<std::size_t>(index1 - 1)];
    }
    bool hasFrame(int index1) const { return index1 >= 1 && index1 <= frameCount(); }
    // Content size of a frame.
    double frameWidth(int index1) const { return frame(index1).width * scaleX_; }
    double frameHeight(int index1) const { return frame(index1).height * scaleY_; }
    int pixelWidth() const { return pixelW_; }
    int pixelHeight() const { return pixelH_; }

    // Draws a frame so that it covers dst (own coordinates) under t.
    void drawFrame(Renderer& r, int index1, const Affine& t, const Rect& dst, double alpha,
                   BlendMode mode, const Color& tint = {});

private:
    const Texture* texture(Renderer& r);
    std::filesystem::path path_;
    TexturePtr tex_;
    std::vector<SheetFrame> frames_;
    int pixelW_ = 0, pixelH_ = 0;
    double scaleX_ = 1, scaleY_ = 1;  // content points per sheet pixel
};

using ImageSheetPtr = std::shared_ptr<ImageSheet>;

class Image : public DisplayObject {
public:
    // An image file at its pixel size (one pixel, one content point); null when unreadable.
    static std::shared_ptr<Image> make(Renderer& r, const std::filesystem::path& path);
    // An image file shown at width by height; null when unreadable.
    static std::shared_ptr<Image> makeRect(Renderer& r, const std::filesystem::path& path,
                                           double width, double height);
    // One frame of a sheet at the frame's content size; null for a frame the sheet lacks.
    static std::shared_ptr<Image> make(ImageSheetPtr sheet, int frameIndex1);

    Rect localBounds() const override { return {-w_ / 2, -h_ / 2, w_, h_}; }
    void setWidth(double w) override { w_ = w; }
    void setHeight(double h) override { h_ = h; }
    const ImageSheetPtr& sheet() const { return sheet_; }
    int frame() const { return frame_; }

    Color tint;  // multiplies the picture's colours (white leaves them); Prop::FillR..B
    double get(Prop p) const override;
    void set(Prop p, double v) override;
    void draw(Renderer& r, const Affine& parentTransform, double parentAlpha) override;

private:
    ImageSheetPtr sheet_;
    int frame_ = 1;
    double w_ = 0, h_ = 0;
};

}  // namespace iq::platform
