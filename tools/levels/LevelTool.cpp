// Build-time checker and reader of the round layouts.
//   iq_levels --check FILE [--copy OUT]   stops with the faults of a broken file; copies it
//   iq_levels --grid DIR|FILE...          prints every round as a grid
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Grid.hpp"
#include "model/LevelFile.hpp"

namespace fs = std::filesystem;

namespace {

// Directories are expanded to episode0.txt up to episode4.txt.
constexpr int EPISODES = 5;

// Binary mode keeps line endings untouched, so the comparison and the copy in check work on the
// exact bytes.
std::optional<std::string> readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int usage() {
    std::fprintf(stderr,
                 "usage: iq_levels --check FILE [--copy OUT]\n"
                 "       iq_levels --grid DIR|FILE...\n");
    return 2;
}

// Reports an unreadable or faulty file on stderr itself, so callers need only turn an empty result
// into an exit status.
std::optional<iq::LevelFileResult> readLayouts(const fs::path& file) {
    auto text = readAll(file);
    if (!text) {
        std::fprintf(stderr, "%s: cannot read the file\n", file.string().c_str());
        return std::nullopt;
    }
    iq::LevelFileResult r = iq::parseLevelFile(*text, file.string());
    if (!r.ok()) {
        std::fprintf(stderr, "%s\n", r.message().c_str());
        return std::nullopt;
    }
    return r;
}

// Validation comes first, so a file with faults never reaches the copy. Returns 0 on success and 1
// on failure; wrong usage gives 2 elsewhere.
int check(const fs::path& file, const std::optional<fs::path>& copy) {
    if (!readLayouts(file)) return 1;
    if (!copy) return 0;
    auto text = readAll(file);
    // A copy that already matches is not rewritten, so its modification time stays and build steps
    // that depend on it need not run again.
    if (auto old = readAll(*copy); old && old == text) return 0;
    std::ofstream out(*copy, std::ios::binary | std::ios::trunc);
    out << *text;
    // Flushing here brings out write errors that would otherwise show up only when the destructor
    // closes the stream, where nobody could report them.
    if (!out.flush()) {
        std::fprintf(stderr, "%s: cannot write the copy\n", copy->string().c_str());
        return 1;
    }
    return 0;
}

// Accepts just one digit after the word: "episode3.txt" gives 3, while "episode12.txt" and other
// names give -1, which then appears in the legend.
int episodeOf(const fs::path& file) {
    const std::string stem = file.stem().string();
    const std::string word = "episode";
    if (stem.rfind(word, 0) == 0 && stem.size() == word.size() + 1 && std::isdigit(stem.back()))
        return stem.back() - '0';
    return -1;
}

// A bad file sets the exit status to 1 but does not stop the rest from being printed. Files
// missing from a directory are reported the same way.
int grid(const std::vector<fs::path>& args) {
    std::vector<fs::path> files;
    for (const auto& a : args) {
        if (!fs::is_directory(a)) {
            files.push_back(a);
            continue;
        }
        for (int n = 0; n < EPISODES; ++n) files.push_back(a / ("episode" + std::to_string(n) + ".txt"));
    }
    int status = 0;
    for (const auto& f : files) {
        auto r = readLayouts(f);
        if (!r) {
            status = 1;
            continue;
        }
        // Rounds are numbered from 1 for the reader but stored from 0.
        for (int k = 1; k <= iq::ROUNDS_PER_EPISODE; ++k)
            std::printf("%s\n", iq::levels::formatRound(r->rounds[k - 1], episodeOf(f), k).c_str());
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 2 && args[0] == "--check") {
        if (args.size() == 2) return check(args[1], std::nullopt);
        if (args.size() == 4 && args[2] == "--copy") return check(args[1], fs::path(args[3]));
        return usage();
    }
    if (args.size() >= 2 && args[0] == "--grid")
        return grid(std::vector<fs::path>(args.begin() + 1, args.end()));
    return usage();
}
