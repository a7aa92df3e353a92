/*
 * Downloads web addresses into a cache folder under the documents folder, using one libcurl multi
 * handle. A request gets an id at once and is either refused or queued; a limited number of
 * transfers run together, each writing to a temporary file that replaces the target when complete.
 * poll() drives the transfers and is the one place where completions are called, for refusals too,
 * so it has to be called regularly. Cancelling drops a request without calling its completion.
 */
#include "platform/Http.hpp"

#include <SDL_log.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstring>

#include "platform/Engine.hpp"
#include "platform/Files.hpp"
#include "platform/Settings.hpp"

namespace fs = std::filesystem;

namespace iq::platform {

namespace {

void initCurlOnce() {
    // A function-local static runs the global set-up exactly once, before the first handle.
    static const bool ready = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)ready;
}

// A number of the settings held to [lo, hi]; the fallback when it is no finite number.
template <class T>
T settingIn(const Settings& s, const char* path, T fallback, T lo, T hi) {
    const double v = s.number(path, static_cast<double>(fallback));
    // Clamping would let NaN through, and converting NaN to an integer type is undefined.
    if (!std::isfinite(v)) return fallback;
    // The clamp comes before the cast, since a double outside the range of T cannot be converted
    // either.
    return static_cast<T>(std::clamp(v, static_cast<double>(lo), static_cast<double>(hi)));
}

HttpLimits limitsFrom(const Settings& s) {
    const HttpLimits d;
    HttpLimits l;
    l.connectTimeoutMs = settingIn(s, "http.connectTimeoutMs", d.connectTimeoutMs,
                                   HttpLimits::MIN_TIMEOUT_MS, HttpLimits::MAX_CONNECT_TIMEOUT_MS);
    l.totalTimeoutMs = settingIn(s, "http.totalTimeoutMs", d.totalTimeoutMs,
                                 HttpLimits::MIN_TIMEOUT_MS, HttpLimits::MAX_TOTAL_TIMEOUT_MS);
    l.maxRedirects = settingIn(s, "http.maxRedirects", d.maxRedirects, 0L, HttpLimits::MAX_REDIRECTS);
    l.maxBytes = settingIn(s, "http.maxBytes", d.maxBytes, std::int64_t{1}, HttpLimits::MAX_BYTES);
    return l;
}

// Only s is lowered, so prefix has to be given in lower case.
bool startsWithNoCase(const std::string& s, const char* prefix) {
    std::size_t n = std::strlen(prefix);
    if (s.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// The first bytes of the picture formats the display side reads.
bool looksLikeImage(const std::string& head) {
    static constexpr unsigned char PNG[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    auto has = [&](const unsigned char* sig, std::size_t n) {
        // The length test comes first, so a very short answer is rejected without reading past its
        // end.
        return head.size() >= n && std::memcmp(head.data(), sig, n) == 0;
    };
    static constexpr unsigned char JPEG[] = {0xff, 0xd8, 0xff};
    static constexpr unsigned char GIF[] = {'G', 'I', 'F', '8'};
    return has(PNG, sizeof PNG) || has(JPEG, sizeof JPEG) || has(GIF, sizeof GIF);
}

// A temporary file of a transfer: "." + the target's name + "." + six characters.
std::string temporaryTemplate(const fs::path& target) {
    // The temporary file sits beside its target, so the final move stays inside one folder. The
    // leading dot keeps it from being a cache name and lets sweepTemporaries() recognise it:
    // "a.png" gives ".a.png.XXXXXX", whose X's mkstemp() fills in.
    return (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
}

void debug(const char* what) {
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "http: %s", what);
}

}  // namespace

// State of one running transfer. libcurl holds raw pointers to this object and its error buffer,
// so it must stay at one address until its handle is cleaned up; transfers_ therefore stores it by
// unique_ptr.
struct Http::Transfer {
    RequestId id = 0;
    CURL* easy = nullptr;
    // -1 once closed, so that finish() and discard() do not close it twice.
    int fd = -1;
    fs::path tmp, target;
    std::int64_t bytes = 0;
    std::int64_t maxBytes = 0;
    bool tooBig = false;
    bool writeFailed = false;
    bool image = false;
    std::string head;  // the first bytes, for the picture check
    Completion done;
    char error[CURL_ERROR_SIZE] = {};

    // libcurl's write callback: returning anything but the full size makes libcurl fail the
    // transfer. The two flags record which of the reasons here it was.
    static size_t onData(char* p, size_t size, size_t n, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const std::size_t total = size * n;
        // Tested before writing, so the file never grows past the limit: with 900 of 1000 bytes
        // stored, a piece of 200 stops the transfer, while a piece of 100 still fits.
        if (t->bytes + static_cast<std::int64_t>(total) > t->maxBytes) {
            t->tooBig = true;
            return 0;  // aborts the transfer
        }
        // The first piece may be shorter than a signature, so head gathers bytes over several
        // pieces until it has at least 16; it can reach 15 + 16 = 31.
        if (t->head.size() < 16) t->head.append(p, std::min<std::size_t>(total, 16));
        std::size_t left = total;
        while (left > 0) {
            // write() may take only part of the data, hence the loop; an interrupted call is
            // simply repeated.
            ssize_t w = ::write(t->fd, p, left);
            if (w < 0) {
                if (errno == EINTR) continue;
                t->writeFailed = true;
                return 0;
            }
            p += w;
            left -= static_cast<std::size_t>(w);
        }
        t->bytes += static_cast<std::int64_t>(total);
        return total;
    }

    // Closes and deletes the temporary file. The curl handle is left alone: whoever calls this has
    // to clean it up separately.
    void discard() {
        if (fd >= 0) ::close(fd);
        fd = -1;
        if (!tmp.empty()) ::unlink(tmp.c_str());
    }
};

HttpLimits HttpLimits::clamped() const {
    HttpLimits l = *this;
    l.connectTimeoutMs = std::clamp(l.connectTimeoutMs, MIN_TIMEOUT_MS, MAX_CONNECT_TIMEOUT_MS);
    l.totalTimeoutMs = std::clamp(l.totalTimeoutMs, MIN_TIMEOUT_MS, MAX_TOTAL_TIMEOUT_MS);
    l.maxRedirects = std::clamp(l.maxRedirects, 0L, MAX_REDIRECTS);
    l.maxBytes = std::clamp(l.maxBytes, std::int64_t{1}, MAX_BYTES);
    return l;
}

// The clean-up runs here, before this object has started any transfer, so it cannot delete a
// temporary file of its own. The other constructor leaves the folder untouched.
Http::Http(Engine& e) : Http(e.files(), e.settings().online(), limitsFrom(e.settings())) {
    sweepTemporaries();
    pruneCache();
}

Http::Http(const Files& files, bool online, HttpLimits limits)
    : files_(files), online_(online), limits_(limits.clamped()) {}

// Returns false when the multi handle cannot be made; multi_ then stays null and the next transfer
// tries again.
bool Http::startCurl() {
    // The transfer library and its TLS stack are set up on the first request, so that a run
    // that never goes online does not carry them.
    if (!multi_) {
        initCurlOnce();
        multi_ = curl_multi_init();
    }
    return multi_ != nullptr;
}

void Http::setLimits(const HttpLimits& l) {
    // Running transfers keep the limits they started with; queued ones pick up the new values in
    // start().
    limits_ = l.clamped();
}

const char* Http::redirectSchemes(const std::string& url) {
    // An https address may only be redirected to https, so a redirect cannot drop the encryption;
    // a plain http address may move to either.
    return startsWithNoCase(url, "https://") ? "https" : "http,https";
}

bool Http::isCacheName(const std::string& name) {
    // Names starting with a dot are reserved for temporary files. The cap of 200 leaves room for
    // the 8 characters a temporary name adds, 208 in all, under the usual file name limit of 255
    // bytes.
    return Files::isPlainFileName(name) && name.front() != '.' && name.size() <= 200;
}

fs::path Http::cachePath(const std::string& name) const {
    // An empty path stands for "not allowed", and request() refuses on it.
    if (!isCacheName(name) || files_.documentsDir().empty()) return {};
    return files_.documentsDir() / CACHE_DIR / name;
}

int Http::sweepTemporaries() const {
    // Without the right to write, the dot files may belong to another running game's transfers, so
    // nothing is touched.
    if (!files_.documentsWritable() || files_.documentsDir().empty()) return 0;
    std::error_code ec;
    int removed = 0;
    for (fs::directory_iterator it(files_.documentsDir() / CACHE_DIR, ec), end;
         !ec && it != end; it.increment(ec)) {
        // no cache name starts with a dot: whatever does is a transfer's leftover
        if (it->path().filename().string().front() != '.' || !it->is_regular_file(ec)) continue;
        std::error_code rec;
        if (fs::remove(it->path(), rec)) ++removed;
    }
    return removed;
}

// Deletes the files written longest ago until the cache fits in maxBytes, and returns how many
// went. Age is the last write, not the last use, so a picture that is read often can still be
// dropped.
int Http::pruneCache(std::uint64_t maxBytes) const {
    if (!files_.documentsWritable() || files_.documentsDir().empty()) return 0;
    struct Entry {
        fs::file_time_type time;
        std::string name;
        std::uint64_t size;
    };
    std::vector<Entry> entries;
    std::uint64_t total = 0;
    std::error_code ec;
    const fs::path dir = files_.documentsDir() / CACHE_DIR;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code fec;
        // Dot files fail isCacheName(), so temporary files are neither counted nor deleted here.
        if (!isCacheName(name) || !it->is_regular_file(fec)) continue;
        const std::uint64_t size = it->file_size(fec);
        // A file whose size or time cannot be read is left out of both the total and the
        // candidates.
        if (fec) continue;
        const fs::file_time_type time = it->last_write_time(fec);
        if (fec) continue;
        entries.push_back({time, name, size});
        total += size;
    }
    if (total <= maxBytes) return 0;
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        // The name breaks ties, so files with equal times go in a fixed order.
        return a.time != b.time ? a.time < b.time : a.name < b.name;
    });
    int removed = 0;
    for (const Entry& e : entries) {
        // With files of 40, 30 and 50, oldest first, and a limit of 80, the total of 120 drops to
        // 80 after the first and the loop stops.
        if (total <= maxBytes) break;
        std::error_code rec;
        // The total shrinks only on a real deletion; if one fails, the next oldest file goes
        // instead.
        if (fs::remove(dir / e.name, rec)) {
            total -= e.size;
            ++removed;
        }
    }
    return removed;
}

Http::~Http() {
    // Easy handles have to leave the multi handle before it is cleaned up, so the transfers go
    // first. Their completions are not called.
    cancelAll();
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

bool Http::isWebUrl(const std::string& url) {
    if (!(startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://"))) return false;
    // No control characters or blanks: such a text is no single address.
    return std::none_of(url.begin(), url.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

Http::RequestId Http::download(const std::string& url, const std::string& fileName,
                               Completion done) {
    return request(url, fileName, false, std::move(done));
}

Http::RequestId Http::loadRemoteImage(const std::string& url, const std::string& cacheName,
                                      Completion done, std::int64_t maxBytes) {
    return request(url, cacheName, true, std::move(done), maxBytes);
}

// Parks the refusal for the next poll() instead of calling done here, so a completion never runs
// before the caller has the id from request().
void Http::refuse(RequestId id, Completion done, const char* why) {
    debug(why);
    refused_.push_back({id, std::move(done)});
}

// Returns a fresh id even for a refused request. The checks run before anything is queued, so a
// refusal here creates no file and does not set up libcurl.
Http::RequestId Http::request(const std::string& url, const std::string& fileName, bool image,
                              Completion done, std::int64_t maxBytes) {
    const RequestId id = nextId_++;
    if (!online_) {
        refuse(id, std::move(done), "offline, request not sent");
        return id;
    }
    if (!isWebUrl(url)) {
        refuse(id, std::move(done), "refused: only http and https addresses are fetched");
        return id;
    }
    fs::path target = cachePath(fileName);
    if (target.empty()) {
        refuse(id, std::move(done), "refused: the name is no plain file name for the cache");
        return id;
    }
    if (!files_.documentsWritable()) {
        refuse(id, std::move(done), "refused: another game is using the documents folder");
        return id;
    }
    queue_.push_back({id, url, std::move(target), image, maxBytes, std::move(done)});
    startQueued();
    return id;
}

void Http::startQueued() {
    // Requests start in the order they came. One that fails inside start() moves to refused_ and
    // takes no slot, so the loop goes on to the next.
    while (transfers_.size() < MAX_IN_FLIGHT && !queue_.empty()) {
        Queued q = std::move(queue_.front());
        queue_.pop_front();
        start(std::move(q));
    }
}

void Http::start(Queued q) {
    const RequestId id = q.id;
    const fs::path& target = q.target;
    std::error_code ec;
    // The error is not examined: if the folder is still absent, mkstemp() fails below and the
    // request is refused there.
    fs::create_directories(target.parent_path(), ec);
    std::string tmpl = temporaryTemplate(target);
    // mkstemp() creates the file and writes the chosen name back into tmpl, which is why tmp is
    // taken from it afterwards.
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
        refuse(id, std::move(q.done), "cannot make a temporary file in the cache folder");
        return;
    }
    ::fchmod(fd, 0644);

    auto t = std::make_unique<Transfer>();
    t->id = id;
    t->fd = fd;
    t->tmp = tmpl;
    t->target = target;
    t->image = q.image;
    // A request can lower the general limit but not raise it; zero or less means the general limit
    // applies.
    t->maxBytes = q.maxBytes > 0 ? std::min(q.maxBytes, limits_.maxBytes) : limits_.maxBytes;
    t->done = std::move(q.done);
    t->easy = startCurl() ? curl_easy_init() : nullptr;
    if (!t->easy) {
        t->discard();
        refuse(id, std::move(t->done), "cannot start a transfer");
        return;
    }
    CURL* h = t->easy;
    curl_easy_setopt(h, CURLOPT_URL, q.url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, redirectSchemes(q.url));
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, limits_.maxRedirects);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, limits_.connectTimeoutMs);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, limits_.totalTimeoutMs);
    // Lets libcurl stop early when the server announces too large a size; onData() counts the
    // bytes for answers that announce none.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->maxBytes));
    // Makes a status of 400 or above fail the transfer, so an error page is not saved as the file.
    curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
    // Keeps libcurl from using signals for its timeouts, which could disturb the rest of the
    // process.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_USERAGENT, "Inkquake/1.1");
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Transfer::onData);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, t->error);
    curl_easy_setopt(h, CURLOPT_PRIVATE, t.get());
    // The transfer is not in transfers_ yet, so cancel() could not find it; handle and temporary
    // file are released here.
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), h) != CURLM_OK) {
        curl_easy_cleanup(h);
        t->easy = nullptr;
        t->discard();
        refuse(id, std::move(t->done), "cannot start a transfer");
        return;
    }
    transfers_.push_back(std::move(t));
}

void Http::finish(Transfer& t, bool ok) {
    if (t.fd >= 0) {
        // The data is forced to disk before the rename, so a crash cannot leave the final name on
        // a half-written file. Errors from close() count too, since some file systems report
        // failed writes only then.
        if (ok && ::fsync(t.fd) != 0) ok = false;
        if (::close(t.fd) != 0) ok = false;
        t.fd = -1;
    }
    if (ok) {
        std::string error;
        // The target is first touched here, so a transfer that failed earlier leaves a previously
        // cached file of that name in place.
        ok = Files::replaceWith(t.tmp, t.target, &error);
        if (!ok) debug("cannot move the download into place");
        t.tmp.clear();
    }
    if (!ok) t.discard();
}

void Http::cancel(RequestId id) {
    // A request waits in refused_, waits in queue_ or runs in transfers_, so all three are
    // searched. An unknown or already finished id changes nothing.
    std::erase_if(refused_, [id](const Refused& r) { return r.id == id; });
    std::erase_if(queue_, [id](const Queued& q) { return q.id == id; });
    auto it = std::find_if(transfers_.begin(), transfers_.end(),
                           [id](const auto& t) { return t->id == id; });
    if (it == transfers_.end()) return;
    Transfer& t = **it;
    // libcurl wants the handle out of the multi handle before it is cleaned up, and the cleanup
    // comes before the Transfer it points to is destroyed.
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), t.easy);
    curl_easy_cleanup(t.easy);
    t.discard();
    transfers_.erase(it);
    startQueued();
}

void Http::cancelAll() {
    refused_.clear();
    // Emptied before the loop, because cancel() calls startQueued() and would otherwise start
    // waiting requests while the running ones are being stopped.
    queue_.clear();
    while (!transfers_.empty()) cancel(transfers_.front()->id);
}

std::size_t Http::pending() const {
    // Refusals count until poll() has delivered them, so a caller waiting for zero does not miss
    // their completions.
    return transfers_.size() + queue_.size() + refused_.size();
}

void Http::poll() {
    // Holds what a completion needs after its Transfer is gone. The flag is passed on negated, so
    // a completion's first argument is true on failure.
    struct Done {
        Completion fn;
        bool ok;
        fs::path path;
    };
    std::vector<Done> done;
    for (auto& r : refused_) done.push_back({std::move(r.done), false, {}});
    refused_.clear();

    if (!transfers_.empty()) {
        auto* multi = static_cast<CURLM*>(multi_);
        int running = 0;
        // Does only the work that is ready and returns without waiting, so it can be called from a
        // frame loop.
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            // Handle and result are copied out now, because msg is no longer valid once the handle
            // is removed from the multi handle.
            CURL* h = msg->easy_handle;
            const CURLcode result = msg->data.result;
            auto it = std::find_if(transfers_.begin(), transfers_.end(),
                                   [h](const auto& t) { return t->easy == h; });
            if (it == transfers_.end()) continue;
            Transfer& t = **it;
            long status = 0;
            curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
            bool ok =
                result == CURLE_OK && status >= 200 && status < 300 && !t.tooBig && !t.writeFailed;
            if (ok && t.image && !looksLikeImage(t.head)) {
                debug("refused: the answer is not a picture");
                ok = false;
            }
            if (!ok) {
                if (t.tooBig || result == CURLE_FILESIZE_EXCEEDED)
                    debug("refused: the answer is larger than allowed");
                else if (result != CURLE_OK)
                    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "http: transfer failed: %s",
                                 curl_easy_strerror(result));
            }
            curl_multi_remove_handle(multi, h);
            curl_easy_cleanup(h);
            t.easy = nullptr;
            finish(t, ok);
            done.push_back({std::move(t.done), ok, ok ? t.target : fs::path{}});
            transfers_.erase(it);
        }
        // Fills the freed slots in the same call. A request that fails to start here lands in
        // refused_, already emptied above, and is reported by the next poll().
        startQueued();
    }
    // Completions run last: they may start or cancel transfers.
    for (auto& d : done)
        if (d.fn) d.fn(!d.ok, d.path);
}

}  // namespace iq::platform
