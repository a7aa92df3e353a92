// The resource folder (what the build made from assets/, read-only) and the documents folder
// (the player's progress and caches). Every write is atomic: temp file in the same folder,
// write all, fsync, rename, fsync the folder; on failure the old file stays.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace iq::platform {

class Engine;

enum class BaseDir { Resource, Documents, Temporary };

class Files {
public:
    explicit Files(Engine& e);
    // For tests and tools: explicit folders.
    Files(std::filesystem::path resourceDir, std::filesystem::path documentsDir);

    const std::filesystem::path& resourceDir() const { return resourceDir_; }
    const std::filesystem::path& documentsDir() const { return documentsDir_; }
    std::filesystem::path temporaryDir() const;

    // The full path of a relative name in a base folder. Names that would leave the folder
    // ("..", absolute paths) give an empty path.
    std::filesystem::path pathFor(const std::string& name, BaseDir base) const;

    // Whole-file text read; nothing when the file is missing or unreadable.
    std::optional<std::string> readText(const std::string& name, BaseDir base) const;
    static std::optional<std::string> readFile(const std::filesystem::path& p);

    // Atomic write into the documents (or temporary) folder; false with a message in error
    // when anything failed, in which case the old file is untouched.
    bool writeText(const std::string& name, const std::string& text, BaseDir base,
                   std::string* error = nullptr) const;
    static bool writeFileAtomic(const std::filesystem::path& p, const std::string& text,
                                std::string* error = nullptr);

    // Moves a finished temporary file over its target in the same folder and syncs the
    // folder; on failure the temporary file is removed and the old target stays.
    static bool replaceWith(const std::filesystem::path& tmp, const std::filesystem::path& target,
                            std::string* error = nullptr);
    // A single file name: not empty, no folder separators, not "." or "..", no control
    // characters. Names that come from outside (downloads, caches) must pass this.
    static bool isPlainFileName(const std::string& name);

    bool exists(const std::string& name, BaseDir base) const;
    bool remove(const std::string& name, BaseDir base) const;
    // Removes the temporary files that an atomic write of this file left behind when the
    // program was killed mid-write (".<name>.XXXXXX" beside it). Returns how many went.
    static int removeStaleTemporaries(const std::filesystem::path& file);

    // The resource folder when none is given: INKQUAKE_RESOURCES, else "resources" beside
    // the executable, else the installed share folder.
    static std::filesystem::path findResourceDir();
    // The documents folder when none is given: the user's preference folder for the game.
    static std::filesystem::path defaultDocumentsDir();

private:
    std::filesystem::path resourceDir_;
    std::filesystem::path documentsDir_;
};

}  // namespace iq::platform
