// The sound maker: renders every recipe under assets/sound into the MP3 files the game
// loads. Usage: iq_soundmaker --recipes DIR --out DIR [--wav DIR] [--only TEXT]
//               [--jobs N] [--stamp FILE] [--list]
#include "Mp3.hpp"
#include "Recipe.hpp"
#include "Render.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace iq::sound;

namespace {

// With --list only `recipes` is required; otherwise `out` is required too. An empty `wav` or
// `stamp` means that output is not written, and an empty `only` keeps each recipe.
struct Options {
    fs::path recipes;
    fs::path out;
    fs::path wav;
    fs::path stamp;
    std::string only;
    unsigned jobs = 4;
    bool list = false;
};

// Compares sizes first, so contents are read only when they could match. A missing file makes
// file_size report an error, which counts as different.
bool sameContent(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::error_code ec;
    if (fs::file_size(path, ec) != bytes.size() || ec) return false;
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> old((std::istreambuf_iterator<char>(in)), {});
    return old == bytes;
}

// Writes through a temporary file and a rename; an unchanged file keeps its time stamp.
void writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    if (sameContent(path, bytes)) return;
    fs::create_directories(path.parent_path());
    fs::path tmp = path;
    // The temporary file sits in the target's own folder, so the rename stays within one file
    // system and replaces the old file in one step.
    tmp += ".tmp";
    {
        // The inner block closes the stream before the rename below.
        std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
        o.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
        if (!o) throw std::runtime_error("cannot write " + tmp.string());
    }
    fs::rename(tmp, path);
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves `i` past the value it returns, so the loop doesn't then read that value as an
        // option.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
            return argv[++i];
        };
        if (a == "--recipes")
            o.recipes = next();
        else if (a == "--out")
            o.out = next();
        else if (a == "--wav")
            o.wav = next();
        else if (a == "--stamp")
            o.stamp = next();
        else if (a == "--only")
            o.only = next();
        else if (a == "--jobs")
            o.jobs = static_cast<unsigned>(std::max(1, std::stoi(next())));
        else if (a == "--list")
            o.list = true;
        else
            throw std::invalid_argument("unknown option " + a);
    }
    if (o.recipes.empty() || (o.out.empty() && !o.list)) {
        throw std::invalid_argument(
            "usage: iq_soundmaker --recipes DIR --out DIR [--wav DIR] "
            "[--only TEXT] [--jobs N] [--stamp FILE] [--list]");
    }
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const Options opt = parse(argc, argv);
        std::vector<Sound> sounds = loadRecipes(opt.recipes);
        std::vector<std::string> names;
        for (const Sound& s : sounds) {
            // Output names must be unique: workers write in parallel, and two jobs with one name
            // would share the same temporary file. This runs before the --only filter, so a clash
            // is reported even when the filter would drop one of the two.
            if (std::find(names.begin(), names.end(), s.out) != names.end()) {
                throw std::invalid_argument("two recipes make " + s.out);
            }
            names.push_back(s.out);
        }
        if (!opt.only.empty()) {
            // --only is a plain substring test on the output name, not a pattern.
            std::erase_if(
                sounds, [&](const Sound& s) { return s.out.find(opt.only) == std::string::npos; });
        }
        if (opt.list) {
            for (const Sound& s : sounds) std::printf("%s\n", s.out.c_str());
            return 0;
        }
        // Runs once on the main thread, before any worker starts encoding.
        prepareEncoder();
        std::atomic<std::size_t> nextJob{0};
        std::atomic<std::size_t> bytes{0};
        std::mutex errorLock;
        std::string error;
        // Each thread runs this until the list is used up. `sounds` is shared without a lock, so
        // it must not change while the pool runs.
        auto worker = [&]() {
            // The atomic post-increment hands each index to exactly one thread, so slow and fast
            // sounds balance themselves across the pool.
            for (std::size_t i = nextJob++; i < sounds.size(); i = nextJob++) {
                try {
                    const Pcm pcm = render(sounds[i]);
                    const auto mp3 = encodeMp3(pcm, sounds[i].kbps);
                    writeFile(opt.out / sounds[i].out, mp3);
                    bytes += mp3.size();
                    if (!opt.wav.empty()) {
                        fs::path w = opt.wav / sounds[i].out;
                        w.replace_extension(".wav");
                        writeFile(w, encodeWav(pcm));
                    }
                } catch (const std::exception& e) {
                    // An exception that left a thread function would end the process, so it is
                    // kept as text. The other sounds still get made, and when several fail the
                    // last message stored is the one reported.
                    const std::lock_guard lock(errorLock);
                    error = sounds[i].out + ": " + e.what();
                }
            }
        };
        std::vector<std::thread> pool;
        for (unsigned k = 0; k < opt.jobs; ++k) pool.emplace_back(worker);
        for (auto& t : pool) t.join();
        // Read without the lock, which is fine only because the joins above have ended the
        // threads.
        if (!error.empty()) throw std::runtime_error(error);
        // The size counts the MP3 data of unchanged files too, but not the WAV copies. It is
        // rounded down: 1536 bytes print as 1 KiB.
        std::printf("sound maker: %zu sounds, %zu KiB\n", sounds.size(), bytes.load() / 1024);
        // Reached only when no sound failed, so a failed run leaves an earlier stamp as it was.
        if (!opt.stamp.empty()) {
            std::ofstream(opt.stamp) << sounds.size() << " sounds\n";
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sound maker: %s\n", e.what());
        return 1;
    }
}
