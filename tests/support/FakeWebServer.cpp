/*
 * Serves scripted HTTP responses on the loopback address. The constructor opens the socket and
 * starts a thread that accepts connections; each connection gets a worker that reads the request,
 * records its path, looks up the route and answers. The mutex guards the routes, the recorded
 * requests and the list of workers, which these threads and the test share. Every wait is short or
 * sliced so that the stop flag ends it soon.
 */
#include "support/FakeWebServer.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace iq::test {

namespace {

// send() may take only part of the data, so the loop goes on from where it stopped. MSG_NOSIGNAL
// keeps a client that hung up from killing the test process with SIGPIPE.
void sendAll(int fd, const std::string& data) {
    std::size_t off = 0;
    while (off < data.size()) {
        ssize_t n = ::send(fd, data.data() + off, data.size() - off, MSG_NOSIGNAL);
        if (n <= 0) return;  // the client went away
        off += static_cast<std::size_t>(n);
    }
}

const char* reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

}  // namespace

FakeWebServer::FakeWebServer() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listenFd_ < 0) throw std::runtime_error("FakeWebServer: no socket");
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, so servers running side by side do not collide.
    // getsockname() below reads back which one it was.
    addr.sin_port = 0;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 16) != 0)
        throw std::runtime_error("FakeWebServer: cannot listen on 127.0.0.1");
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, because the loop needs the listening socket to be ready.
    acceptor_ = std::thread([this] { acceptLoop(); });
}

// The order matters: once the acceptor is joined no worker can be added, so the list can be walked
// without the lock. The listening socket closes after the thread that polls it has ended.
FakeWebServer::~FakeWebServer() {
    stop_ = true;
    if (acceptor_.joinable()) acceptor_.join();
    for (auto& w : workers_)
        if (w.joinable()) w.join();
    ::close(listenFd_);
}

// Replaces an earlier response for the same path. A request already looked up keeps its own copy.
void FakeWebServer::route(const std::string& path, Response r) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(r);
}

std::string FakeWebServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

// Returns a copy taken under the lock, since workers may still be adding paths.
std::vector<std::string> FakeWebServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void FakeWebServer::acceptLoop() {
    while (!stop_) {
        pollfd p{listenFd_, POLLIN, 0};
        // The 20 ms limit brings the loop back to check the stop flag even when nobody connects.
        if (::poll(&p, 1, 20) <= 0) continue;
        int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0) continue;
        std::lock_guard lock(mutex_);
        workers_.emplace_back([this, fd] { serve(fd); });
    }
}

void FakeWebServer::serve(int fd) {
    std::string request;
    char buf[4096];
    // Reads up to the blank line that ends the headers. The size is checked before each read, so
    // the text may pass the limit by less than one buffer.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536 && !stop_) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<std::size_t>(n));
    }
    std::string path;
    // Takes the text between the first two spaces: "GET /a?b=1 HTTP/1.1" gives "/a?b=1". The query
    // is part of it, so a route must include it to match. Without a space the path stays empty.
    if (auto sp = request.find(' '); sp != std::string::npos) {
        auto sp2 = request.find(' ', sp + 1);
        path = request.substr(sp + 1, sp2 == std::string::npos ? std::string::npos : sp2 - sp - 1);
    }
    Response r;
    {
        // The response is copied so that the lock is released before the delay; a slow route does
        // not hold up other requests.
        std::lock_guard lock(mutex_);
        requests_.push_back(path);
        auto it = routes_.find(path);
        if (it != routes_.end())
            r = it->second;
        else
            r = Response(404, "not found");
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(r.delayMs);
    while (!stop_ && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!stop_) {
        std::string head = "HTTP/1.1 " + std::to_string(r.status) + " " + reason(r.status) + "\r\n";
        for (const auto& [k, v] : r.headers) head += k + ": " + v + "\r\n";
        // Without a length the client can tell the end of the body only by the connection closing.
        if (r.sendLength) head += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
        head += "Connection: close\r\n\r\n";
        sendAll(fd, head);
        sendAll(fd, r.body);
    }
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
}

}  // namespace iq::test
