/*
 * Resolves names inside the resource, documents and temporary folders and does bounded reads and
 * atomic writes there with POSIX calls. Functions that take a name in a base folder get their path
 * from pathFor(), where an empty path means the name is refused; the static ones use the path they
 * are given. A save runs from writeText() through writeFileAtomic() to replaceWith().
 * lockDocuments() sets the flag that writeText(), remove(), moveAside() and sweepTemporaries()
 * check, so it has to run before them to have any effect.
 */
#include "platform/Files.hpp"

#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <algorithm>

#include "platform/Engine.hpp"

namespace fs = std::filesystem;

namespace iq::platform {

namespace {

// Takes the reason from errno, so a caller that cleans up first must put the saved errno back
// before calling. It always returns false, which lets callers return its result directly.
bool fail(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
}

// write() may take fewer bytes than asked: if it takes 4 of 10, the pointer moves on by 4 and the
// loop asks for the remaining 6. A call interrupted by a signal is repeated.
bool writeAll(int fd, const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

// The other constructor runs first and creates the documents folder, which must exist before it
// can be opened for locking. Losing the lock is only logged; the game goes on without saving.
Files::Files(Engine& e)
    : Files(e.options().resourceDir.empty() ? findResourceDir() : e.options().resourceDir,
            e.options().dataDir.empty() ? defaultDocumentsDir() : e.options().dataDir) {
    if (!lockDocuments())
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION,
                    "another game is using the documents folder %s: this one runs without "
                    "saving",
                    documentsDir_.string().c_str());
}

Files::Files(fs::path resourceDir, fs::path documentsDir)
    : resourceDir_(std::move(resourceDir)), documentsDir_(std::move(documentsDir)) {
    // A folder that cannot be made is not reported here; the later writes into it fail with their
    // own message.
    std::error_code ec;
    if (!documentsDir_.empty()) fs::create_directories(documentsDir_, ec);
}

Files::~Files() {
    // Closing the descriptor is what gives up the lock, so it has to stay open as long as this
    // object lives.
    if (lockFd_ >= 0) ::close(lockFd_);
}

bool Files::lockDocuments() {
    if (lockFd_ >= 0) return true;
    if (documentsDir_.empty()) return true;
    // O_CLOEXEC keeps the descriptor out of programs started by the game, which could otherwise
    // hold the lock after the game has ended.
    int fd = ::open(documentsDir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true;  // no folder to share: every write fails on its own
    // LOCK_NB makes a taken lock fail at once with EWOULDBLOCK instead of waiting for the other
    // game to end.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        lockFd_ = fd;
        // A call that succeeds after an earlier refusal makes the folder writable again.
        lockedOut_ = false;
        return true;
    }
    // Kept because close() may overwrite errno.
    const int why = errno;
    ::close(fd);
    if (why == EWOULDBLOCK) {
        lockedOut_ = true;
        return false;
    }
    // Any other error counts as success, but no descriptor is kept, so another call would try the
    // lock again.
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "files: the documents folder cannot be locked: %s",
                 std::strerror(why));
    return true;
}

// True means the caller must stop; the message is filled in only in that case.
bool Files::refuseLockedOut(std::string* error) const {
    if (!lockedOut_) return false;
    if (error)
        *error = "another game is using the documents folder " + documentsDir_.string() +
                 "; nothing is saved";
    return true;
}

fs::path Files::temporaryDir() const {
    std::error_code ec;
    fs::path t = fs::temp_directory_path(ec);
    return ec ? fs::path("/tmp") : t;
}

fs::path Files::pathFor(const std::string& name, BaseDir base) const {
    fs::path rel(name);
    if (name.empty() || rel.is_absolute()) return {};
    // Whole path components are compared, so "a..b" passes, while "a/../b" is refused even though
    // it would end up inside the folder.
    for (const auto& part : rel)
        if (part == "..") return {};
    switch (base) {
        case BaseDir::Resource: return resourceDir_ / rel;
        case BaseDir::Documents: return documentsDir_ / rel;
        case BaseDir::Temporary: return temporaryDir() / rel;
    }
    return {};
}

ReadResult Files::read(const fs::path& p, std::uint64_t maxBytes, bool regularOnly) {
    ReadResult r;
    // Bytes already read are dropped, so a failed result never carries part of a file.
    auto failed = [&](ReadStatus s, const std::string& what) {
        r.status = s;
        r.text.clear();
        r.error = what;
        return r;
    };
    // Opening a pipe waits for its writer: a plain file is asked for without waiting.
    int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | (regularOnly ? O_NONBLOCK : 0));
    if (fd < 0) {
        if (errno == ENOENT) return failed(ReadStatus::Missing, p.string() + " does not exist");
        return failed(ReadStatus::Failed,
                      "cannot read " + p.string() + ": " + std::strerror(errno));
    }
    // The descriptor is examined, not the path, so the checks apply to the very file that is read
    // below even if the name is changed meanwhile.
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        int saved = errno;
        ::close(fd);
        return failed(ReadStatus::Failed, "cannot read " + p.string() + ": " + std::strerror(saved));
    }
    const std::string tooLarge =
        p.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
    // Opening a folder for reading succeeds, so it has to be told apart here.
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return failed(ReadStatus::NotAFile, p.string() + " is a folder, not a file");
    }
    if (regularOnly) {
        if (!S_ISREG(st.st_mode)) {
            ::close(fd);
            return failed(ReadStatus::NotAFile, p.string() + " is not a plain file");
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    // Spares reading a file already known to be too large. The loop still enforces the cap,
    // because a file can grow after this check.
    if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return failed(ReadStatus::TooLarge, tooLarge);
    }
    // Devices and pipes have no size: read one byte past the cap to see it overflow.
    char buf[65536];
    for (;;) {
        // With a cap of 10 the first read asks for up to 11 bytes: 11 arriving means too large,
        // while exactly 10 leaves room for 1 more, and the next read returns 0 and ends the loop.
        // The text never exceeds the cap at this point, so the subtraction cannot go below zero.
        const std::uint64_t room = maxBytes - r.text.size() + 1;
        ssize_t n = ::read(fd, buf, static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buf, room)));
        if (n < 0) {
            if (errno == EINTR) continue;
            int saved = errno;
            ::close(fd);
            return failed(ReadStatus::Failed,
                          "cannot read " + p.string() + ": " + std::strerror(saved));
        }
        if (n == 0) break;
        r.text.append(buf, static_cast<std::size_t>(n));
        if (r.text.size() > maxBytes) {
            ::close(fd);
            return failed(ReadStatus::TooLarge, tooLarge);
        }
    }
    ::close(fd);
    r.status = ReadStatus::Ok;
    return r;
}

ReadResult Files::readIn(const std::string& name, BaseDir base, std::uint64_t maxBytes) const {
    fs::path p = pathFor(name, base);
    if (p.empty()) {
        ReadResult r;
        // The status keeps its default, Failed, so a bad name counts as unreadable and not as
        // missing.
        r.error = "not a valid file name: " + name;
        return r;
    }
    return read(p, maxBytes, true);
}

// Without regularOnly this accepts devices and pipes too, and opening a pipe can wait for its
// writer.
std::optional<std::string> Files::readFile(const fs::path& p, std::uint64_t maxBytes) {
    ReadResult r = read(p, maxBytes);
    if (!r.ok()) return std::nullopt;
    return std::move(r.text);
}

std::optional<std::string> Files::readText(const std::string& name, BaseDir base,
                                           std::uint64_t maxBytes) const {
    ReadResult r = readIn(name, base, maxBytes);
    if (!r.ok()) return std::nullopt;
    return std::move(r.text);
}

bool Files::writeFileAtomic(const fs::path& p, const std::string& text, std::string* error) {
    fs::path dir = p.parent_path();
    // A bare file name has no parent path; its folder is the current one.
    if (dir.empty()) dir = ".";
    // The temporary file sits beside its target because rename() cannot cross file systems. For
    // "save" the pattern is ".save.XXXXXX", and mkstemp writes the real name into tmpl.
    // removeStaleTemporaries() relies on this form, so change both together.
    std::string tmpl = (dir / ("." + p.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return fail(error, "cannot create a temporary file in " + dir.string());
    // The data must be on disk before the rename, or a crash could leave the target's name on an
    // incomplete file.
    bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    int saved = errno;
    // close() can report a late write error; it counts only when nothing failed earlier, so the
    // first cause is the one reported.
    if (::close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        ::unlink(tmpl.c_str());
        errno = saved;
        return fail(error, "cannot write " + p.string());
    }
    ::chmod(tmpl.c_str(), 0644);
    // mkstemp creates the file for its owner alone, so its mode is widened before it takes the
    // target's name.
    return replaceWith(tmpl, p, error);
}

// A device cannot be replaced by a rename, so there is no temporary file here. The price is that a
// failed write leaves the target truncated or partly written.
bool Files::writeFileDirect(const fs::path& p, const std::string& bytes, std::string* error) {
    int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) return fail(error, "cannot open " + p.string());
    bool ok = writeAll(fd, bytes);
    int saved = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        errno = saved;
        return fail(error, "cannot write " + p.string());
    }
    return true;
}

bool Files::replaceWith(const fs::path& tmp, const fs::path& target, std::string* error) {
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        int saved = errno;
        ::unlink(tmp.c_str());
        errno = saved;
        return fail(error, "cannot replace " + target.string());
    }
    fs::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    // Syncing the folder makes the rename itself last through a crash. The new file is already in
    // place, so a failure here does not change the result.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool Files::isPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The unsigned type matters: as a negative char, a UTF-8 byte such as 0xC3 would compare below
    // 0x20 and be refused.
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
    return true;
}

bool Files::writeText(const std::string& name, const std::string& text, BaseDir base,
                      std::string* error) const {
    if (base == BaseDir::Resource) {
        if (error) *error = "the resource folder is read-only";
        return false;
    }
    fs::path p = pathFor(name, base);
    if (p.empty()) {
        if (error) *error = "not a valid file name: " + name;
        return false;
    }
    if (base == BaseDir::Documents && refuseLockedOut(error)) return false;
    std::error_code ec;
    // A name may contain subfolders, which are made here. An error is ignored because creating the
    // temporary file then fails and reports it.
    fs::create_directories(p.parent_path(), ec);
    return writeFileAtomic(p, text, error);
}

bool Files::exists(const std::string& name, BaseDir base) const {
    fs::path p = pathFor(name, base);
    std::error_code ec;
    return !p.empty() && fs::exists(p, ec);
}

bool Files::remove(const std::string& name, BaseDir base) const {
    if (base == BaseDir::Resource) return false;
    if (base == BaseDir::Documents && lockedOut_) return false;
    fs::path p = pathFor(name, base);
    std::error_code ec;
    // False also when there was nothing to remove.
    return !p.empty() && fs::remove(p, ec);
}

std::optional<std::string> Files::moveAside(const std::string& name) const {
    if (lockedOut_) return std::nullopt;
    fs::path from = pathFor(name, BaseDir::Documents);
    if (from.empty()) return std::nullopt;
    for (int n = 1; n <= 99; ++n) {
        std::string aside = name + ".unreadable" + (n == 1 ? "" : "." + std::to_string(n));
        fs::path to = pathFor(aside, BaseDir::Documents);
        std::error_code ec;
        // rename() would silently replace an existing file, so taken names are skipped.
        // symlink_status sees a link itself, so even a dangling one counts as taken.
        if (fs::exists(fs::symlink_status(to, ec))) continue;
        // A failed rename, such as for a missing source, ends the search; other numbers are tried
        // only for taken names.
        if (::rename(from.c_str(), to.c_str()) != 0) return std::nullopt;
        return aside;
    }
    return std::nullopt;
}

int Files::removeStaleTemporaries(const fs::path& file) {
    const std::string prefix = "." + file.filename().string() + ".";
    fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    std::error_code ec;
    int removed = 0;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string n = it->path().filename().string();
        // mkstemp replaces exactly six characters.
        if (n.size() == prefix.size() + 6 && n.compare(0, prefix.size(), prefix) == 0 &&
            it->is_regular_file(ec)) {
            // A separate error code, since a failed removal stored in ec would end the loop.
            std::error_code rec;
            if (fs::remove(it->path(), rec)) ++removed;
        }
    }
    return removed;
}

int Files::sweepTemporaries(const std::string& name) const {
    if (lockedOut_) return 0;
    fs::path p = pathFor(name, BaseDir::Documents);
    // With no documents folder the path would be relative, and the sweep would run in the current
    // folder.
    return p.empty() || documentsDir_.empty() ? 0 : removeStaleTemporaries(p);
}

fs::path Files::findResourceDir() {
    if (const char* env = std::getenv("INKQUAKE_RESOURCES"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Climbs from the executable's folder to the root, trying both names at each level, so the
        // nearest match wins. From /opt/x/bin it tries that folder, then /opt/x, then /opt.
        for (fs::path d = exe.parent_path(); !d.empty(); d = d.parent_path()) {
            if (fs::is_directory(d / "resources", ec)) return d / "resources";
            if (fs::is_directory(d / "share/inkquake", ec)) return d / "share/inkquake";
            // The root is its own parent, so without this the loop would never end.
            if (d == d.root_path()) break;
        }
    }
    return "/usr/share/inkquake";
}

fs::path Files::defaultDocumentsDir() {
    // SDL creates this folder and hands over a string that must be freed with SDL_free; it returns
    // null on failure, which leads to the path built from HOME below.
    if (char* pref = SDL_GetPrefPath("Zumora", "Inkquake")) {
        fs::path p(pref);
        SDL_free(pref);
        return p;
    }
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : "/tmp") / ".local/share/Zumora/Inkquake";
}

}  // namespace iq::platform
