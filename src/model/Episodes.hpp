// The five episode modules, Episode0 ("Dod E") to Episode4: each one's goal and its layout
// file "levels/episodeN.txt" in the resource folder, read the first time it is asked for
// and kept for the run. A broken file is an error naming the file, round and entry.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "model/EpisodeTable.hpp"
#include "platform/Value.hpp"

namespace iq {

class App;

class Episodes : public Object {
public:
    static constexpr const char* KEY = "Episodes";  // its name in the registry

    // The App's episodes (app.getOrMake<Episodes>()) read from its resource folder.
    explicit Episodes(App& app);
    explicit Episodes(std::filesystem::path resourceDir);

    // The table of episode n (0 to 4), read on first use; AppError for another n, or when
    // its file is missing or broken.
    const EpisodeTable& episode(int n);
    // Reads every episode now, so that a broken file stops the start-up.
    void loadAll();

    // "Episode" followed by the number, as the readers name the modules.
    static std::string moduleName(int n);
    // The layout file of episode n, relative to the resource folder.
    static std::string fileName(int n);
    static int goal(int n);
    // Reads one episode's table from a folder; AppError on any fault.
    static EpisodeTable read(const std::filesystem::path& resourceDir, int n);

private:
    std::filesystem::path resourceDir_;
    std::array<std::optional<EpisodeTable>, LAST_EPISODE + 1> tables_;
};

}  // namespace iq
