#include "platform/Renderer.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/Engine.hpp"
#include "platform/Files.hpp"
#include "platform/Group.hpp"
#include "platform/Stage.hpp"
#include "platform/WindowSize.hpp"

namespace iq::platform {

namespace {

SDL_BlendMode sdlBlend(BlendMode m) {
    return m == BlendMode::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

float px(double v) { return static_cast<float>(v); }

// An SDL stream that appends everything written to a string, so that a picture is encoded
// whole before any byte reaches its file.
SDL_RWops* memorySink(std::string& out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &out;
    rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
    rw->seek = [](SDL_RWops* ctx, Sint64 offset, int whence) -> Sint64 {
        auto* s = static_cast<std::string*>(ctx->hidden.unknown.data1);
        if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END))
            return static_cast<Sint64>(s->size());
        return SDL_SetError("a memory sink cannot seek");
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* ctx, const void* p, size_t size, size_t n) -> size_t {
        static_cast<std::string*>(ctx->hidden.unknown.data1)
            ->append(static_cast<const char*>(p), size * n);
        return n;
    };
    rw->close = [](SDL_RWops* ctx) -> int {
        SDL_FreeRW(ctx);
        return 0;
    };
    return rw;
}

}  // namespace

Texture::~Texture() {
    if (sdl_) SDL_DestroyTexture(sdl_);
}

Renderer::Renderer(Engine& e) : engine_(e) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    const auto& o = engine_.options();
    int w = std::max(1, o.width), h = std::max(1, o.height);
    if (engine_.headless()) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!surface_) throw std::runtime_error(std::string("No surface: ") + SDL_GetError());
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
    } else {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            throw std::runtime_error(std::string("No video: ") + SDL_GetError());
        videoStarted_ = true;
        if (o.fitWindowToDesktop) {
            const WindowSize usable = usableDesktopArea();
            if (usable.width > 0 && usable.height > 0) {
                const WindowSize fit = fittingWindowSize(usable.width, usable.height);
                w = fit.width;
                h = fit.height;
            }
        }
        window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_RESIZABLE);
        if (!window_) throw std::runtime_error(std::string("No window: ") + SDL_GetError());
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) throw std::runtime_error(std::string("No renderer: ") + SDL_GetError());
    if (TTF_Init() == 0) ttfStarted_ = true;
    IMG_Init(IMG_INIT_PNG);
}

Renderer::~Renderer() {
    // Textures first: SDL frees a renderer's textures with it, and objects may still hold ours.
    for (auto& w : textures_)
        if (auto t = w.lock()) {
            SDL_DestroyTexture(t->sdl_);
            t->sdl_ = nullptr;
        }
    images_.clear();
    for (auto& [key, f] : fonts_) TTF_CloseFont(f);
    fonts_.clear();
    if (ttfStarted_) TTF_Quit();
    for (auto& l : layers_) SDL_DestroyTexture(l.target);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The screen's size, also while a layer is the render target (SDL then reports the
// layer's size), so that texts and shapes drawn into a layer keep the screen's density.
int Renderer::pixelWidth() const {
    if (!layers_.empty()) return layers_.front().screenW;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int Renderer::pixelHeight() const {
    if (!layers_.empty()) return layers_.front().screenH;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

void Renderer::present() {
    const std::int64_t frame = engine_.clock().frame();
    auto [first, last] = captures_.equal_range(frame);
    const bool due = first != last;
    if (!windowed() && !due) return;
    drawStage();
    for (auto it = first; it != last; ++it) savePng(it->second);
    captures_.erase(first, last);
    if (windowed()) SDL_RenderPresent(renderer_);
}

void Renderer::requestCapture(std::int64_t frame, std::filesystem::path png) {
    captures_.emplace(frame, std::move(png));
}

bool Renderer::captureNow(const std::filesystem::path& png) {
    drawStage();
    return savePng(png);
}

void Renderer::drawFrame() { drawStage(); }

void Renderer::drawStage() {
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    auto root = engine_.stage().root();
    if (root) root->render(*this, letterbox().contentToDevice(), 1.0);
    // A mask that failed half-way must not leave later drawing in its layer.
    while (!layers_.empty()) popLayer();
}

bool Renderer::savePng(const std::filesystem::path& png) {
    int w = pixelWidth(), h = pixelHeight();
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!shot) {
        captureErrors_.push_back("cannot write the capture " + png.string() + ": " +
                                 SDL_GetError());
        return false;
    }
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels,
                                   shot->pitch) == 0;
    // The screen is opaque; keep the file so too, whatever the blending left in alpha.
    if (ok) {
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(shot->pixels) +
                                                         y * shot->pitch);
            for (int x = 0; x < w; ++x) row[x] |= 0xFF000000u;
        }
    }
    std::string bytes, error;
    // The program itself refuses a capture into a folder that does not exist; tests and
    // tools name folders of their own build tree.
    std::error_code ec;
    if (ok && png.has_parent_path()) std::filesystem::create_directories(png.parent_path(), ec);
    if (ok) {
        SDL_RWops* sink = memorySink(bytes);
        ok = sink && IMG_SavePNG_RW(shot, sink, 1) == 0;
        if (!ok) error = SDL_GetError();
    } else {
        error = SDL_GetError();
    }
    SDL_FreeSurface(shot);
    if (ok) ok = Files::writeFileDirect(png, bytes, &error);
    if (!ok) captureErrors_.push_back("cannot write the capture " + png.string() + ": " + error);
    return ok;
}

Color Renderer::readPixel(int x, int y) {
    if (x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) return {0, 0, 0, 255};
    std::uint32_t p = 0;
    SDL_Rect r{x, y, 1, 1};
    if (surface_ && layers_.empty()) {
        SDL_RenderFlush(renderer_);
        p = *reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(
                                                        surface_->pixels) +
                                                    y * surface_->pitch + x * 4);
    } else {
        SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_ARGB8888, &p, 4);
    }
    return {static_cast<double>((p >> 16) & 0xFF), static_cast<double>((p >> 8) & 0xFF),
            static_cast<double>(p & 0xFF), 255};
}

TexturePtr Renderer::adopt(SDL_Texture* t, int w, int h) {
    if (!t) return nullptr;
    auto out = std::make_shared<Texture>(Texture::Key{}, t, this, w, h);
    if (textures_.size() >= pruneAt_) {
        std::erase_if(textures_, [](const std::weak_ptr<Texture>& w) { return w.expired(); });
        pruneAt_ = std::max<std::size_t>(256, textures_.size() * 2);
    }
    textures_.push_back(out);
    return out;
}

namespace {

bool surfaceOpaque(SDL_Surface* s) {
    if (SDL_HasColorKey(s)) return false;  // its keyed pixels become transparent
    if (!s->format->Amask) return true;
    if (s->format->BytesPerPixel != 4) return false;
    const Uint32 mask = s->format->Amask;
    bool opaque = true;
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    for (int y = 0; y < s->h && opaque; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                          y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] & mask) != mask) {
                opaque = false;
                break;
            }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return opaque;
}

}  // namespace

TexturePtr Renderer::textureFromSurface(SDL_Surface* s) {
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    auto out = adopt(t, s->w, s->h);
    if (out) out->opaque_ = surfaceOpaque(s);
    return out;
}

std::uint64_t Renderer::textureBytes() const {
    std::uint64_t bytes = 0;
    for (const auto& w : textures_)
        if (auto t = w.lock())
            bytes += 4ull * static_cast<std::uint64_t>(std::max(0, t->width())) *
                     static_cast<std::uint64_t>(std::max(0, t->height()));
    return bytes;
}

TexturePtr Renderer::imageTexture(const std::filesystem::path& path) {
    const std::string key = path.string();
    if (auto it = images_.find(key); it != images_.end()) return it->second;
    SDL_Surface* s = IMG_Load(key.c_str());
    TexturePtr t;
    if (!s) {
        SDL_Log("image %s not loaded: %s", key.c_str(), IMG_GetError());
    } else {
        t = textureFromSurface(s);
        SDL_FreeSurface(s);
    }
    images_[key] = t;  // a missing file is not retried every frame
    return t;
}

TTF_Font* Renderer::font(const std::string& path, int pixelSize, bool emboldened) {
    if (!ttfStarted_ || pixelSize <= 0) return nullptr;
    pixelSize = std::min(pixelSize, 1024);
    auto key = std::make_tuple(path, pixelSize, emboldened);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
    if (!f) SDL_Log("font %s not opened: %s", path.c_str(), TTF_GetError());
    // Light hinting with subpixel advances keeps a text's width in proportion to its pixel
    // size, so it wraps the same way on every screen.
    if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT_SUBPIXEL);
    if (f && emboldened) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    fonts_[key] = f;
    return f;
}

void Renderer::fillRect(const Rect& d, const Color& c, double alpha, BlendMode mode) {
    const Uint8 a = Color::byte(c.a * alpha);
    if (a == 0 && mode == BlendMode::Normal) return;
    SDL_SetRenderDrawBlendMode(renderer_, a == 255 && mode == BlendMode::Normal
                                              ? SDL_BLENDMODE_NONE
                                              : sdlBlend(mode));
    SDL_SetRenderDrawColor(renderer_, Color::byte(c.r), Color::byte(c.g), Color::byte(c.b), a);
    SDL_FRect fr{px(d.x), px(d.y), px(d.w), px(d.h)};
    SDL_RenderFillRectF(renderer_, &fr);
}

void Renderer::drawTriangles(const std::vector<SDL_Vertex>& v, const Texture* tex,
                             BlendMode mode) {
    if (v.size() < 3) return;
    SDL_Texture* t = tex && tex->validFor(*this) ? tex->sdl() : nullptr;
    if (t) SDL_SetTextureBlendMode(t, sdlBlend(mode));
    SDL_SetRenderDrawBlendMode(renderer_, sdlBlend(mode));
    // Untextured geometry in the software renderer blends with the draw blend mode.
    SDL_RenderGeometry(renderer_, t, v.data(), static_cast<int>(v.size()), nullptr, 0);
}

void Renderer::drawTexture(const Texture& tex, const SDL_Rect* src, const Affine& t,
                           const Rect& dst, double alpha, BlendMode mode, const Color& tint) {
    if (!tex.validFor(*this) || alpha <= 0) return;
    SDL_Texture* s = tex.sdl();
    const Uint8 a = Color::byte(alpha * 255);
    SDL_SetTextureAlphaMod(s, a);
    SDL_SetTextureColorMod(s, Color::byte(tint.r), Color::byte(tint.g), Color::byte(tint.b));
    const bool plain = tint.r >= 255 && tint.g >= 255 && tint.b >= 255;
    SDL_SetTextureBlendMode(s, mode == BlendMode::Normal && a == 255 && plain && tex.opaque()
                                   ? SDL_BLENDMODE_NONE
                                   : sdlBlend(mode));
    const double eps = 1e-9;
    if (std::abs(t.b) < eps && std::abs(t.c) < eps) {
        Rect d = t.mapRect(dst);
        SDL_FRect fr{px(d.x), px(d.y), px(d.w), px(d.h)};
        int flip = (t.a < 0 ? SDL_FLIP_HORIZONTAL : 0) | (t.d < 0 ? SDL_FLIP_VERTICAL : 0);
        if (flip == 0) {
            // A stretch of a percent or two (the backdrop's fit) looks the same sampled
            // nearest, at a fraction of the cost of filtering the whole screen.
            const int sw = src ? src->w : tex.width(), sh = src ? src->h : tex.height();
            const bool nearOne = sw > 0 && sh > 0 && std::abs(d.w / sw - 1) <= 0.02 &&
                                 std::abs(d.h / sh - 1) <= 0.02;
            SDL_SetTextureScaleMode(s, nearOne ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
            SDL_RenderCopyF(renderer_, s, src, &fr);
            return;
        }
        SDL_RenderCopyExF(renderer_, s, src, &fr, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
        return;
    }
    const bool orthogonal = std::abs(t.a * t.c + t.b * t.d) < 1e-6 && t.determinant() > 0;
    if (orthogonal) {
        double sx = std::hypot(t.a, t.b), sy = std::hypot(t.c, t.d);
        Point c = t.apply(dst.x + dst.w / 2, dst.y + dst.h / 2);
        double w = dst.w * sx, h = dst.h * sy;
        SDL_FRect fr{px(c.x - w / 2), px(c.y - h / 2), px(w), px(h)};
        double deg = std::atan2(t.b, t.a) * 180.0 / M_PI;
        SDL_RenderCopyExF(renderer_, s, src, &fr, deg, nullptr, SDL_FLIP_NONE);
        return;
    }
    // Skewed (a rotated parent with an uneven scale): two textured triangles.
    double u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (src) {
        u0 = static_cast<double>(src->x) / tex.width();
        v0 = static_cast<double>(src->y) / tex.height();
        u1 = static_cast<double>(src->x + src->w) / tex.width();
        v1 = static_cast<double>(src->y + src->h) / tex.height();
    }
    SDL_Color col{Color::byte(tint.r), Color::byte(tint.g), Color::byte(tint.b), a};
    auto vert = [&](double lx, double ly, double u, double v) {
        Point p = t.apply(lx, ly);
        return SDL_Vertex{{px(p.x), px(p.y)}, col, {static_cast<float>(u), static_cast<float>(v)}};
    };
    SDL_Vertex tl = vert(dst.x, dst.y, u0, v0), tr = vert(dst.right(), dst.y, u1, v0);
    SDL_Vertex bl = vert(dst.x, dst.bottom(), u0, v1), br = vert(dst.right(), dst.bottom(), u1, v1);
    std::vector<SDL_Vertex> v{tl, tr, br, tl, br, bl};
    SDL_RenderGeometry(renderer_, s, v.data(), 6, nullptr, 0);
}

void Renderer::pushLayer(int x, int y, int w, int h) {
    SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                            SDL_TEXTUREACCESS_TARGET, std::max(1, w),
                                            std::max(1, h));
    Layer l{target, SDL_GetRenderTarget(renderer_), x, y, w, h, pixelWidth(), pixelHeight()};
    layers_.push_back(l);
    if (!target) return;
    SDL_SetRenderTarget(renderer_, target);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
}

std::vector<std::uint32_t> Renderer::popLayer() {
    std::vector<std::uint32_t> out;
    if (layers_.empty()) return out;
    Layer l = layers_.back();
    layers_.pop_back();
    if (l.target) {
        out.assign(static_cast<std::size_t>(l.w) * static_cast<std::size_t>(l.h), 0);
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), l.w * 4);
        SDL_SetRenderTarget(renderer_, l.previous);
        SDL_DestroyTexture(l.target);
    }
    return out;
}

void Renderer::drawPixels(int x, int y, int w, int h, const std::vector<std::uint32_t>& argb,
                          PixelOp op) {
    if (w <= 0 || h <= 0 || argb.size() < static_cast<std::size_t>(w) * h) return;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return;
    SDL_UpdateTexture(t, nullptr, argb.data(), w * 4);
    SDL_SetTextureBlendMode(t, op == PixelOp::Multiply ? SDL_BLENDMODE_MOD
                               : op == PixelOp::Add    ? SDL_BLENDMODE_ADD
                                                       : SDL_BLENDMODE_BLEND);
    SDL_Rect d{x, y, w, h};
    SDL_RenderCopy(renderer_, t, nullptr, &d);
    SDL_DestroyTexture(t);
}

}  // namespace iq::platform
