// Downloads over http and https with the libcurl multi interface, polled once a frame: each
// transfer writes into a temporary file beside its target and is renamed into place only
// when it finished completely, so a failed, refused or cancelled transfer writes nothing.
// Downloads land only in the "cache" folder of the documents folder, under plain names, so
// no answer can replace the game's own files. At most MAX_IN_FLIGHT transfers run at once;
// the others wait in order and hold no file until they start.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace iq::platform {

class Engine;
class Files;

struct HttpLimits {
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;
    long maxRedirects = 5;
    std::int64_t maxBytes = 8 * 1024 * 1024;  // a larger body is refused

    // The ranges every limit is held to, whatever the settings say.
    static constexpr long MIN_TIMEOUT_MS = 100;
    static constexpr long MAX_CONNECT_TIMEOUT_MS = 120000;
    static constexpr long MAX_TOTAL_TIMEOUT_MS = 600000;
    static constexpr long MAX_REDIRECTS = 20;
    static constexpr std::int64_t MAX_BYTES = 256 * 1024 * 1024;
    HttpLimits clamped() const;
};

class Http {
public:
    using RequestId = std::uint64_t;
    // Called on the game thread during poll(): isError, and the path of the written file
    // (empty on error).
    using Completion = std::function<void(bool isError, const std::filesystem::path& path)>;

    static constexpr const char* CACHE_DIR = "cache";
    static constexpr std::size_t MAX_IN_FLIGHT = 8;
    // The cache folder is kept under this many bytes, its oldest files going first.
    static constexpr std::uint64_t MAX_CACHE_BYTES = 32ull * 1024 * 1024;

    // Sweeps the temporary files a killed run left in the cache folder and bounds it.
    explicit Http(Engine& e);
    // For tests and tools: the folders writes go to, whether the game is online, the caps.
    Http(const Files& files, bool online, HttpLimits limits = {});
    ~Http();
    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    // GET url into the cache folder under fileName (a cache name, see cachePath). A refused
    // request (offline, a scheme other than http or https, a bad name, another game owning
    // the documents folder) completes with an error at the next poll.
    RequestId download(const std::string& url, const std::string& fileName, Completion done);
    // GET an image into the cache folder under cacheName; the body must be a PNG, JPEG or
    // GIF picture of at most maxBytes (and the limits' maxBytes). The display side loads the
    // file from the path.
    RequestId loadRemoteImage(const std::string& url, const std::string& cacheName,
                              Completion done, std::int64_t maxBytes = 0);
    // Stops a transfer; its completion is never called and nothing is written.
    void cancel(RequestId id);
    void cancelAll();

    // Moves the transfers on and delivers the completions of those that ended.
    void poll();

    bool online() const { return online_; }
    std::size_t pending() const;
    const HttpLimits& limits() const { return limits_; }
    // Limits outside their ranges are clamped.
    void setLimits(const HttpLimits& l);

    static bool isWebUrl(const std::string& url);
    // The schemes a redirect of this address may go to: an https address stays on https.
    static const char* redirectSchemes(const std::string& url);
    // A cache name is a plain file name that does not start with "." (temporary files do)
    // and has at most 200 bytes.
    static bool isCacheName(const std::string& name);
    // Where a download under that name lands; empty for a name that is no cache name.
    std::filesystem::path cachePath(const std::string& name) const;
    // Removes the temporary files of transfers that a killed run left in the cache folder;
    // how many went.
    int sweepTemporaries() const;
    // Removes the oldest downloads (by modification time) until the cache folder holds at
    // most maxBytes of them; transfers still running are left alone. How many went.
    int pruneCache(std::uint64_t maxBytes = MAX_CACHE_BYTES) const;

private:
    struct Transfer;
    struct Queued {
        RequestId id;
        std::string url;
        std::filesystem::path target;
        bool image;
        std::int64_t maxBytes;
        Completion done;
    };
    RequestId request(const std::string& url, const std::string& fileName, bool image,
                      Completion done, std::int64_t maxBytes = 0);
    void start(Queued q);
    void startQueued();
    void refuse(RequestId id, Completion done, const char* why);
    void finish(Transfer& t, bool ok);
    bool startCurl();

    const Files& files_;
    bool online_;
    HttpLimits limits_;
    void* multi_ = nullptr;  // CURLM*, kept out of the header
    std::vector<std::unique_ptr<Transfer>> transfers_;
    std::deque<Queued> queue_;  // waiting for a free place, no file open yet
    struct Refused {
        RequestId id;
        Completion done;
    };
    std::vector<Refused> refused_;
    RequestId nextId_ = 1;
};

}  // namespace iq::platform
