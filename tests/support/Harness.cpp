/*
 * Sets up an engine on a temporary folder of its own and drives it one frame at a time. Touches,
 * keys and lifecycle events go into the engine's input queue, and frames run only through step(),
 * which tap() and drag() call between their phases. Seed files are written before the engine is
 * built, and teardown runs the other way: application, engine, then folder. The image helpers at
 * the end read a PNG back into memory, so that a capture can be checked pixel by pixel.
 */
#include "support/Harness.hpp"

#include <fstream>

#include <SDL.h>
#include <SDL_image.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <system_error>

#include "platform/Native.hpp"
#include "platform/Renderer.hpp"

namespace iq::test {

using namespace iq::platform;

// --- TempDir ----------------------------------------------------------------------------

TempDir::TempDir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp overwrites the XXXXXX in place, so it needs a writable, null-terminated copy of the
    // pattern; the buffer then holds the real folder name.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = buf.data();
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

// --- Harness ----------------------------------------------------------------------------

Harness::Harness(HarnessOptions options) : log_(std::make_shared<EventLog>()) {
    RunOptions run;
    run.headless = true;
    run.seed = options.seed;
    run.width = options.width;
    run.height = options.height;
    run.dataDir = dataDir_.path();
    run.scene = options.scene;
    run.dev = options.dev;
    run.play = options.play;
    run.autopilot = options.autopilot;
    run.eventLog = log_;
    // The temporary stream closes at the end of its statement, so the text is on disk before the
    // engine is constructed below.
    if (!options.settings.empty())
        std::ofstream(dataDir_.path() / "settings.json", std::ios::binary) << options.settings;
    if (!options.store.empty())
        std::ofstream(dataDir_.path() / "data.txt", std::ios::binary) << options.store;
    EngineOptions eo = run.engineOptions();
#ifdef IQ_RESOURCE_DIR
    eo.resourceDir = IQ_RESOURCE_DIR;
#endif
    engine_ = std::make_unique<Engine>(eo);
    if (options.boot) app_ = bootApplication(*engine_, run);
}

Harness::~Harness() {
    // The application was booted on a reference to the engine, so it is shut down and destroyed
    // while the engine still exists.
    if (app_) app_->shutdown();
    app_.reset();
    engine_.reset();  // before the documents folder goes
}

Input& Harness::input() { return engine_->input(); }

void Harness::step(int frames) {
    for (int i = 0; i < frames; ++i) engine_->step();
}

std::int64_t Harness::frame() const { return engine_->clock().frame(); }

double Harness::timeMs() const { return engine_->clock().nowMs(); }

void Harness::touch(TouchPhase phase, double x, double y, int id) {
    input().queueTouch(phase, x, y, id);
}

void Harness::key(const std::string& name) {
    keyDown(name);
    keyUp(name);
}

void Harness::keyDown(const std::string& name) { input().queueKey(name, KeyPhase::Down); }

void Harness::keyUp(const std::string& name) { input().queueKey(name, KeyPhase::Up); }

void Harness::lifecycle(Lifecycle l) { input().queueLifecycle(l); }

void Harness::tap(double x, double y) {
    touch(TouchPhase::Began, x, y);
    step();
    touch(TouchPhase::Ended, x, y);
    step();
}

void Harness::drag(const std::vector<Point>& path) {
    if (path.empty()) return;
    touch(TouchPhase::Began, path.front().x, path.front().y);
    step();
    // Starts at 1 because the first point was sent as Began. Three points take four frames: Began,
    // two Moved, then Ended at the last point again.
    for (std::size_t i = 1; i < path.size(); ++i) {
        touch(TouchPhase::Moved, path[i].x, path[i].y);
        step();
    }
    touch(TouchPhase::Ended, path.back().x, path.back().y);
    step();
}

std::optional<Alert> Harness::activeAlert() const { return engine_->native().activeAlert(); }

bool Harness::answerAlert(int button) { return engine_->native().answerAlert(button); }

bool Harness::capture(const std::filesystem::path& png) {
    return engine_->renderer().captureNow(png);
}

Color Harness::pixelAt(double x, double y) {
    Renderer& r = engine_->renderer();
    // Draws first, so the pixel shows the stage as it is now and not an earlier frame.
    r.drawFrame();
    Point p = r.contentToWindow(x, y);
    // floor, unlike a bare cast, keeps a point just outside the window outside: -0.5 becomes -1,
    // not 0.
    return r.readPixel(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
}

// --- probes -----------------------------------------------------------------------------

bool colorNear(const Color& a, const Color& b, double tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

Color Image::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    return pixels[static_cast<std::size_t>(y) * width + x];
}

Color Image::average(int x, int y, int w, int h) const {
    // Clips the rectangle to the picture, and only the pixels left count in the mean. With x = -2
    // and w = 5, columns 0 to 2 are averaged. A rectangle wholly outside leaves n at 0 and gives
    // transparent black.
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(width, x + w), y1 = std::min(height, y + h);
    Color sum{0, 0, 0, 0};
    int n = 0;
    for (int j = y0; j < y1; ++j)
        for (int i = x0; i < x1; ++i, ++n) {
            Color c = at(i, j);
            sum.r += c.r;
            sum.g += c.g;
            sum.b += c.b;
            sum.a += c.a;
        }
    if (n == 0) return {0, 0, 0, 0};
    return {sum.r / n, sum.g / n, sum.b / n, sum.a / n};
}

Image loadPng(const std::filesystem::path& png) {
    Image img;
    SDL_Surface* loaded = IMG_Load(png.string().c_str());
    if (!loaded) return img;
    // RGBA32 names a byte order, not a word layout, so the bytes read below are red, green, blue,
    // alpha on either endianness.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return img;
    img.width = s->w;
    img.height = s->h;
    img.pixels.reserve(static_cast<std::size_t>(s->w) * s->h);
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        // Rows are pitch bytes apart, which may be more than 4 * width because of padding.
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x)
            img.pixels.push_back({double(row[4 * x]), double(row[4 * x + 1]),
                                  double(row[4 * x + 2]), double(row[4 * x + 3])});
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return img;
}

}  // namespace iq::test
