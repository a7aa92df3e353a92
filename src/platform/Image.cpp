/*
 * Cuts a texture into frames and draws one of them stretched over a rectangle. An image object
 * owns or shares a sheet, remembers a frame number and its own size, and passes both on when it
 * draws. A whole picture is a sheet with a single frame. The sheet fetches its texture at each
 * draw, so one loaded from a file survives a change of renderer.
 */
#include "platform/Image.hpp"

#include <SDL.h>

namespace iq::platform {

std::shared_ptr<ImageSheet> ImageSheet::fromTexture(TexturePtr tex, std::vector<SheetFrame> frames,
                                                    double contentWidth, double contentHeight) {
    if (!tex) return nullptr;
    auto s = std::make_shared<ImageSheet>();
    // The size has to be read before tex is moved away below.
    s->pixelW_ = tex->width();
    s->pixelH_ = tex->height();
    s->tex_ = std::move(tex);
    s->frames_ = std::move(frames);
    // Each axis scales alone, and a content size of 0 leaves the scale at 1. A 1024 pixel wide
    // texture with content width 512 gets 0.5, so a 100 pixel frame reports a width of 50.
    if (contentWidth > 0 && s->pixelW_ > 0) s->scaleX_ = contentWidth / s->pixelW_;
    if (contentHeight > 0 && s->pixelH_ > 0) s->scaleY_ = contentHeight / s->pixelH_;
    return s;
}

std::shared_ptr<ImageSheet> ImageSheet::load(Renderer& r, const std::filesystem::path& path,
                                             std::vector<SheetFrame> frames, double contentWidth,
                                             double contentHeight) {
    auto s = fromTexture(r.imageTexture(path), std::move(frames), contentWidth, contentHeight);
    // The stored path is what lets texture() load again later.
    if (s) s->path_ = path;
    return s;
}

const Texture* ImageSheet::texture(Renderer& r) {
    if (tex_ && tex_->validFor(r)) return tex_.get();
    // Made by a renderer that is gone: a file-backed sheet loads again from its file.
    if (!path_.empty()) {
        auto t = r.imageTexture(path_);
        if (t) tex_ = t;
    }
    // A failed reload keeps the old texture, which must not reach this renderer; the next draw
    // tries the file again.
    return tex_ && tex_->validFor(r) ? tex_.get() : nullptr;
}

void ImageSheet::drawFrame(Renderer& r, int index1, const Affine& t, const Rect& dst,
                           double alpha, BlendMode mode, const Color& tint) {
    // frame() does not check its index, so this test must come first.
    if (!hasFrame(index1)) return;
    const Texture* tex = texture(r);
    if (!tex) return;
    const SheetFrame& f = frame(index1);
    SDL_Rect src{f.x, f.y, f.width, f.height};
    r.drawTexture(*tex, &src, t, dst, alpha, mode, tint);
}

std::shared_ptr<Image> Image::make(Renderer& r, const std::filesystem::path& path) {
    auto tex = r.imageTexture(path);
    if (!tex) return nullptr;
    return makeRect(r, path, tex->width(), tex->height());
}

std::shared_ptr<Image> Image::makeRect(Renderer& r, const std::filesystem::path& path,
                                       double width, double height) {
    auto tex = r.imageTexture(path);
    if (!tex) return nullptr;
    // The frame spans the file's real pixels, while width and height only set the drawn size, so
    // the picture is stretched.
    SheetFrame whole{0, 0, tex->width(), tex->height()};
    auto sheet = ImageSheet::load(r, path, {whole});
    if (!sheet) return nullptr;
    auto img = std::make_shared<Image>();
    img->sheet_ = std::move(sheet);
    img->w_ = width;
    img->h_ = height;
    return img;
}

std::shared_ptr<Image> Image::make(ImageSheetPtr sheet, int frameIndex1) {
    if (!sheet || !sheet->hasFrame(frameIndex1)) return nullptr;
    auto img = std::make_shared<Image>();
    // Sizes are taken while sheet still holds the pointer; it is moved out below.
    img->w_ = sheet->frameWidth(frameIndex1);
    img->h_ = sheet->frameHeight(frameIndex1);
    img->frame_ = frameIndex1;
    img->sheet_ = std::move(sheet);
    return img;
}

double Image::get(Prop p) const {
    switch (p) {
        case Prop::FillR: return tint.r;
        case Prop::FillG: return tint.g;
        case Prop::FillB: return tint.b;
        default: return DisplayObject::get(p);
    }
}

void Image::set(Prop p, double v) {
    switch (p) {
        case Prop::FillR: tint.r = v; break;
        case Prop::FillG: tint.g = v; break;
        case Prop::FillB: tint.b = v; break;
        default: DisplayObject::set(p, v);
    }
}

void Image::draw(Renderer& r, const Affine& parentTransform, double parentAlpha) {
    if (!isVisible || removed_ || !sheet_) return;
    // Alpha multiplies down the tree: a parent at 0.5 and an image at 0.5 draw at 0.25.
    const double a = parentAlpha * alpha;
    if (a <= 0) return;
    sheet_->drawFrame(r, frame_, parentTransform * localTransform(), localBounds(), a, blendMode,
                      tint);
}

}  // namespace iq::platform
