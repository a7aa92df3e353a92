#include "platform/Files.hpp"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/Engine.hpp"

namespace fs = std::filesystem;

namespace iq::platform {

namespace {

bool fail(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
}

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

Files::Files(Engine& e)
    : Files(e.options().resourceDir.empty() ? findResourceDir() : e.options().resourceDir,
            e.options().dataDir.empty() ? defaultDocumentsDir() : e.options().dataDir) {}

Files::Files(fs::path resourceDir, fs::path documentsDir)
    : resourceDir_(std::move(resourceDir)), documentsDir_(std::move(documentsDir)) {
    std::error_code ec;
    if (!documentsDir_.empty()) fs::create_directories(documentsDir_, ec);
}

fs::path Files::temporaryDir() const {
    std::error_code ec;
    fs::path t = fs::temp_directory_path(ec);
    return ec ? fs::path("/tmp") : t;
}

fs::path Files::pathFor(const std::string& name, BaseDir base) const {
    fs::path rel(name);
    if (name.empty() || rel.is_absolute()) return {};
    for (const auto& part : rel)
        if (part == "..") return {};
    switch (base) {
        case BaseDir::Resource: return resourceDir_ / rel;
        case BaseDir::Documents: return documentsDir_ / rel;
        case BaseDir::Temporary: return temporaryDir() / rel;
    }
    return {};
}

std::optional<std::string> Files::readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

std::optional<std::string> Files::readText(const std::string& name, BaseDir base) const {
    fs::path p = pathFor(name, base);
    if (p.empty()) return std::nullopt;
    return readFile(p);
}

bool Files::writeFileAtomic(const fs::path& p, const std::string& text, std::string* error) {
    fs::path dir = p.parent_path();
    if (dir.empty()) dir = ".";
    std::string tmpl = (dir / ("." + p.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return fail(error, "cannot create a temporary file in " + dir.string());
    bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    int saved = errno;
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
    return replaceWith(tmpl, p, error);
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
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool Files::isPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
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
    std::error_code ec;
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
    fs::path p = pathFor(name, base);
    std::error_code ec;
    return !p.empty() && fs::remove(p, ec);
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
            std::error_code rec;
            if (fs::remove(it->path(), rec)) ++removed;
        }
    }
    return removed;
}

fs::path Files::findResourceDir() {
    if (const char* env = std::getenv("INKQUAKE_RESOURCES"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (fs::path d = exe.parent_path(); !d.empty(); d = d.parent_path()) {
            if (fs::is_directory(d / "resources", ec)) return d / "resources";
            if (fs::is_directory(d / "share/inkquake", ec)) return d / "share/inkquake";
            if (d == d.root_path()) break;
        }
    }
    return "/usr/share/inkquake";
}

fs::path Files::defaultDocumentsDir() {
    if (char* pref = SDL_GetPrefPath("Zumora", "Inkquake")) {
        fs::path p(pref);
        SDL_free(pref);
        return p;
    }
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : "/tmp") / ".local/share/Zumora/Inkquake";
}

}  // namespace iq::platform
