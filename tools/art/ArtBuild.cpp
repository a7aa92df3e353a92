// Build-time art maker: rasterises the SVG sources at 1x, 1.5x and 2x, packs the sprite
// sheets with their frame tables and writes the loose pictures, into the resource folder.
//
//   iq_artbuild --out <dir> [--sheet <name> <svg folder>]... [--pictures <svg folder> <sub>]...
//               [--stamp <file>]
//
// A sheet "img/spritesGlobal" becomes <dir>/img/spritesGlobal{,@1_5,@2}.{png,json}; a loose
// picture "name.svg" becomes <dir>/<sub>/name{,@1_5,@2}.png, and "name.jpg.svg" a JPEG.
#include "Raster.hpp"
#include "Sheet.hpp"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace iq::art;

namespace {

struct Resolution {
    double scale;
    const char* suffix;
};
constexpr Resolution RESOLUTIONS[] = {{1.0, ""}, {1.5, "@1_5"}, {2.0, "@2"}};
// Used as it stands at all three scales, not multiplied by them.
constexpr int SHEET_PADDING = 2;

struct SheetJob {
    std::string name;
    fs::path source;
};
struct PictureJob {
    fs::path source;
    std::string sub;
};

bool plainName(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '@' || c == '.' || c == '-';
    });
}

// The SVG files of a folder in byte order of their names, so every run sees the same list.
std::vector<fs::path> svgFiles(const fs::path& dir) {
    if (!fs::is_directory(dir)) throw std::runtime_error(dir.string() + " is not a folder");
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file() && entry.path().extension() == ".svg")
            files.push_back(entry.path());
    // directory_iterator gives no fixed order, so the list is sorted. The name check comes after
    // it, and so reports the same file first on every run.
    std::sort(files.begin(), files.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
    for (const fs::path& f : files)
        if (!plainName(f.stem().string()))
            throw std::runtime_error(f.string() + ": use only letters, digits and \"@_.-\"");
    return files;
}

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

using Task = std::function<void()>;

// Runs the tasks on a few threads; each task writes its own files, so the output does not
// depend on which thread ran what. Rethrows the first failure.
void runAll(const std::vector<Task>& tasks) {
    // hardware_concurrency may return 0 when the number is unknown; the lower limit then gives one
    // thread.
    unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    if (const char* env = std::getenv("IQ_ART_THREADS"))   // for checking that output
        threads = std::clamp(std::atoi(env), 1, 64);     // does not depend on threads
    std::atomic<std::size_t> next{0};
    std::mutex failMutex;
    std::string failure;
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            // next++ hands each index to one thread only. With 3 tasks and 2 threads, 0, 1 and 2
            // are shared out, then 3 and 4 end the two loops.
            for (std::size_t i = next++; i < tasks.size(); i = next++) {
                // An exception that left a thread's function would end the program through
                // std::terminate, so its text is kept here instead. The other tasks still run
                // after a failure.
                try {
                    tasks[i]();
                } catch (const std::exception& e) {
                    std::lock_guard lock(failMutex);
                    if (failure.empty()) failure = e.what();
                }
            }
        });
    // After the joins no thread can write failure any more, so it is read without the lock.
    for (std::thread& t : pool) t.join();
    if (!failure.empty()) throw std::runtime_error(failure);
}

// Lists the sources and makes the folder at once, but leaves the drawing to one task per
// resolution. A task holds copies of what it needs, because it runs after this function has
// returned and files is gone.
void addSheetTasks(const SheetJob& job, const fs::path& out, std::vector<Task>& tasks) {
    const std::vector<fs::path> files = svgFiles(job.source);
    if (files.empty()) throw std::runtime_error(job.source.string() + " holds no SVG");
    fs::create_directories((out / job.name).parent_path());
    for (const Resolution& res : RESOLUTIONS) tasks.push_back([files, job, out, res] {
        std::vector<Frame> frames;
        frames.reserve(files.size());
        for (const fs::path& f : files) {
            Frame frame;
            frame.name = f.stem().string() + ".png";
            frame.raster = rasterise(f.string(), res.scale);
            frame.color = {0, 0, frame.raster.width, frame.raster.height};
            frames.push_back(std::move(frame));
        }
        // The image and the table are both written from the same sorted and packed frames, so
        // sorting and packing have to come first.
        sortFrames(frames);
        const SheetSize size = packFrames(frames, SHEET_PADDING);
        const std::string base = (out / job.name).string() + res.suffix;
        writeSheetImage(frames, size, base + ".png");
        writeText(base + ".json", frameTableJson(frames));
    });
}

// JPEG has no alpha. Cairo's 32-bit pixels hold colours already multiplied by alpha, so dropping
// alpha gives the picture as drawn over black: half-transparent white, 0x80808080, becomes the
// grey 128, 128, 128.
void writeJpeg(cairo_surface_t* s, const std::string& path) {
    const int w = cairo_image_surface_get_width(s);
    const int h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        // Rows are found by stride, since cairo may pad them beyond w * 4 bytes.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = row[x];
            const unsigned a = p >> 24;
            auto channel = [&](int shift) -> unsigned char {
                const unsigned c = (p >> shift) & 0xff;  // premultiplied over black
                return static_cast<unsigned char>(a == 0 ? 0 : std::min(255u, c));
            };
            unsigned char* o = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
            // Red, green and blue sit at bits 16, 8 and 0: 0xFF336699 gives 0x33, 0x66, 0x99.
            o[0] = channel(16);
            o[1] = channel(8);
            o[2] = channel(0);
        }
    }
    if (!stbi_write_jpg(path.c_str(), w, h, 3, rgb.data(), 92))
        throw std::runtime_error("cannot write " + path);
}

// One task makes all three sizes of a picture, unlike a sheet, which has a task for each size. An
// empty source folder is no error here and adds no tasks.
void addPictureTasks(const PictureJob& job, const fs::path& out, std::vector<Task>& tasks) {
    const fs::path dir = out / job.sub;
    fs::create_directories(dir);
    for (const fs::path& f : svgFiles(job.source)) tasks.push_back([f, dir] {
        std::string stem = f.stem().string();
        const bool jpeg = stem.size() > 4 && stem.ends_with(".jpg");
        if (jpeg) stem.resize(stem.size() - 4);
        for (const Resolution& res : RESOLUTIONS) {
            Raster r = rasterise(f.string(), res.scale);
            const std::string path = (dir / (stem + res.suffix)).string();
            if (jpeg) {
                writeJpeg(r.surface.get(), path + ".jpg");
            } else if (cairo_surface_write_to_png(r.surface.get(), (path + ".png").c_str()) !=
                       CAIRO_STATUS_SUCCESS) {
                throw std::runtime_error("cannot write " + path + ".png");
            }
        }
    });
}

int usage() {
    std::cerr << "usage: iq_artbuild --out <dir> [--sheet <name> <svg folder>]... "
                 "[--pictures <svg folder> <sub folder>]... [--stamp <file>]\n";
    return 2;
}

} // namespace

// Each option needs its values after it, so a trailing --out falls through to the usage text. The
// exit status is 2 for a bad command line, 1 for a failed build and 0 for success.
int main(int argc, char** argv) {
    fs::path out, stamp;
    std::vector<SheetJob> sheets;
    std::vector<PictureJob> pictures;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (a == "--stamp" && i + 1 < argc) {
            stamp = argv[++i];
        } else if (a == "--sheet" && i + 2 < argc) {
            sheets.push_back({argv[i + 1], argv[i + 2]});
            i += 2;
        } else if (a == "--pictures" && i + 2 < argc) {
            pictures.push_back({argv[i + 1], argv[i + 2]});
            i += 2;
        } else {
            return usage();
        }
    }
    if (out.empty()) return usage();
    try {
        std::vector<Task> tasks;
        for (const SheetJob& s : sheets) addSheetTasks(s, out, tasks);
        for (const PictureJob& p : pictures) addPictureTasks(p, out, tasks);
        runAll(tasks);
        // The stamp is written only after every task has ended without an error, so a failed run
        // does not renew it.
        if (!stamp.empty()) writeText(stamp, "art built\n");
    } catch (const std::exception& e) {
        std::cerr << "iq_artbuild: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
