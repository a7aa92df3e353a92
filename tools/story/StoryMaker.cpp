// The story maker: draws the story (Storyboard) frame by frame and encodes it as the MP4
// video the game plays.
//
//   iq_storymaker --art assets/art --sounds resources --out resources/android/story.mp4
//                 [--width 480] [--height 720] [--fps 15] [--still SECONDS:FILE.png]...
//
// The file is written beside its place and renamed over it, so a failed run leaves the old
// video; --still also keeps the picture of a moment as a PNG, for a look at a shot.
#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

extern "C" {
#include <libavutil/log.h>
}
#include <string>
#include <utility>
#include <vector>

#include "Encoder.hpp"
#include "Soundtrack.hpp"
#include "Storyboard.hpp"

namespace {

// The three paths have no default and must be given; the rest may be left out.
struct Options {
    std::string art, sounds, out;
    int width = 480, height = 720, fps = 15;
    std::vector<std::pair<double, std::string>> stills;
};

// Accepts a whole number from 2 to 4000 and nothing after it: "480x" leaves `end` on the x and is
// refused. An empty text needs its own test, because strtol would leave `end` on the terminator as
// if all had been read.
int number(const std::string& s, const char* what) {
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end || v < 2 || v > 4000) throw std::runtime_error(std::string("bad ") + what + ": " + s);
    return static_cast<int>(v);
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Each option here takes a value, so this is tested before the name is looked at. A lone
        // unknown option is therefore reported as lacking a value.
        if (i + 1 >= argc) throw std::runtime_error(a + " needs a value");
        const std::string v = argv[++i];
        if (a == "--art") o.art = v;
        else if (a == "--out") o.out = v;
        else if (a == "--sounds") o.sounds = v;
        else if (a == "--width") o.width = number(v, "width");
        else if (a == "--height") o.height = number(v, "height");
        else if (a == "--fps") o.fps = number(v, "frame rate");
        else if (a == "--still") {
            // Splits at the first colon, so the file name may contain more of them.
            const auto colon = v.find(':');
            if (colon == std::string::npos) throw std::runtime_error("--still takes SECONDS:FILE.png");
            o.stills.emplace_back(std::stod(v.substr(0, colon)), v.substr(colon + 1));
        } else {
            throw std::runtime_error("unknown option " + a);
        }
    }
    if (o.art.empty() || o.sounds.empty() || o.out.empty())
        throw std::runtime_error("--art, --sounds and --out are required");
    // YUV 4:2:0 stores one colour sample for each block of two by two pixels, so odd sizes would
    // not divide evenly.
    if (o.width % 2 || o.height % 2) throw std::runtime_error("width and height must be even");
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        av_log_set_level(AV_LOG_ERROR);
        const Options o = parse(argc, argv);
        // Pictures are rasterised for the horizontal scale. paint() computes the vertical scale
        // separately, so the story fills the frame even when its proportions differ, stretched if
        // need be.
        const double scale = o.width / iq::story::Storyboard::WIDTH;
        iq::story::Storyboard board(o.art, scale);

        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, o.width, o.height);
        cairo_t* cr = cairo_create(surface);
        // Stills and video frames share this one surface. Save and restore keep the scale from
        // piling up from frame to frame, and the flush completes cairo's drawing before the pixels
        // are read directly.
        auto paint = [&](double t) {
            cairo_save(cr);
            cairo_scale(cr, scale, o.height / iq::story::Storyboard::HEIGHT);
            board.draw(cr, t);
            cairo_restore(cr);
            cairo_surface_flush(surface);
        };
        // Stills come first, so one that can't be written stops the run before any encoding.
        for (const auto& [t, file] : o.stills) {
            paint(t);
            if (cairo_surface_write_to_png(surface, file.c_str()) != CAIRO_STATUS_SUCCESS)
                throw std::runtime_error(file + ": cannot be written");
        }

        const std::filesystem::path out(o.out);
        std::filesystem::create_directories(out.parent_path());
        // Kept in the target's folder so that the rename below doesn't cross file systems.
        const std::filesystem::path tmp = out.string() + ".tmp.mp4";
        {
            constexpr int RATE = 44100;
            // Mixed before the encoder exists, so a missing sound ends the run before the
            // temporary file is opened.
            const std::vector<float> sound = iq::story::mixSoundtrack(
                o.sounds, iq::story::Storyboard::cues(), iq::story::Storyboard::LENGTH_S, RATE);
            iq::story::Encoder enc(tmp.string(), o.width, o.height, o.fps, RATE);
            const int frames = static_cast<int>(iq::story::Storyboard::LENGTH_S * o.fps);
            for (int f = 0; f < frames; ++f) {
                // The time is computed from the frame number instead of being added up, so no
                // rounding error builds up: frame 45 at 15 frames a second is exactly 3 s.
                paint(static_cast<double>(f) / o.fps);
                // The stride is asked from cairo because rows may be padded beyond width times 4
                // bytes.
                enc.write(cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface));
            }
            // Takes the whole mix at once, after the last picture. The block's end then destroys
            // the encoder and closes the file, which must happen before the rename.
            enc.finish(sound);
        }
        std::filesystem::rename(tmp, out);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "iq_storymaker: %s\n", e.what());
        return 1;
    }
}
