#include "platform/Http.hpp"

#include <SDL_log.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

HttpLimits limitsFrom(const Settings& s) {
    HttpLimits l;
    l.connectTimeoutMs = static_cast<long>(s.number("http.connectTimeoutMs", l.connectTimeoutMs));
    l.totalTimeoutMs = static_cast<long>(s.number("http.totalTimeoutMs", l.totalTimeoutMs));
    l.maxRedirects = static_cast<long>(s.number("http.maxRedirects", l.maxRedirects));
    l.maxBytes = static_cast<std::int64_t>(s.number("http.maxBytes", double(l.maxBytes)));
    return l;
}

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
        return head.size() >= n && std::memcmp(head.data(), sig, n) == 0;
    };
    static constexpr unsigned char JPEG[] = {0xff, 0xd8, 0xff};
    static constexpr unsigned char GIF[] = {'G', 'I', 'F', '8'};
    return has(PNG, sizeof PNG) || has(JPEG, sizeof JPEG) || has(GIF, sizeof GIF);
}

void debug(const char* what) {
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "http: %s", what);
}

}  // namespace

struct Http::Transfer {
    RequestId id = 0;
    CURL* easy = nullptr;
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

    static size_t onData(char* p, size_t size, size_t n, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const std::size_t total = size * n;
        if (t->bytes + static_cast<std::int64_t>(total) > t->maxBytes) {
            t->tooBig = true;
            return 0;  // aborts the transfer
        }
        if (t->head.size() < 16) t->head.append(p, std::min<std::size_t>(total, 16));
        std::size_t left = total;
        while (left > 0) {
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

    void discard() {
        if (fd >= 0) ::close(fd);
        fd = -1;
        if (!tmp.empty()) ::unlink(tmp.c_str());
    }
};

Http::Http(Engine& e) : Http(e.files(), e.settings().online(), limitsFrom(e.settings())) {}

Http::Http(const Files& files, bool online, HttpLimits limits)
    : files_(files), online_(online), limits_(limits) {
    initCurlOnce();
    multi_ = curl_multi_init();
}

Http::~Http() {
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
    return start(url, fileName, false, std::move(done));
}

Http::RequestId Http::loadRemoteImage(const std::string& url, const std::string& cacheName,
                                      Completion done) {
    if (!Files::isPlainFileName(cacheName)) {
        RequestId id = nextId_++;
        refuse(id, std::move(done), "refused: the cache name is not a plain file name");
        return id;
    }
    return start(url, cacheName, true, std::move(done));
}

void Http::refuse(RequestId id, Completion done, const char* why) {
    debug(why);
    refused_.push_back({id, std::move(done)});
}

Http::RequestId Http::start(const std::string& url, const std::string& fileName, bool image,
                            Completion done) {
    const RequestId id = nextId_++;
    if (!online_) {
        refuse(id, std::move(done), "offline, request not sent");
        return id;
    }
    if (!isWebUrl(url)) {
        refuse(id, std::move(done), "refused: only http and https addresses are fetched");
        return id;
    }
    fs::path target = files_.pathFor(fileName, BaseDir::Documents);
    if (target.empty() || files_.documentsDir().empty()) {
        refuse(id, std::move(done), "refused: the file name leaves the documents folder");
        return id;
    }
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    std::string tmpl =
        (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
        refuse(id, std::move(done), "cannot make a temporary file in the documents folder");
        return id;
    }
    ::fchmod(fd, 0644);

    auto t = std::make_unique<Transfer>();
    t->id = id;
    t->fd = fd;
    t->tmp = tmpl;
    t->target = target;
    t->image = image;
    t->maxBytes = limits_.maxBytes;
    t->done = std::move(done);
    t->easy = curl_easy_init();
    if (!t->easy) {
        t->discard();
        refuse(id, std::move(t->done), "cannot start a transfer");
        return id;
    }
    CURL* h = t->easy;
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, limits_.maxRedirects);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, limits_.connectTimeoutMs);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, limits_.totalTimeoutMs);
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.maxBytes));
    curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_USERAGENT, "Inkquake/1.1");
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Transfer::onData);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, t->error);
    curl_easy_setopt(h, CURLOPT_PRIVATE, t.get());
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), h) != CURLM_OK) {
        curl_easy_cleanup(h);
        t->easy = nullptr;
        t->discard();
        refuse(id, std::move(t->done), "cannot start a transfer");
        return id;
    }
    transfers_.push_back(std::move(t));
    return id;
}

void Http::finish(Transfer& t, bool ok) {
    if (t.fd >= 0) {
        if (ok && ::fsync(t.fd) != 0) ok = false;
        if (::close(t.fd) != 0) ok = false;
        t.fd = -1;
    }
    if (ok) {
        std::string error;
        ok = Files::replaceWith(t.tmp, t.target, &error);
        if (!ok) debug("cannot move the download into place");
        t.tmp.clear();
    }
    if (!ok) t.discard();
}

void Http::cancel(RequestId id) {
    std::erase_if(refused_, [id](const Refused& r) { return r.id == id; });
    auto it = std::find_if(transfers_.begin(), transfers_.end(),
                           [id](const auto& t) { return t->id == id; });
    if (it == transfers_.end()) return;
    Transfer& t = **it;
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), t.easy);
    curl_easy_cleanup(t.easy);
    t.discard();
    transfers_.erase(it);
}

void Http::cancelAll() {
    refused_.clear();
    while (!transfers_.empty()) cancel(transfers_.front()->id);
}

std::size_t Http::pending() const {
    return transfers_.size() + refused_.size();
}

void Http::poll() {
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
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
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
    }
    // Completions run last: they may start or cancel transfers.
    for (auto& d : done)
        if (d.fn) d.fn(!d.ok, d.path);
}

}  // namespace iq::platform
