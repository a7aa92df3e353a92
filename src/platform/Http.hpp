// Downloads over http and https with the libcurl multi interface, polled once a frame: each
// transfer writes into a temporary file beside its target and is renamed into place only
// when it finished completely, so a failed, refused or cancelled transfer writes nothing.
#pragma once

#include <cstdint>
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
};

class Http {
public:
    using RequestId = std::uint64_t;
    // Called on the game thread during poll(): isError, and the path of the written file
    // (empty on error).
    using Completion = std::function<void(bool isError, const std::filesystem::path& path)>;

    explicit Http(Engine& e);
    // For tests and tools: the folder writes go to, whether the game is online, the caps.
    Http(const Files& files, bool online, HttpLimits limits = {});
    ~Http();
    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    // GET url into fileName of the documents folder. A refused request (offline, a scheme
    // other than http or https, a bad file name) completes with an error at the next poll.
    RequestId download(const std::string& url, const std::string& fileName, Completion done);
    // GET an image into the documents folder under cacheName (a plain file name); the body
    // must be a PNG, JPEG or GIF picture. The display side loads the file from the path.
    RequestId loadRemoteImage(const std::string& url, const std::string& cacheName,
                              Completion done);
    // Stops a transfer; its completion is never called and nothing is written.
    void cancel(RequestId id);
    void cancelAll();

    // Moves the transfers on and delivers the completions of those that ended.
    void poll();

    bool online() const { return online_; }
    std::size_t pending() const;
    const HttpLimits& limits() const { return limits_; }
    void setLimits(const HttpLimits& l) { limits_ = l; }

    static bool isWebUrl(const std::string& url);

private:
    struct Transfer;
    RequestId start(const std::string& url, const std::string& fileName, bool image,
                    Completion done);
    void refuse(RequestId id, Completion done, const char* why);
    void finish(Transfer& t, bool ok);

    const Files& files_;
    bool online_;
    HttpLimits limits_;
    void* multi_ = nullptr;  // CURLM*, kept out of the header
    std::vector<std::unique_ptr<Transfer>> transfers_;
    struct Refused {
        RequestId id;
        Completion done;
    };
    std::vector<Refused> refused_;
    RequestId nextId_ = 1;
};

}  // namespace iq::platform
