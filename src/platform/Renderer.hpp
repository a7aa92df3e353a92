// Draws the display tree with SDL: into a resizable window, with the content area
// letterboxed at the window's full resolution, on the graphics card where the desktop has
// one and with the software renderer where it has none; or (headless, software) into a
// surface that is drawn only when a capture is due. A window shows a new frame only when
// it would look different from the one on show. Owns the textures, image and font caches.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <tuple>
#include <memory>
#include <type_traits>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Clock.hpp"
#include "platform/DisplayObject.hpp"
#include "platform/Geometry.hpp"
#include "platform/Letterbox.hpp"
#include "platform/Paint.hpp"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;
struct SDL_Rect;
struct SDL_FRect;
typedef struct _TTF_Font TTF_Font;

namespace iq::platform {

class Engine;
class Renderer;
struct AffineBlitOptions;

// A texture made by one renderer. The renderer empties every texture it made before it goes,
// so an object that outlives it finds its texture invalid and makes a new one if drawn again.
class Texture {
    struct Key {};  // only the renderer makes textures

public:
    Texture(Key, SDL_Texture* t, const Renderer* owner, int w, int h)
        : sdl_(t), owner_(owner), width_(w), height_(h) {}
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    ~Texture();
    SDL_Texture* sdl() const { return sdl_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool validFor(const Renderer& r) const { return sdl_ && owner_ == &r; }
    // Every pixel is fully opaque (a picture without an alpha channel, or one whose alpha
    // is 255 throughout): drawn whole and untinted, it needs no blending.
    bool opaque() const { return opaque_; }
    // A number no other texture of the run has had (a freed texture's address may return).
    std::uint64_t serial() const { return serial_; }

private:
    friend class Renderer;
    SDL_Texture* sdl_;
    const Renderer* owner_;
    int width_, height_;
    bool opaque_ = false;
    std::uint64_t serial_ = 0;
};

using TexturePtr = std::shared_ptr<Texture>;

class Renderer {
public:
    explicit Renderer(Engine& e);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Step 7 of a frame: in a window draws and shows the stage when the frame would look
    // different from the one on show (a frame that cannot be shown to look the same counts
    // as different); headless draws only when a capture was asked for this frame. A
    // capture's frame is always drawn.
    void present();
    // The next frame in a window is drawn and shown whatever it holds: the window was
    // uncovered or resized, or its renderer lost what it had drawn.
    void redrawWindow() { redraw_ = true; }
    // Frames a window drew and showed, and frames it left on show because nothing in them
    // changed.
    std::int64_t framesShown() const { return shown_; }
    std::int64_t framesKept() const { return kept_; }

    // While a frame is looked over for changes the drawing primitives draw nothing: each
    // adds what it was asked to draw to the frame's fingerprint. Drawing that works on
    // pixels of its own adds what its result depends on with note() or noteBytes().
    bool lookingOver() const { return lookingOver_; }
    void noteBytes(const void* bytes, std::size_t n);
    template <class... T>
    void note(const T&... values) {
        static_assert((std::is_trivially_copyable_v<T> && ...));
        (noteBytes(&values, sizeof values), ...);
    }

    // Screen geometry, from the current output size.
    int pixelWidth() const;
    int pixelHeight() const;
    Letterbox letterbox() const { return Letterbox::fit(pixelWidth(), pixelHeight()); }
    double contentScale() const { return letterbox().contentScale(); }
    double pixelsPerPoint() const { return letterbox().pixelsPerPoint; }
    double screenOriginX() const { return letterbox().screenOriginX(); }
    double screenOriginY() const { return letterbox().screenOriginY(); }
    Point windowToContent(double px, double py) const { return letterbox().toContent(px, py); }
    Point contentToWindow(double cx, double cy) const { return letterbox().toDevice(cx, cy); }

    // Captures: a PNG of the given frame (written when that frame is drawn), or one now.
    // A capture that cannot be written is kept in captureErrors() for the program to report.
    void requestCapture(std::int64_t frame, std::filesystem::path png);
    bool captureNow(const std::filesystem::path& png);
    const std::vector<std::string>& captureErrors() const { return captureErrors_; }
    // Captures asked for frames that were never drawn.
    std::vector<std::pair<std::int64_t, std::filesystem::path>> pendingCaptures() const {
        return {captures_.begin(), captures_.end()};
    }
    // Draws the stage into the back buffer now (no present, no capture).
    void drawFrame();
    // A pixel of the last drawn frame as 0..255 components; black outside the screen.
    Color readPixel(int px, int py);

    // Resources. An image file is loaded once per path; null when it cannot be read.
    TexturePtr imageTexture(const std::filesystem::path& path);
    TexturePtr textureFromSurface(SDL_Surface* s);
    // What the textures this renderer made and that are still in use hold: four bytes a pixel.
    std::uint64_t textureBytes() const;
    // A texture whose pixels are replaced as they change (a video's pictures): w x h,
    // ARGB8888; each replacement counts as a new picture for the copy cache.
    TexturePtr pixelTexture(int w, int h, bool opaque);
    void updatePixels(Texture& tex, const void* argb, int pitch);
    // A font at a pixel size, opened once per (path, size, emboldened); null when it cannot
    // be opened. An emboldened font draws its strokes thicker (the face's own bold stand-in).
    TTF_Font* font(const std::string& path, int pixelSize, bool emboldened = false);

    // The device rectangle drawing goes to now: the screen, or the layer being drawn.
    Rect targetArea() const;
    // Drawing primitives for the display objects, in device pixels.
    void fillRect(const Rect& device, const Color& c, double alpha, BlendMode mode);
    void drawTriangles(const std::vector<SDL_Vertex>& v, const Texture* tex, BlendMode mode);
    // Draws src of tex so that it covers the local rectangle dst under t.
    void drawTexture(const Texture& tex, const SDL_Rect* src, const Affine& t, const Rect& dst,
                     double alpha, BlendMode mode, const Color& tint = {});
    // Offscreen layers (for masks): drawing goes into a transparent layer of the given
    // device rectangle until popLayer, which hands back its pixels (ARGB, row by row).
    void pushLayer(int x, int y, int w, int h);
    std::vector<std::uint32_t> popLayer();
    // The same into a buffer the caller keeps, so that its room is used again.
    void popLayer(std::vector<std::uint32_t>& out);
    // Puts pixels on the current target: blended by their alpha, multiplying what is there,
    // or added to it.
    enum class PixelOp { Blend, Multiply, Add };
    void drawPixels(int x, int y, int w, int h, const std::vector<std::uint32_t>& argb,
                    PixelOp op = PixelOp::Blend);
    // Puts a masked layer's pixels (colour already multiplied by alpha) straight onto the
    // screen in one pass: what is there is darkened by each pixel's alpha, then its colour
    // is added, the same as drawPixels with Multiply and then Add. Only with the software
    // renderer and no layer open (and while direct masks are on); false when it cannot, and
    // the caller draws them through drawPixels.
    bool compositeOntoScreen(int x, int y, int w, int h, const std::vector<std::uint32_t>& argb);
    // On by default; off draws masks through the general path (for tests).
    void setDirectMasks(bool on) { directMasks_ = on; }

    // A handle that empties when the renderer goes, for objects that measure themselves
    // again when they change.
    std::weak_ptr<Renderer*> handle() const { return self_; }

    SDL_Renderer* sdl() const { return renderer_; }
    bool windowed() const { return window_ != nullptr; }
    // Drawn by SDL's software renderer (always so headless).
    bool software() const { return software_; }
    // The software renderer scales and turns a picture into a scratch copy every time it is
    // drawn so; with the copy cache on, a picture drawn at the same size and angle two
    // frames running keeps its turned copy until a frame no longer draws it. On by default
    // in a software-rendered window; headless captures draw every picture afresh.
    bool copyCacheOn() const { return copyCacheOn_; }
    void setCopyCache(bool on);
    // Pixels held by the copy cache, and how many of the draws it served (for tests).
    std::size_t copyCacheBytes() const { return copyBytes_; }
    std::int64_t copyCacheHits() const { return copyHits_; }
    // How many times the pixels of a picture were read back to be turned (for tests).
    std::int64_t readBacks() const { return readBacks_; }

private:
    void drawStage();
    // Runs the stage's drawing without drawing and answers what it would have drawn.
    std::uint64_t fingerprint();
    void noteTexture(const Texture& tex, const SDL_Rect* src, const Affine& t, const Rect& dst,
                     std::uint8_t alpha, BlendMode mode, const Color& tint);
    // Draws through the copy cache when it holds (or may now make) this copy; false when
    // the caller must draw it directly.
    bool cachedCopy(const Texture& tex, const SDL_Rect* src, const SDL_FRect& fr, double deg,
                    int flip, bool nearest);
    void endCopyFrame();
    void clearCopyCache();
    // Draws a turned or slanted picture straight into the screen's pixels (software
    // rendering, no layer open); false when it cannot.
    bool blitTurned(const Texture& tex, const SDL_Rect* src, const Affine& t, const Rect& dst,
                    std::uint8_t alpha, BlendMode mode, const Color& tint);
    struct Source;
    const Source* sourcePixels(const Texture& tex);
    bool drawTurnedCopy(const Texture& tex, const Source& pixels,
                        const AffineBlitOptions& o, BlendMode mode);
    // The screen's pixels when drawing may go straight into them (software rendering, no
    // layer open, 32-bit RGB); null otherwise.
    SDL_Surface* directScreen() const;
    bool savePng(const std::filesystem::path& png);
    TexturePtr adopt(SDL_Texture* t, int w, int h);

    Engine& engine_;
    std::shared_ptr<Renderer*> self_ = std::make_shared<Renderer*>(this);
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // headless back buffer
    SDL_Renderer* renderer_ = nullptr;
    bool videoStarted_ = false;
    bool ttfStarted_ = false;
    std::vector<std::weak_ptr<Texture>> textures_;
    std::size_t pruneAt_ = 256;
    std::unordered_map<std::string, TexturePtr> images_;
    std::map<std::tuple<std::string, int, bool>, TTF_Font*> fonts_;
    std::multimap<std::int64_t, std::filesystem::path> captures_;
    std::vector<std::string> captureErrors_;
    struct Layer {
        SDL_Texture* target;
        SDL_Texture* previous;
        int x, y, w, h;
        int screenW, screenH;  // the screen's size when the layer was pushed
    };
    std::vector<Layer> layers_;
    // Layer targets and pixel textures are kept for the next frame while their size holds.
    struct Spare {
        SDL_Texture* texture;
        int w, h;
        int access;
        bool busy;           // handed out and not given back yet
        bool usedThisFrame;  // asked for by the frame being drawn
    };
    std::vector<Spare> spares_;
    SDL_Texture* spareTexture(int w, int h, int access);
    void giveBack(SDL_Texture* t);
    void endSpareFrame();

    struct CopyKey {
        std::uint64_t serial;
        int sx, sy, sw, sh;
        int w, h;
        double deg;
        int flip;
        bool nearest;
        auto operator<=>(const CopyKey&) const = default;
    };
    struct CopyEntry {
        SDL_Texture* texture = nullptr;  // null until drawn alike two frames running
        int ox = 0, oy = 0;              // where the picture's own rectangle lies in it
        int w = 0, h = 0;
        std::int64_t lastFrame = -1;
    };
    bool software_ = true;
    struct Source {
        std::vector<std::uint32_t> pixels;
        std::vector<std::int32_t> extents;  // of its rows, for the blitter
        std::int64_t lastFrame = -1;
    };
    std::map<std::uint64_t, Source> sources_;  // by texture serial
    // A turned picture: its texture and part; its copies, each with the map it was made at.
    struct TurnKey {
        std::uint64_t serial;
        int sx, sy, sw, sh;
        bool bilinear;
        auto operator<=>(const TurnKey&) const = default;
    };
    struct TurnedCopy : CopyEntry {
        Affine map;
        int ix = 0, iy = 0;  // the whole pixels of the map's offset
    };
    bool copyCacheOn_ = false;
    bool directMasks_ = true;
    std::map<CopyKey, CopyEntry> copies_;
    std::multimap<TurnKey, TurnedCopy> turned_;
    std::size_t copyBytes_ = 0;
    std::int64_t copyHits_ = 0;
    std::int64_t readBacks_ = 0;
    std::int64_t drawn_ = 0;  // frames drawn
    bool lookingOver_ = false;
    std::uint64_t print_ = 0;       // the fingerprint being made
    std::uint64_t shownPrint_ = 0;  // the fingerprint of the frame on show
    bool redraw_ = true;
    std::int64_t shown_ = 0, kept_ = 0;
    std::uint64_t nextSerial_ = 1;
};

}  // namespace iq::platform
