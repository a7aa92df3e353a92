#include "platform/Mask.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/DisplayObject.hpp"
#include "platform/Renderer.hpp"

namespace iq::platform {

std::shared_ptr<Mask> Mask::load(const std::filesystem::path& path) {
    SDL_Surface* raw = IMG_Load(path.string().c_str());
    if (!raw) {
        SDL_Log("mask %s not loaded: %s", path.string().c_str(), IMG_GetError());
        return nullptr;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!s) return nullptr;
    std::vector<std::uint8_t> levels(static_cast<std::size_t>(s->w) * s->h);
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(
                                                               s->pixels) +
                                                           y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            std::uint32_t p = row[x];
            double a = (p >> 24) & 0xFF, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            double lum = (0.299 * r + 0.587 * g + 0.114 * b) * a / 255.0;
            levels[static_cast<std::size_t>(y) * s->w + x] =
                static_cast<std::uint8_t>(std::clamp(lum + 0.5, 0.0, 255.0));
        }
    }
    auto m = fromLevels(s->w, s->h, std::move(levels));
    SDL_FreeSurface(s);
    return m;
}

std::shared_ptr<Mask> Mask::fromLevels(int width, int height, std::vector<std::uint8_t> levels) {
    static std::atomic<std::uint64_t> serials{0};
    auto m = std::make_shared<Mask>();
    m->serial_ = ++serials;
    m->width_ = std::max(0, width);
    m->height_ = std::max(0, height);
    levels.resize(static_cast<std::size_t>(m->width_) * m->height_, 0);
    m->levels_ = std::move(levels);
    return m;
}

std::uint8_t Mask::at(double mx, double my) const {
    if (!(mx >= 0 && my >= 0 && mx < width_ && my < height_)) return 0;
    auto x = static_cast<std::size_t>(mx), y = static_cast<std::size_t>(my);
    return levels_[y * static_cast<std::size_t>(width_) + x];
}

namespace {

Rect intersect(const Rect& a, const Rect& b) {
    double l = std::max(a.x, b.x), t = std::max(a.y, b.y);
    double r = std::min(a.right(), b.right()), bt = std::min(a.bottom(), b.bottom());
    if (r <= l || bt <= t) return {l, t, 0, 0};
    return {l, t, r - l, bt - t};
}

}  // namespace

void drawMasked(Renderer& r, DisplayObject& obj, const Affine& parentTransform,
                double parentAlpha) {
    const Mask& m = *obj.mask;
    const Affine t = parentTransform * obj.localTransform();
    if (t.determinant() == 0 || obj.maskScaleX == 0 || obj.maskScaleY == 0) return;
    // Only where both the object and the mask picture are can anything show.
    Rect maskRect{obj.maskX - m.width() * std::abs(obj.maskScaleX) / 2,
                  obj.maskY - m.height() * std::abs(obj.maskScaleY) / 2,
                  m.width() * std::abs(obj.maskScaleX), m.height() * std::abs(obj.maskScaleY)};
    Rect local = intersect(obj.localBounds(), maskRect);
    if (local.w <= 0 || local.h <= 0) return;
    Rect dev = intersect(t.mapRect(local), {0, 0, static_cast<double>(r.pixelWidth()),
                                            static_cast<double>(r.pixelHeight())});
    int x0 = static_cast<int>(std::floor(dev.x)), y0 = static_cast<int>(std::floor(dev.y));
    int x1 = static_cast<int>(std::ceil(dev.right()));
    int y1 = static_cast<int>(std::ceil(dev.bottom()));
    int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) return;

    // The pixel buffers are kept from one masked drawing to the next.
    static std::vector<std::uint32_t> px, darken;
    // Looked over for changes, the layer comes back empty: what the mask does to it
    // depends on the mask and where it lies.
    if (r.lookingOver())
        r.note(m.serial(), t, obj.maskX, obj.maskY, obj.maskScaleX, obj.maskScaleY);
    r.pushLayer(x0, y0, w, h);
    obj.draw(r, Affine::translate(-x0, -y0) * parentTransform, parentAlpha);
    r.popLayer(px);
    if (px.empty()) return;

    // Drawn onto a transparent layer, the pixels hold colour already multiplied by alpha
    // (additive drawing adds colour and leaves alpha). The mask scales colour and alpha alike;
    // the layer then goes onto the screen the same way: the screen is darkened by the layer's
    // alpha, then its colour is added.
    const Affine inv = t.inverse();
    const double halfW = m.width() / 2.0, halfH = m.height() / 2.0;
    auto maskX = [&](double lx) { return (lx - obj.maskX) / obj.maskScaleX + halfW; };
    auto maskY = [&](double ly) { return (ly - obj.maskY) / obj.maskScaleY + halfH; };
    auto scale = [](std::uint32_t p, std::uint32_t level) -> std::uint32_t {
        if (level == 0) return 0;
        auto scaled = [level](std::uint32_t c) { return (c * level + 127) / 255; };
        return scaled(p >> 24) << 24 | scaled((p >> 16) & 0xFF) << 16 |
               scaled((p >> 8) & 0xFF) << 8 | scaled(p & 0xFF);
    };
    bool any = false;
    if (inv.b == 0 && inv.c == 0) {
        // Neither turned nor slanted: a column of the layer meets one column of the mask
        // picture and a row one row, found once each (the same sums as point by point).
        static std::vector<int> columns;
        columns.resize(static_cast<std::size_t>(w));
        for (int i = 0; i < w; ++i) {
            const double mx = maskX(inv.apply(x0 + i + 0.5, y0 + 0.5).x);
            columns[static_cast<std::size_t>(i)] =
                mx >= 0 && mx < m.width() ? static_cast<int>(mx) : -1;
        }
        for (int j = 0; j < h; ++j) {
            std::uint32_t* row = px.data() + static_cast<std::size_t>(j) * w;
            const double my = maskY(inv.apply(x0 + 0.5, y0 + j + 0.5).y);
            const std::uint8_t* levels =
                my >= 0 && my < m.height() ? m.row(static_cast<int>(my)) : nullptr;
            for (int i = 0; i < w; ++i) {
                const std::uint32_t p = row[i];
                if (p == 0) continue;
                const int col = columns[static_cast<std::size_t>(i)];
                const std::uint32_t level = levels && col >= 0 ? levels[col] : 0;
                if (level != 255) row[i] = scale(p, level);
                any = any || row[i] != 0;
            }
        }
    } else {
        for (int j = 0; j < h; ++j) {
            std::uint32_t* row = px.data() + static_cast<std::size_t>(j) * w;
            for (int i = 0; i < w; ++i) {
                const std::uint32_t p = row[i];
                if (p == 0) continue;
                const Point l = inv.apply(x0 + i + 0.5, y0 + j + 0.5);
                const std::uint32_t level = m.at(maskX(l.x), maskY(l.y));
                if (level != 255) row[i] = scale(p, level);
                any = any || row[i] != 0;
            }
        }
    }
    if (!any) return;
    if (r.compositeOntoScreen(x0, y0, w, h, px)) return;
    darken.resize(px.size());
    for (std::size_t k = 0; k < px.size(); ++k) {
        const std::uint32_t keep = 255 - (px[k] >> 24);
        darken[k] = 0xFF000000u | (keep << 16) | (keep << 8) | keep;
        px[k] |= 0xFF000000u;
    }
    r.drawPixels(x0, y0, w, h, darken, Renderer::PixelOp::Multiply);
    r.drawPixels(x0, y0, w, h, px, Renderer::PixelOp::Add);
}

}  // namespace iq::platform
