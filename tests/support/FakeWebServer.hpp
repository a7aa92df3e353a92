// A tiny HTTP/1.1 server on 127.0.0.1 (a free port) that a test starts for itself: it serves
// canned answers by path, can answer slowly or without a length, and records the paths asked.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace iq::test {

class FakeWebServer {
public:
    struct Response {
        Response() = default;
        Response(int s, std::string b) : status(s), body(std::move(b)) {}
        Response& header(std::string k, std::string v) {
            headers.emplace_back(std::move(k), std::move(v));
            return *this;
        }
        Response& delay(int ms) {
            delayMs = ms;
            return *this;
        }
        Response& unsized() {
            sendLength = false;
            return *this;
        }

        int status = 200;
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;
        int delayMs = 0;         // wait this long before answering
        bool sendLength = true;  // false: no Content-Length, the body ends with the connection
    };

    FakeWebServer();
    ~FakeWebServer();
    FakeWebServer(const FakeWebServer&) = delete;
    FakeWebServer& operator=(const FakeWebServer&) = delete;

    // Paths without a route answer 404.
    void route(const std::string& path, Response r);
    std::uint16_t port() const { return port_; }
    std::string url(const std::string& path) const;
    std::vector<std::string> requests() const;

private:
    void acceptLoop();
    void serve(int fd);

    int listenFd_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::map<std::string, Response> routes_;
    std::vector<std::string> requests_;
    std::vector<std::thread> workers_;
    std::thread acceptor_;
};

}  // namespace iq::test
