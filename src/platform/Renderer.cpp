#include "platform/Renderer.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/AffineBlit.hpp"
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

namespace {

// Whether a renderer draws on a graphics card: an OpenGL one on a software rasteriser
// (Mesa's llvmpipe and the like) does not, and costs more than the software renderer.
bool drawsOnHardware(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) ||
        !(info.flags & SDL_RENDERER_ACCELERATED) || !(info.flags & SDL_RENDERER_TARGETTEXTURE))
        return false;
    const std::string name = info.name ? info.name : "";
    if (name == "software") return false;
    if (name.rfind("opengl", 0) == 0) {
        using GetString = const unsigned char* (*)(unsigned int);
        auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned char* what = get ? get(0x1F01 /* GL_RENDERER */) : nullptr;
        if (!what) return false;
        const std::string device = reinterpret_cast<const char*>(what);
        for (const char* soft : {"llvmpipe", "softpipe", "Software", "software", "SWR"})
            if (device.find(soft) != std::string::npos) return false;
    }
    return true;
}

}  // namespace

Renderer::Renderer(Engine& e) : engine_(e) {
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
        // A graphics card draws the window where the desktop has one; without, the software
        // renderer does (SDL_RENDER_DRIVER, when set, picks the renderer outright). The card is
        // tried on a hidden window of no name: an OpenGL renderer remakes the window it is
        // given, and the game's own window must stay the one the desktop first saw.
        const char* chosen = SDL_getenv("SDL_RENDER_DRIVER");
        const bool choose = !(chosen && *chosen);
        bool accelerated = false;
        if (choose) {
            if (SDL_Window* probe = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED,
                                                     SDL_WINDOWPOS_UNDEFINED, 16, 16,
                                                     SDL_WINDOW_HIDDEN)) {
                if (SDL_Renderer* r = SDL_CreateRenderer(
                        probe, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE)) {
                    accelerated = drawsOnHardware(r);
                    SDL_DestroyRenderer(r);
                }
                SDL_DestroyWindow(probe);
            }
        }
        window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, w, h,
                                   SDL_WINDOW_RESIZABLE | (accelerated ? SDL_WINDOW_OPENGL : 0));
        if (!window_) throw std::runtime_error(std::string("No window: ") + SDL_GetError());
        if (!choose) {
            renderer_ = SDL_CreateRenderer(window_, -1, 0);
        } else if (accelerated) {
            renderer_ = SDL_CreateRenderer(window_, -1,
                                           SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
            if (renderer_ && !drawsOnHardware(renderer_)) {
                SDL_DestroyRenderer(renderer_);
                renderer_ = nullptr;
            }
        }
        if (!renderer_) {
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
        SDL_RendererInfo info{};
        software_ = !renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0 ||
                    (info.flags & SDL_RENDERER_SOFTWARE) ||
                    std::string(info.name ? info.name : "") == "software";
        copyCacheOn_ = software_;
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
    clearCopyCache();
    for (auto& sp : spares_) SDL_DestroyTexture(sp.texture);
    spares_.clear();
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
    if (windowed()) {
        // The frame on show stays while the next would draw the very same things.
        const std::uint64_t print = fingerprint();
        const bool same = !redraw_ && print == shownPrint_;
        shownPrint_ = print;
        if (same && !due) {
            ++kept_;
            return;
        }
    }
    drawStage();
    for (auto it = first; it != last; ++it) savePng(it->second);
    captures_.erase(first, last);
    if (windowed()) {
        SDL_RenderPresent(renderer_);
        redraw_ = false;
        ++shown_;
    }
}

void Renderer::noteBytes(const void* bytes, std::size_t n) {
    // FNV-1a, eight bytes at a time.
    const auto* p = static_cast<const unsigned char*>(bytes);
    std::uint64_t h = print_;
    for (; n >= 8; n -= 8, p += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, p, 8);
        h = (h ^ word) * 0x100000001b3ull;
        h ^= h >> 29;
    }
    for (; n > 0; --n, ++p) h = (h ^ *p) * 0x100000001b3ull;
    print_ = h;
}

std::uint64_t Renderer::fingerprint() {
    struct LookingOver {
        Renderer& r;
        explicit LookingOver(Renderer& r) : r(r) {
            r.lookingOver_ = true;
            r.print_ = 0xcbf29ce484222325ull;
        }
        ~LookingOver() {
            r.layers_.clear();  // only the pass's own, which hold no texture
            r.lookingOver_ = false;
        }
    } pass(*this);
    note(pixelWidth(), pixelHeight());
    auto root = engine_.stage().root();
    if (root) root->render(*this, letterbox().contentToDevice(), 1.0);
    return print_;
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
    endCopyFrame();
    endSpareFrame();
    ++drawn_;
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
    out->serial_ = nextSerial_++;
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

TexturePtr Renderer::pixelTexture(int w, int h, bool opaque) {
    if (w <= 0 || h <= 0) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STREAMING, w, h);
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    auto out = adopt(t, w, h);
    if (out) out->opaque_ = opaque;
    return out;
}

void Renderer::updatePixels(Texture& tex, const void* argb, int pitch) {
    if (!tex.validFor(*this)) return;
    SDL_UpdateTexture(tex.sdl(), nullptr, argb, pitch);
    tex.serial_ = nextSerial_++;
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

Rect Renderer::targetArea() const {
    if (lookingOver_ && !layers_.empty())
        return {0, 0, static_cast<double>(std::max(1, layers_.back().w)),
                static_cast<double>(std::max(1, layers_.back().h))};
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {0, 0, static_cast<double>(w), static_cast<double>(h)};
}

namespace {

// Whether any of the device box of dst under t falls on the target.
bool onTarget(const Affine& t, const Rect& dst, const Rect& area) {
    const Point p[4] = {t.apply(dst.x, dst.y), t.apply(dst.right(), dst.y),
                        t.apply(dst.x, dst.bottom()), t.apply(dst.right(), dst.bottom())};
    double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Point& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    // A pixel of slack for the renderer's rounding.
    return x1 >= area.x - 1 && y1 >= area.y - 1 && x0 <= area.right() + 1 &&
           y0 <= area.bottom() + 1;
}

// How a texture is put on the target: its alpha and colour modulation and blend mode.
struct Modulation {
    Uint8 a = 255, r = 255, g = 255, b = 255;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;

    static Modulation of(SDL_Texture* t) {
        Modulation m;
        SDL_GetTextureAlphaMod(t, &m.a);
        SDL_GetTextureColorMod(t, &m.r, &m.g, &m.b);
        SDL_GetTextureBlendMode(t, &m.blend);
        return m;
    }
    void applyTo(SDL_Texture* t) const {
        SDL_SetTextureAlphaMod(t, a);
        SDL_SetTextureColorMod(t, r, g, b);
        SDL_SetTextureBlendMode(t, blend);
    }
};

// A texture drawn as its own pixels for a while: no alpha or colour mod, no blending; its
// settings come back when this goes.
class PlainTexture {
public:
    explicit PlainTexture(SDL_Texture* t) : t_(t), saved_(Modulation::of(t)) {
        Modulation{255, 255, 255, 255, SDL_BLENDMODE_NONE}.applyTo(t_);
    }
    ~PlainTexture() { saved_.applyTo(t_); }
    PlainTexture(const PlainTexture&) = delete;
    PlainTexture& operator=(const PlainTexture&) = delete;

private:
    SDL_Texture* t_;
    Modulation saved_;
};

}  // namespace

void Renderer::fillRect(const Rect& d, const Color& c, double alpha, BlendMode mode) {
    const Uint8 a = Color::byte(c.a * alpha);
    if (a == 0 && mode == BlendMode::Normal) return;
    if (lookingOver_) {
        note('F', a, Color::byte(c.r), Color::byte(c.g), Color::byte(c.b), mode);
        // The software renderer fills the whole pixels of the rectangle.
        if (software_)
            return note(static_cast<int>(px(d.x)), static_cast<int>(px(d.y)),
                        static_cast<int>(px(d.w)), static_cast<int>(px(d.h)));
        return note(d);
    }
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
    if (lookingOver_) {
        note('T', t ? tex->serial() : 0, mode);
        return noteBytes(v.data(), v.size() * sizeof(SDL_Vertex));
    }
    if (t) SDL_SetTextureBlendMode(t, sdlBlend(mode));
    SDL_SetRenderDrawBlendMode(renderer_, sdlBlend(mode));
    // Untextured geometry in the software renderer blends with the draw blend mode.
    SDL_RenderGeometry(renderer_, t, v.data(), static_cast<int>(v.size()), nullptr, 0);
}

void Renderer::drawTexture(const Texture& tex, const SDL_Rect* src, const Affine& t,
                           const Rect& dst, double alpha, BlendMode mode, const Color& tint) {
    if (!tex.validFor(*this) || alpha <= 0) return;
    // Nothing of it would land on the target: the software renderer still turns and scales
    // a picture before it finds that out.
    if (!onTarget(t, dst, targetArea())) return;
    const Uint8 a = Color::byte(alpha * 255);
    if (lookingOver_) return noteTexture(tex, src, t, dst, a, mode, tint);
    SDL_Texture* s = tex.sdl();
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
            const bool scaled = static_cast<int>(fr.w) != sw || static_cast<int>(fr.h) != sh;
            if (!scaled || !cachedCopy(tex, src, fr, 0, 0, nearOne))
                SDL_RenderCopyF(renderer_, s, src, &fr);
            return;
        }
        if (!cachedCopy(tex, src, fr, 0, flip, false))
            SDL_RenderCopyExF(renderer_, s, src, &fr, 0, nullptr,
                              static_cast<SDL_RendererFlip>(flip));
        return;
    }
    if (blitTurned(tex, src, t, dst, a, mode, tint)) return;
    const bool orthogonal = std::abs(t.a * t.c + t.b * t.d) < 1e-6 && t.determinant() > 0;
    if (orthogonal) {
        double sx = std::hypot(t.a, t.b), sy = std::hypot(t.c, t.d);
        Point c = t.apply(dst.x + dst.w / 2, dst.y + dst.h / 2);
        double w = dst.w * sx, h = dst.h * sy;
        SDL_FRect fr{px(c.x - w / 2), px(c.y - h / 2), px(w), px(h)};
        double deg = std::atan2(t.b, t.a) * 180.0 / M_PI;
        if (!cachedCopy(tex, src, fr, deg, 0, false))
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

void Renderer::noteTexture(const Texture& tex, const SDL_Rect* src, const Affine& t,
                           const Rect& dst, std::uint8_t alpha, BlendMode mode,
                           const Color& tint) {
    note('D', tex.serial(), src ? *src : SDL_Rect{-1, -1, -1, -1}, alpha, mode,
         Color::byte(tint.r), Color::byte(tint.g), Color::byte(tint.b));
    const bool upright = std::abs(t.b) < 1e-9 && std::abs(t.c) < 1e-9 && t.a >= 0 && t.d >= 0;
    if (!software_ || !upright) return note(t, dst);
    // Upright and unflipped, the software renderer puts a picture on the whole pixels of
    // its rectangle (as a kept copy does): where it lands within them changes nothing.
    const Rect d = t.mapRect(dst);
    const SDL_FRect fr{px(d.x), px(d.y), px(d.w), px(d.h)};
    const int sw = src ? src->w : tex.width(), sh = src ? src->h : tex.height();
    const bool nearOne = sw > 0 && sh > 0 && std::abs(d.w / sw - 1) <= 0.02 &&
                         std::abs(d.h / sh - 1) <= 0.02;
    note(nearOne, static_cast<int>(fr.x), static_cast<int>(fr.y), static_cast<int>(fr.w),
         static_cast<int>(fr.h));
}

SDL_Texture* Renderer::spareTexture(int w, int h, int access) {
    for (auto& sp : spares_)
        if (!sp.busy && sp.w == w && sp.h == h && sp.access == access) {
            sp.busy = sp.usedThisFrame = true;
            return sp.texture;
        }
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, access, w, h);
    if (t) spares_.push_back({t, w, h, access, true, true});
    return t;
}

// Free for another use; a texture that no use of a frame asked for goes at its end.
void Renderer::giveBack(SDL_Texture* t) {
    for (auto& sp : spares_)
        if (sp.texture == t) sp.busy = false;
}

void Renderer::endSpareFrame() {
    std::erase_if(spares_, [](Spare& sp) {
        if (sp.usedThisFrame || sp.busy) {
            sp.usedThisFrame = false;
            return false;
        }
        SDL_DestroyTexture(sp.texture);
        return true;
    });
}

void Renderer::pushLayer(int x, int y, int w, int h) {
    if (lookingOver_) {
        layers_.push_back({nullptr, nullptr, x, y, w, h, pixelWidth(), pixelHeight()});
        return note('L', x, y, w, h);
    }
    SDL_Texture* target = spareTexture(std::max(1, w), std::max(1, h), SDL_TEXTUREACCESS_TARGET);
    Layer l{target, SDL_GetRenderTarget(renderer_), x, y, w, h, pixelWidth(), pixelHeight()};
    layers_.push_back(l);
    if (!target) return;
    SDL_SetTextureBlendMode(target, SDL_BLENDMODE_NONE);
    SDL_SetRenderTarget(renderer_, target);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
}

std::vector<std::uint32_t> Renderer::popLayer() {
    std::vector<std::uint32_t> out;
    popLayer(out);
    return out;
}

void Renderer::popLayer(std::vector<std::uint32_t>& out) {
    out.clear();
    if (layers_.empty()) return;
    Layer l = layers_.back();
    layers_.pop_back();
    if (lookingOver_) return note('P');
    if (l.target) {
        out.assign(static_cast<std::size_t>(l.w) * static_cast<std::size_t>(l.h), 0);
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), l.w * 4);
        SDL_SetRenderTarget(renderer_, l.previous);
        giveBack(l.target);
    }
}

void Renderer::drawPixels(int x, int y, int w, int h, const std::vector<std::uint32_t>& argb,
                          PixelOp op) {
    if (w <= 0 || h <= 0 || argb.size() < static_cast<std::size_t>(w) * h) return;
    if (lookingOver_) {
        note('X', x, y, w, h, op);
        return noteBytes(argb.data(), static_cast<std::size_t>(w) * h * 4);
    }
    SDL_Texture* t = spareTexture(w, h, SDL_TEXTUREACCESS_STATIC);
    if (!t) return;
    // SDL draws what was queued with this texture before its pixels change.
    SDL_UpdateTexture(t, nullptr, argb.data(), w * 4);
    Modulation{255, 255, 255, 255,
               op == PixelOp::Multiply ? SDL_BLENDMODE_MOD
               : op == PixelOp::Add    ? SDL_BLENDMODE_ADD
                                       : SDL_BLENDMODE_BLEND}
        .applyTo(t);
    SDL_Rect d{x, y, w, h};
    SDL_RenderCopy(renderer_, t, nullptr, &d);
    giveBack(t);
}

SDL_Surface* Renderer::directScreen() const {
    if (!software_ || !layers_.empty() || lookingOver_) return nullptr;
    SDL_Surface* screen = window_ ? SDL_GetWindowSurface(window_) : surface_;
    if (!screen || screen->format->BytesPerPixel != 4 || screen->format->Rmask != 0x00FF0000u ||
        screen->format->Gmask != 0x0000FF00u || screen->format->Bmask != 0x000000FFu)
        return nullptr;
    return screen;
}

bool Renderer::compositeOntoScreen(int x, int y, int w, int h,
                                   const std::vector<std::uint32_t>& argb) {
    if (!directMasks_ || w <= 0 || h <= 0 || argb.size() < static_cast<std::size_t>(w) * h)
        return false;
    SDL_Surface* screen = directScreen();
    if (!screen) return false;
    // What SDL still holds queued goes onto the screen first.
    SDL_RenderFlush(renderer_);
    if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) != 0) return false;
    // Only the part on the screen (and inside its clip) is touched.
    SDL_Rect clip{0, 0, screen->w, screen->h};
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer_, &viewport);
    const int vx = viewport.x, vy = viewport.y;
    SDL_Rect want{x + vx, y + vy, w, h}, area;
    if (SDL_IntersectRect(&want, &clip, &area)) {
        const int pitch = screen->pitch / 4;
        auto* pixels = static_cast<std::uint32_t*>(screen->pixels);
        for (int sy = area.y; sy < area.y + area.h; ++sy) {
            const std::uint32_t* src =
                argb.data() + static_cast<std::size_t>(sy - want.y) * w + (area.x - want.x);
            std::uint32_t* dst = pixels + static_cast<std::size_t>(sy) * pitch + area.x;
            for (int i = 0; i < area.w; ++i) {
                const std::uint32_t p = src[i];
                if (p == 0) continue;
                const std::uint32_t keep = 255 - (p >> 24), d = dst[i];
                if (keep == 0) {
                    // Opaque: nothing of what is there is kept.
                    dst[i] = (d & 0xFF000000u) | (p & 0x00FFFFFFu);
                    continue;
                }
                // Darkened as SDL's multiplying blend does (rounding down; v / 255 for
                // v <= 255 * 255 is exactly (v + 1 + (v >> 8)) >> 8), then added and held
                // at white.
                auto channel = [&](int shift) {
                    const std::uint32_t v = ((d >> shift) & 0xFF) * keep;
                    const std::uint32_t c = ((v + 1 + (v >> 8)) >> 8) + ((p >> shift) & 0xFF);
                    return std::min<std::uint32_t>(c, 255) << shift;
                };
                dst[i] = (d & 0xFF000000u) | channel(16) | channel(8) | channel(0);
            }
        }
    }
    if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
    return true;
}

// --- the copy cache ------------------------------------------------------------------------

void Renderer::setCopyCache(bool on) {
    copyCacheOn_ = on;
    if (!on) clearCopyCache();
}

void Renderer::clearCopyCache() {
    sources_.clear();
    for (auto& [key, e] : copies_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    copies_.clear();
    for (auto& [key, e] : turned_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    turned_.clear();
    copyBytes_ = 0;
}

// Copies no frame drew go; the others wait for the next frame. A picture's pixels read
// back for turning stay a while longer (a card that swings out of sight and back is not
// read again), the least recently drawn going first beyond a budget.
void Renderer::endCopyFrame() {
    constexpr std::int64_t KEEP_SOURCE_FRAMES = 300;
    constexpr std::size_t KEEP_SOURCE_BYTES = 16u << 20;
    std::erase_if(sources_, [this](const auto& kv) {
        return kv.second.lastFrame < drawn_ - KEEP_SOURCE_FRAMES;
    });
    std::size_t sourceBytes = 0;
    for (const auto& [serial, src] : sources_) sourceBytes += src.pixels.size() * 4;
    while (sourceBytes > KEEP_SOURCE_BYTES) {
        auto oldest = std::min_element(sources_.begin(), sources_.end(), [](const auto& a,
                                                                             const auto& b) {
            return a.second.lastFrame < b.second.lastFrame;
        });
        if (oldest == sources_.end() || oldest->second.lastFrame >= drawn_) break;
        sourceBytes -= oldest->second.pixels.size() * 4;
        sources_.erase(oldest);
    }
    auto unused = [this](const auto& kv) {
        const CopyEntry& e = kv.second;
        if (e.lastFrame >= drawn_) return false;
        if (e.texture) {
            SDL_DestroyTexture(e.texture);
            copyBytes_ -= static_cast<std::size_t>(e.w) * e.h * 4;
        }
        return true;
    };
    std::erase_if(copies_, unused);
    std::erase_if(turned_, unused);
}

bool Renderer::cachedCopy(const Texture& tex, const SDL_Rect* src, const SDL_FRect& fr,
                          double deg, int flip, bool nearest) {
    if (!copyCacheOn_) return false;
    constexpr std::size_t MAX_BYTES = 48u << 20;
    SDL_Texture* s = tex.sdl();
    SDL_ScaleMode mode = SDL_ScaleModeLinear;
    SDL_GetTextureScaleMode(s, &mode);
    nearest = nearest || mode == SDL_ScaleModeNearest;
    const SDL_Rect whole{0, 0, tex.width(), tex.height()};
    const SDL_Rect& r = src ? *src : whole;
    // The renderer places a copy by the whole pixels of its rectangle and turns it about
    // the rectangle's own centre, so a copy made at the origin fits any place.
    float fw = fr.w, fh = fr.h;
    int bw = 0, bh = 0;
    std::memcpy(&bw, &fw, sizeof bw);
    std::memcpy(&bh, &fh, sizeof bh);
    const CopyKey key{tex.serial(), r.x, r.y, r.w, r.h, bw, bh, deg, flip, nearest};
    CopyEntry& e = copies_[key];
    const std::int64_t last = e.lastFrame;
    e.lastFrame = drawn_;
    if (!e.texture) {
        // Made the second frame running that draws it alike; a picture on the move is drawn
        // directly, as it would be without the cache.
        if (last != drawn_ - 1 || last < 0) return false;
        const int w = static_cast<int>(fw), h = static_cast<int>(fh);
        if (w <= 0 || h <= 0) return false;
        const double rad = deg * M_PI / 180.0;
        const double c = std::abs(std::cos(rad)), sn = std::abs(std::sin(rad));
        const int W = deg == 0 ? w : static_cast<int>(std::ceil(w * c + h * sn)) + 4;
        const int H = deg == 0 ? h : static_cast<int>(std::ceil(w * sn + h * c)) + 4;
        const std::size_t bytes = static_cast<std::size_t>(W) * H * 4;
        if (copyBytes_ + bytes > MAX_BYTES) return false;
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_TARGET, W, H);
        if (!t) return false;
        const PlainTexture plain(s);
        SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
        SDL_SetRenderTarget(renderer_, t);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        e.ox = (W - w) / 2;
        e.oy = (H - h) / 2;
        const SDL_FRect at{static_cast<float>(e.ox), static_cast<float>(e.oy), fw, fh};
        if (deg == 0 && flip == 0)
            SDL_RenderCopyF(renderer_, s, src, &at);
        else
            SDL_RenderCopyExF(renderer_, s, src, &at, deg, nullptr,
                              static_cast<SDL_RendererFlip>(flip));
        SDL_SetRenderTarget(renderer_, previous);
        e.texture = t;
        e.w = W;
        e.h = H;
        copyBytes_ += bytes;
    }
    // The copy is put on the target as the picture would have been.
    Modulation m = Modulation::of(s);
    // A turned copy has empty corners: it is blended even where the picture is opaque.
    if (m.blend == SDL_BLENDMODE_NONE && (deg != 0 || flip != 0)) m.blend = SDL_BLENDMODE_BLEND;
    m.applyTo(e.texture);
    const SDL_Rect d{static_cast<int>(fr.x) - e.ox, static_cast<int>(fr.y) - e.oy, e.w, e.h};
    SDL_RenderCopy(renderer_, e.texture, nullptr, &d);
    ++copyHits_;
    return true;
}

// --- turned pictures ---------------------------------------------------------------------

const Renderer::Source* Renderer::sourcePixels(const Texture& tex) {
    auto it = sources_.find(tex.serial());
    if (it == sources_.end()) {
        // Read back once: the texture drawn as it is into a layer of its own size.
        const int w = tex.width(), h = tex.height();
        SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                                SDL_TEXTUREACCESS_TARGET, w, h);
        if (!target) return nullptr;
        SDL_Texture* s = tex.sdl();
        const PlainTexture plain(s);
        SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
        SDL_SetRenderTarget(renderer_, target);
        SDL_RenderCopy(renderer_, s, nullptr, nullptr);
        Source src;
        src.pixels.resize(static_cast<std::size_t>(w) * h);
        const bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                             src.pixels.data(), w * 4) == 0;
        SDL_SetRenderTarget(renderer_, previous);
        SDL_DestroyTexture(target);
        if (!ok) return nullptr;
        ++readBacks_;
        src.extents = rowExtents(src.pixels.data(), w, h, w);
        it = sources_.emplace(tex.serial(), std::move(src)).first;
    }
    it->second.lastFrame = drawn_;
    return &it->second;
}

bool Renderer::blitTurned(const Texture& tex, const SDL_Rect* src, const Affine& t,
                          const Rect& dst, std::uint8_t alpha, BlendMode mode,
                          const Color& tint) {
    if (dst.w <= 0 || dst.h <= 0) return false;
    SDL_Surface* screen = directScreen();
    if (!screen) return false;
    const Source* pixels = sourcePixels(tex);
    if (!pixels) return false;
    const SDL_Rect whole{0, 0, tex.width(), tex.height()};
    const SDL_Rect& r = src ? *src : whole;
    if (r.w <= 0 || r.h <= 0) return false;
    SDL_ScaleMode scale = SDL_ScaleModeLinear;
    SDL_GetTextureScaleMode(tex.sdl(), &scale);
    AffineBlitOptions o;
    // Source pixel (u, v) lies at local point dst.x + (u - r.x) * dst.w / r.w.
    o.deviceFromSource = t * Affine::translate(dst.x, dst.y) *
                         Affine::scale(dst.w / r.w, dst.h / r.h) *
                         Affine::translate(-r.x, -r.y);
    o.srcX = r.x;
    o.srcY = r.y;
    o.srcW = r.w;
    o.srcH = r.h;
    o.alpha = alpha;
    o.modR = Color::byte(tint.r);
    o.modG = Color::byte(tint.g);
    o.modB = Color::byte(tint.b);
    o.add = mode == BlendMode::Add;
    o.bilinear = scale != SDL_ScaleModeNearest;
    o.clipW = screen->w;
    o.clipH = screen->h;
    if (copyCacheOn_ && drawTurnedCopy(tex, *pixels, o, mode)) return true;
    // What SDL still holds queued goes onto the screen first.
    SDL_RenderFlush(renderer_);
    if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) != 0) return false;
    PixelsView view{static_cast<std::uint32_t*>(screen->pixels), screen->w, screen->h,
                    screen->pitch / 4, screen->format->Amask != 0};
    affineBlit(view,
               {pixels->pixels.data(), tex.width(), tex.height(), tex.width(),
                pixels->extents.data()},
               o);
    if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
    return true;
}

// A turned picture drawn about alike two frames running is kept as a copy at its turn and
// drawn from there while no corner of it strays a quarter of a pixel from where the copy has
// it: a hanging card that sways by hundredths of a pixel at rest keeps its copy.
bool Renderer::drawTurnedCopy(const Texture& tex, const Source& pixels,
                              const AffineBlitOptions& o, BlendMode mode) {
    constexpr std::size_t MAX_BYTES = 48u << 20;
    constexpr double NEAR = 0.25, STILL = NEAR / 4;
    const Affine& m = o.deviceFromSource;
    const double sx0 = o.srcX, sy0 = o.srcY, sx1 = o.srcX + o.srcW, sy1 = o.srcY + o.srcH;
    auto near = [&](const Affine& k, double by) {
        for (const auto& [x, y] : {std::pair{sx0, sy0}, {sx1, sy0}, {sx0, sy1}, {sx1, sy1}}) {
            const Point p = m.apply(x, y), q = k.apply(x, y);
            if (std::abs(p.x - q.x) > by || std::abs(p.y - q.y) > by) return false;
        }
        return true;
    };
    const TurnKey key{tex.serial(), o.srcX, o.srcY, o.srcW, o.srcH, o.bilinear};
    TurnedCopy* found = nullptr;
    for (auto [it, end] = turned_.equal_range(key); it != end; ++it)
        if (near(it->second.map, NEAR)) {
            found = &it->second;
            break;
        }
    if (!found) {
        TurnedCopy fresh;
        fresh.map = m;
        fresh.lastFrame = drawn_;
        turned_.emplace(key, fresh);
        return false;
    }
    TurnedCopy& e = *found;
    const std::int64_t last = e.lastFrame;
    e.lastFrame = drawn_;
    if (!e.texture) {
        // Made once the picture has kept still from one frame to the next; one on the move is
        // drawn directly, as it would be without the copies.
        const bool still = last == drawn_ - 1 && near(e.map, STILL);
        e.map = m;
        if (!still) return false;
        // The copy holds the turned picture with its own alpha, placed from the whole pixel
        // of the offset; its box has a pixel to spare all round.
        const double ix = std::floor(m.tx), iy = std::floor(m.ty);
        Affine at = m;
        at.tx -= ix;
        at.ty -= iy;
        const Rect box = at.mapRect({static_cast<double>(o.srcX), static_cast<double>(o.srcY),
                                     static_cast<double>(o.srcW), static_cast<double>(o.srcH)});
        const int x0 = static_cast<int>(std::floor(box.x)) - 1;
        const int y0 = static_cast<int>(std::floor(box.y)) - 1;
        const int W = static_cast<int>(std::ceil(box.right())) + 1 - x0;
        const int H = static_cast<int>(std::ceil(box.bottom())) + 1 - y0;
        const std::size_t bytes = static_cast<std::size_t>(W) * H * 4;
        if (W <= 0 || H <= 0 || W > 8192 || H > 8192 || copyBytes_ + bytes > MAX_BYTES)
            return false;
        std::vector<std::uint32_t> copy(static_cast<std::size_t>(W) * H, 0);
        AffineBlitOptions c = o;
        c.deviceFromSource = Affine::translate(-x0, -y0) * at;
        c.replace = true;
        c.clipX = c.clipY = 0;
        c.clipW = W;
        c.clipH = H;
        affineBlit({copy.data(), W, H, W, true},
                   {pixels.pixels.data(), tex.width(), tex.height(), tex.width(),
                    pixels.extents.data()},
                   c);
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STATIC, W, H);
        if (!t) return false;
        SDL_UpdateTexture(t, nullptr, copy.data(), W * 4);
        e.texture = t;
        e.map = m;
        e.ix = static_cast<int>(ix);
        e.iy = static_cast<int>(iy);
        e.ox = x0;
        e.oy = y0;
        e.w = W;
        e.h = H;
        copyBytes_ += bytes;
    }
    SDL_SetTextureAlphaMod(e.texture, o.alpha);
    SDL_SetTextureColorMod(e.texture, o.modR, o.modG, o.modB);
    SDL_SetTextureBlendMode(e.texture, mode == BlendMode::Add ? SDL_BLENDMODE_ADD
                                                              : SDL_BLENDMODE_BLEND);
    const SDL_Rect d{e.ix + e.ox, e.iy + e.oy, e.w, e.h};
    SDL_RenderCopy(renderer_, e.texture, nullptr, &d);
    ++copyHits_;
    return true;
}

}  // namespace iq::platform
