// The resource folder (what the build made from assets/, read-only) and the documents folder
// (the player's progress and caches). Every write is atomic: temp file in the same folder,
// write all, fsync, rename, fsync the folder; on failure the old file stays. Every read is
// bounded: a file larger than its cap is refused, never read whole. One game at a time owns
// the documents folder (an advisory lock on the folder); a second one on the same folder
// writes nothing there.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace iq::platform {

class Engine;

enum class BaseDir { Resource, Documents, Temporary };

// The most a read takes unless its caller names a smaller cap.
inline constexpr std::uint64_t DEFAULT_READ_CAP = 64ull * 1024 * 1024;

// What a bounded read found.
enum class ReadStatus { Ok, Missing, NotAFile, TooLarge, Failed };
struct ReadResult {
    ReadStatus status = ReadStatus::Failed;
    std::string text{};   // the whole file when Ok
    std::string error{};  // what went wrong, naming the file (empty when Ok)
    bool ok() const { return status == ReadStatus::Ok; }
    // The file is there but could not be read (a folder, too large, no permission, an I/O
    // error): it must not be replaced as if it were missing.
    bool unreadable() const { return status != ReadStatus::Ok && status != ReadStatus::Missing; }
};

class Files {
public:
    // The program's folders; takes the documents folder's lock (see lockDocuments).
    explicit Files(Engine& e);
    // For tests and tools: explicit folders, no lock unless lockDocuments() is called.
    Files(std::filesystem::path resourceDir, std::filesystem::path documentsDir);
    ~Files();
    Files(const Files&) = delete;
    Files& operator=(const Files&) = delete;

    // Takes the advisory lock on the documents folder (flock on the folder itself, held
    // until this goes). False when another game holds it: from then on this Files writes,
    // replaces and removes nothing in the documents folder, and says so in its errors.
    // A file system without locks counts as taken.
    bool lockDocuments();
    // False while another game owns the documents folder.
    bool documentsWritable() const { return !lockedOut_; }

    const std::filesystem::path& resourceDir() const { return resourceDir_; }
    const std::filesystem::path& documentsDir() const { return documentsDir_; }
    std::filesystem::path temporaryDir() const;

    // The full path of a relative name in a base folder. Names that would leave the folder
    // ("..", absolute paths) give an empty path.
    std::filesystem::path pathFor(const std::string& name, BaseDir base) const;

    // Whole-file read of at most maxBytes; a larger file, a folder, a missing or unreadable
    // file give their status and a message. Devices and pipes are read up to the cap, unless
    // regularOnly: then anything but a plain file is NotAFile, found without blocking (a
    // pipe with no writer is never waited for).
    static ReadResult read(const std::filesystem::path& p, std::uint64_t maxBytes = DEFAULT_READ_CAP,
                           bool regularOnly = false);
    // A file of the game's own folders: plain files only.
    ReadResult readIn(const std::string& name, BaseDir base,
                      std::uint64_t maxBytes = DEFAULT_READ_CAP) const;
    // The same as an optional: nothing when the read was not Ok.
    std::optional<std::string> readText(const std::string& name, BaseDir base,
                                        std::uint64_t maxBytes = DEFAULT_READ_CAP) const;
    static std::optional<std::string> readFile(const std::filesystem::path& p,
                                               std::uint64_t maxBytes = DEFAULT_READ_CAP);

    // Atomic write into the documents (or temporary) folder; false with a message in error
    // when anything failed, in which case the old file is untouched.
    bool writeText(const std::string& name, const std::string& text, BaseDir base,
                   std::string* error = nullptr) const;
    static bool writeFileAtomic(const std::filesystem::path& p, const std::string& text,
                                std::string* error = nullptr);

    // Writes straight into p (created or truncated; no folder is made), for outputs the user
    // named, which may be devices; false with a message when any byte did not land.
    static bool writeFileDirect(const std::filesystem::path& p, const std::string& bytes,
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
    // Renames a documents file that cannot be read out of the way, to "<name>.unreadable"
    // (or "<name>.unreadable.2", ... when that is taken), so that the next save never
    // replaces it. The new name, or nothing when the file could not be moved.
    std::optional<std::string> moveAside(const std::string& name) const;
    // Removes the temporary files that an atomic write of this file left behind when the
    // program was killed mid-write (".<name>.XXXXXX" beside it). Returns how many went.
    static int removeStaleTemporaries(const std::filesystem::path& file);
    // The same for a file of the documents folder, done only while this game owns it
    // (another game on the folder may be writing its temporaries now).
    int sweepTemporaries(const std::string& name) const;

    // The resource folder when none is given: INKQUAKE_RESOURCES, else "resources" beside
    // the executable, else the installed share folder.
    static std::filesystem::path findResourceDir();
    // The documents folder when none is given: the user's preference folder for the game.
    static std::filesystem::path defaultDocumentsDir();

private:
    bool refuseLockedOut(std::string* error) const;

    std::filesystem::path resourceDir_;
    std::filesystem::path documentsDir_;
    int lockFd_ = -1;
    bool lockedOut_ = false;
};

}  // namespace iq::platform
